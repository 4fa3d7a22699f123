#pragma once
// Two things that only pass through Qt's log. Plasma sends a tray click's screen position with the
// status notifier's Activate call; Qt's item logs the position (category qt.qpa.tray) and drops it, so
// this filter turns that category on, keeps the position and prints none of it unless asked to
// (QT_LOGGING_RULES). And on sway every focus change makes Qt warn "Ignoring unexpected
// wl_keyboard.leave event" (a leave for a surface Qt has already let go): harmless, and dropped.
// One filter at a time; it hands everything else to the handler before it and restores that one.
#include <QPoint>
#include <QtGlobal>

#include <optional>

class QtLogFilter {
public:
    QtLogFilter();
    ~QtLogFilter();
    QtLogFilter(const QtLogFilter&) = delete;
    QtLogFilter& operator=(const QtLogFilter&) = delete;

    // The position the tray host gave with its latest click, once: a later click without one (or none
    // at all) gives nothing.
    std::optional<QPoint> takeTrayClickPosition();

    // What the filter does with one message: false when it swallows it. Public for tests.
    bool pass(QtMsgType type, const char* category, const QString& message);

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message);

    QtMessageHandler m_previous = nullptr;
    bool m_trayDebugWanted = false; // the user asked for qt.qpa.tray's debug output
    std::optional<QPoint> m_trayClick;
};
