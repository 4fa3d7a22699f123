#pragma once
// xfce4-panel with only its status tray plugin (a StatusNotifierItem host), full width at the top or
// the bottom of the screen, on a private session bus: the panel's configuration service (xfconfd) is
// started by that bus, with the given home. Everything it starts, it stops.
#include "support/DesktopSession.h"
#include "support/TestProcess.h"
#include "support/XSession.h"

#include <QPoint>
#include <QRect>
#include <QString>

#include <optional>

class XfcePanel {
public:
    enum class Edge { top, bottom };

    XfcePanel(const QString& display, const ProgramHome& home);
    ~XfcePanel();
    XfcePanel(const XfcePanel&) = delete;
    XfcePanel& operator=(const XfcePanel&) = delete;

    static bool installed();
    // Writes the panel's configuration and starts the bus. False, with `error` saying why, on failure.
    bool prepare(Edge edge, QString* error);
    // Starts the panel itself (after the program, for a tray that comes late).
    bool start();

    QString busAddress() const { return m_bus.address(); }
    // DBUS_SESSION_BUS_ADDRESS for the programs that use this panel.
    QStringList sessionEnv() const;
    QString output() const { return m_panel.output(); }
    // Whether its status tray has registered as a host: before that, a program looking for a tray
    // finds none.
    bool hostRegistered() const;
    // The panel's window, once mapped.
    std::optional<QRect> geometry() const;
    // With its one plugin the tray's first icon sits at the panel's leading end.
    std::optional<QPoint> firstIcon() const;

private:
    QString m_display;
    const ProgramHome& m_home;
    PrivateSessionBus m_bus {QStringLiteral("xfce-panel")};
    TestProcess m_panel;
};
