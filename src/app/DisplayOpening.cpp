/*
 * Replaces Qt's message handler while a DisplayOpening lives. The handler adds messages to a list
 * shared by the file, or ends the process on a fatal one. The destructor puts the earlier handler
 * back first, then replays the list to it in order.
 */
#include "app/DisplayOpening.h"

#include <QLocale>
#include <QStringList>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

struct HeldMessage {
    QtMsgType type;
    QString category;
    QString text;
};

std::vector<HeldMessage> held;

// No application exists while the display opens, so nothing has installed a translator yet.
QString cannotOpenText()
{
    const char* text = QT_TRANSLATE_NOOP("DisplayOpening", "cannot open the display");
    QTranslator translator;
    // If no translation loads, or it lacks this text, the English one is used.
    if (translator.load(QLocale::system(), "tidewell", "_", ":/i18n")) {
        if (const QString translated = translator.translate("DisplayOpening", text); !translated.isEmpty())
            return translated;
    }
    return QString::fromUtf8(text);
}

void holdOrEnd(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type != QtFatalMsg) {
        // The context belongs to the caller and its category is a bare pointer, so the text is
        // copied.
        held.push_back({type, QString::fromUtf8(context.category ? context.category : ""), text});
        return;
    }
    std::fprintf(stderr, "tidewell: %s\n", qPrintable(cannotOpenText()));
    // _Exit runs no destructors, so the held messages are not replayed, and it need not flush
    // streams.
    std::fflush(stderr);
    std::_Exit(1); // Qt is half started: nothing of it may run on the way out
}

} // namespace

DisplayOpening::DisplayOpening()
    : m_previous(qInstallMessageHandler(holdOrEnd))
{ }

DisplayOpening::~DisplayOpening()
{
    qInstallMessageHandler(m_previous);
    // The exchange leaves the shared list empty for a later instance.
    for (const HeldMessage& message : std::exchange(held, {})) {
        const QByteArray category = message.category.toUtf8();
        // The context stores only the pointer, so the category bytes must live until the handler
        // returns.
        const QMessageLogContext context(nullptr, 0, nullptr, category.isEmpty() ? nullptr : category.constData());
        if (m_previous)
            m_previous(message.type, context, message.text);
        else
            qt_message_output(message.type, context, message.text);
    }
}
