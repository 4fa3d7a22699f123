/*
 * Prepares text for display in one pass that drops direction controls and folds line breaks and
 * control characters into spaces; the mnemonic and tool tip forms add their own escaping to that
 * result.
 */
#include "ui/common/DisplayText.h"

#include <QTextDocument>

namespace {

bool isBidiControl(char16_t c)
{
    return c == u'\u200E' || c == u'\u200F' || c == u'\u061C' // LRM, RLM, ALM
        || (c >= u'\u202A' && c <= u'\u202E') // embeddings, overrides, pop
        || (c >= u'\u2066' && c <= u'\u2069'); // isolates
}

bool breaksTheLine(QChar c)
{
    const QChar::Category category = c.category();
    return category == QChar::Other_Control || category == QChar::Separator_Line
        || category == QChar::Separator_Paragraph;
}

} // namespace

QString literalText(const QString& text)
{
    QString shown;
    shown.reserve(text.size());
    bool inControls = false;
    for (const QChar c : text) {
        // Skipped without touching inControls, so a direction mark between two newlines does not
        // split the run and they still give one space.
        if (isBidiControl(c.unicode()))
            continue;
        if (breaksTheLine(c)) {
            if (!inControls)
                shown += u' ';
            inControls = true;
            continue;
        }
        inControls = false;
        shown += c;
    }
    return shown;
}

QString literalMnemonicText(const QString& text)
{
    return literalText(text).replace(u'&', QStringLiteral("&&"));
}

QString literalToolTip(const QString& text)
{
    const QString shown = literalText(text);
    return Qt::mightBeRichText(shown) ? Qt::convertFromPlainText(shown, Qt::WhiteSpaceNormal) : shown;
}
