#include "ui/settings/PortText.h"

#include <QChar>

namespace {

// Numeric in the Unicode sense: decimal digits, letter numbers and other numbers, in any script.
bool isNumeric(char32_t codePoint)
{
    switch (QChar::category(codePoint)) {
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
        return true;
    default:
        return false;
    }
}

// Keeps the numeric code points of `text`, counting UTF-16 units of `text` up to `limit`.
QString keptText(const QString& text, qsizetype limit)
{
    QString kept;
    const QStringView view(text);
    for (qsizetype i = 0; i < qMin(limit, text.size());) {
        const char32_t codePoint = QChar::isHighSurrogate(view[i].unicode()) && i + 1 < view.size()
            ? QChar::surrogateToUcs4(view[i], view[i + 1])
            : view[i].unicode();
        const qsizetype width = QChar::requiresSurrogates(codePoint) ? 2 : 1;
        if (isNumeric(codePoint))
            kept += view.mid(i, width);
        i += width;
    }
    return kept;
}

} // namespace

std::optional<qint64> portFromText(const QString& text)
{
    const QString kept = keptText(text, text.size());
    if (kept.isEmpty())
        return std::nullopt;
    // A kept character that is not an ASCII digit ("٣", "½") makes the parse fail, as does overflow.
    for (const QChar c : kept) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const qint64 value = kept.toLongLong(&ok, 10);
    if (!ok || value < 1 || value > 65535)
        return std::nullopt;
    return value;
}

QString textFromPort(const std::optional<qint64>& port)
{
    return port ? QString::number(*port) : QString();
}

qsizetype keptCharactersBefore(const QString& text, qsizetype position)
{
    return keptText(text, position).size();
}
