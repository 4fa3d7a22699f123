#pragma once
// A GNOME Shell 43 session of a test's own on an Xvfb: nested on Wayland, or as the X11 window manager;
// its own system and session buses, settings in a key file (so the AppIndicator extension can be turned
// on while it runs), the windows listed through the shell's introspection, and Tidewell with a list of a
// set-up Mac ("Studio", one pinned screen) and a new one.
#include "support/DesktopSession.h"
#include "support/TestProcess.h"
#include "support/XSession.h"
#include "support/XvfbDisplay.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QTest>

struct ShellWindow {
    quint64 id = 0;
    QString title;
    bool focused = false;
};

// gnome-shell's own system bus needs: everyone may own and talk to everything.
inline constexpr char systemBusConfig[] = R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";
inline constexpr char appIndicator[] = "ubuntu-appindicators@ubuntu.com";

struct GnomeShellSession {
    enum class Mode { nestedWayland, x11 };
    GnomeShellSession(Mode mode, bool withExtension)
        : mode(mode)
        , withExtension(withExtension)
    {
    }

    // The packages a GNOME session needs that are missing here, or nothing.
    static QString missing()
    {
        const QString programs = missingPrograms({"gnome-shell", "Xvfb", "dbus-daemon", "xdotool"});
        if (programs.isEmpty() && !QDir("/usr/share/gnome-shell/extensions/" + QString(appIndicator)).exists())
            return "gnome-shell-extension-appindicator";
        return programs;
    }

    static constexpr char name[] = "GNOME Shell";

    const Mode mode;
    const bool withExtension;
    XvfbDisplay xvfb {"1280x800x24"};
    ProgramHome home;
    TestProcess systemBus, shell, app;
    PrivateSessionBus bus {"gnome-desktop-test"};
    QString systemBusAddress;

    static constexpr char waylandName[] = "tidewell-test-gnome";

    QStringList environment() const
    {
        return home.environment() + bus.environment()
            + QStringList {"XDG_CURRENT_DESKTOP=GNOME", "XDG_SESSION_DESKTOP=gnome", "GSETTINGS_BACKEND=keyfile",
                "DBUS_SYSTEM_BUS_ADDRESS=" + systemBusAddress};
    }
    QStringList clientEnvironment() const
    {
        if (mode == Mode::x11)
            return environment()
                + QStringList {"DISPLAY=" + xvfb.display(), "XDG_SESSION_TYPE=x11", "WAYLAND_DISPLAY=",
                    "QT_QPA_PLATFORM=xcb"};
        return environment()
            + QStringList {"WAYLAND_DISPLAY=" + QString(waylandName), "XDG_SESSION_TYPE=wayland", "DISPLAY=",
                "QT_QPA_PLATFORM=wayland"};
    }

    bool writeSettings(bool withExtension)
    {
        QDir().mkpath(home.filePath("config/glib-2.0/settings"));
        QFile file(home.filePath("config/glib-2.0/settings/keyfile"));
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write(QStringLiteral("[org/gnome/shell]\nwelcome-dialog-last-shown-version='99'\n"
                                  "enabled-extensions=%1\n\n[org/gnome/desktop/interface]\n"
                                  "enable-animations=false\n")
                       .arg(withExtension ? QString("['%1']").arg(appIndicator) : QString("@as []"))
                       .toUtf8());
        return true;
    }

    bool start()
    {
        if (!xvfb.ok() || !writeSettings(withExtension))
            return false;
        writeProgramList(home, {unreachableLoopbackMac("Studio", 1), Mac::makeNew()});
        QFile config(home.filePath("system-bus.conf"));
        if (!config.open(QIODevice::WriteOnly))
            return false;
        config.write(systemBusConfig);
        config.close();
        const QString systemSocket = home.filePath("runtime/system-bus");
        systemBusAddress = "unix:path=" + systemSocket;
        if (!systemBus.start("dbus-daemon",
                {"--config-file=" + config.fileName(), "--nofork", "--address=" + systemBusAddress}))
            return false;
        if (!QTest::qWaitFor([&] { return QFile::exists(systemSocket); }, 10000) || !bus.start(home))
            return false;
        const QStringList arguments = mode == Mode::x11
            ? QStringList {"--x11", "--replace", "-d", xvfb.display()}
            : QStringList {"--nested", "--no-x11", "--wayland-display", waylandName};
        if (!shell.start("gnome-shell", arguments,
                environment()
                    + QStringList {"DISPLAY=" + xvfb.display(), "MUTTER_DEBUG_DUMMY_MODE_SPECS=1280x800",
                        "WAYLAND_DISPLAY=", QString("XDG_SESSION_TYPE=") + (mode == Mode::x11 ? "x11" : "wayland")}))
            return false;
        // The shell takes the introspection allowed to the desktop portal, so the test may list windows.
        return QTest::qWaitFor([&] { return bus.connection().interface()->isServiceRegistered("org.gnome.Shell"); },
                   30000)
            && bus.connection().registerService("org.freedesktop.impl.portal.desktop.gtk")
            && QTest::qWaitFor([&] { return windows().has_value(); }, 30000);
    }

    // GNOME starts in the overview, where no window has the focus: leave it, as a user would.
    bool leaveOverview() const
    {
        QDBusMessage set = QDBusMessage::createMethodCall(
            "org.gnome.Shell", "/org/gnome/Shell", "org.freedesktop.DBus.Properties", "Set");
        set << QString("org.gnome.Shell") << QString("OverviewActive") << QVariant::fromValue(QDBusVariant(false));
        return bus.connection().call(set, QDBus::Block, 10000).type() == QDBusMessage::ReplyMessage;
    }

    QString log()
    {
        QStringList shown;
        for (const ShellWindow& w : windows().value_or(QList<ShellWindow>()))
            shown.append(w.title + (w.focused ? " (focused)" : ""));
        return "windows: " + shown.join(", ") + "\ngnome-shell: " + shell.output() + "\ntidewell: " + app.output();
    }

    // The shell's windows, or nothing when it does not answer (yet).
    std::optional<QList<ShellWindow>> windows() const
    {
        const QDBusMessage reply = bus.connection().call(
            QDBusMessage::createMethodCall(
                "org.gnome.Shell", "/org/gnome/Shell/Introspect", "org.gnome.Shell.Introspect", "GetWindows"),
            QDBus::Block, 10000);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return std::nullopt;
        QList<ShellWindow> found;
        const QDBusArgument map = reply.arguments().first().value<QDBusArgument>();
        map.beginMap();
        while (!map.atEnd()) {
            ShellWindow window;
            QVariantMap properties;
            map.beginMapEntry();
            map >> window.id >> properties;
            map.endMapEntry();
            window.title = properties.value("title").toString();
            window.focused = properties.value("has-focus").toBool();
            found.append(window);
        }
        map.endMap();
        return found;
    }
    QList<ShellWindow> windowsTitled(const QString& title) const
    {
        QList<ShellWindow> found;
        for (const ShellWindow& w : windows().value_or(QList<ShellWindow>())) {
            if (w.title == title)
                found.append(w);
        }
        return found;
    }
};


// Nested on Wayland, without the extension at first.
struct GnomeWaylandSession : GnomeShellSession {
    GnomeWaylandSession()
        : GnomeShellSession(Mode::nestedWayland, false)
    {
    }
};

// On X11, with the extension, Tidewell docked in it and the overview left.
struct GnomeX11Session : GnomeShellSession {
    GnomeX11Session()
        : GnomeShellSession(Mode::x11, true)
    {
    }
    bool start()
    {
        return GnomeShellSession::start() && app.start(tidewellProgram(), {}, clientEnvironment())
            && QTest::qWaitFor([&] { return registeredStatusNotifierItems(bus.connection()).size() == 1; }, 30000)
            && leaveOverview();
    }
};
