#include "app/QtLogFilter.h"

#include <QLoggingCategory>
#include <QRegularExpression>

#include <atomic>
#include <cstring>

namespace {
constexpr char trayCategory[] = "qt.qpa.tray";
std::atomic<QtLogFilter*> active = nullptr; // messages come from any thread
QLoggingCategory::CategoryFilter previousFilter = nullptr;

void enableTrayDebug(QLoggingCategory* category)
{
    if (previousFilter)
        previousFilter(category);
    if (std::strcmp(category->categoryName(), trayCategory) == 0)
        category->setEnabled(QtDebugMsg, true);
}
} // namespace

QtLogFilter::QtLogFilter()
{
    // Whether the user's own rules ask for the tray's debug output: then it is still printed.
    m_trayDebugWanted = QLoggingCategory(trayCategory).isDebugEnabled();
    active = this;
    m_previous = qInstallMessageHandler(&QtLogFilter::handle);
    previousFilter = QLoggingCategory::installFilter(&enableTrayDebug);
}

QtLogFilter::~QtLogFilter()
{
    QLoggingCategory::installFilter(previousFilter);
    previousFilter = nullptr;
    qInstallMessageHandler(m_previous);
    active = nullptr;
}

std::optional<QPoint> QtLogFilter::takeTrayClickPosition()
{
    return std::exchange(m_trayClick, std::nullopt);
}

bool QtLogFilter::pass(QtMsgType type, const char* category, const QString& message)
{
    if (!category)
        return true;
    if (type == QtDebugMsg && std::strcmp(category, trayCategory) == 0) {
        // Activate, SecondaryActivate and ContextMenu log "x y"; other calls log other things.
        static const QRegularExpression position(QStringLiteral("^(-?\\d+) (-?\\d+)$"));
        const QRegularExpressionMatch match = position.match(message);
        m_trayClick = match.hasMatch() ? std::optional(QPoint(match.captured(1).toInt(), match.captured(2).toInt()))
                                       : std::nullopt;
        return m_trayDebugWanted;
    }
    return !(type == QtWarningMsg && std::strcmp(category, "qt.qpa.wayland") == 0
        && message.startsWith(QLatin1String("Ignoring unexpected wl_keyboard.leave")));
}

void QtLogFilter::handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    QtLogFilter* filter = active;
    // Qt hands out its default handler when none was installed before.
    if (filter && filter->pass(type, context.category, message) && filter->m_previous)
        filter->m_previous(type, context, message);
}
