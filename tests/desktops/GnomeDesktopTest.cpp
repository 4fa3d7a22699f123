// GNOME Shell 43 on Wayland, nested in an Xvfb: without a tray extension Tidewell opens its main window
// (and a second start leaves just that window); once the AppIndicator extension is turned on, the icon docks and
// its menu, the only thing a click on it opens, lists the Macs and opens their services and screens.
// One GNOME session serves every case, in order.
#include "model/ListFile.h"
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

#include <gtest/gtest.h>

namespace {
struct ShellWindow {
    quint64 id = 0;
    QString title;
    bool focused = false;
};

// gnome-shell's own system bus needs: everyone may own and talk to everything.
constexpr char systemBusConfig[] = R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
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
constexpr char appIndicator[] = "ubuntu-appindicators@ubuntu.com";

class GnomeDesktopTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_missing = missingPrograms({"gnome-shell", "Xvfb", "dbus-daemon"});
        if (s_missing.isEmpty() && !QDir("/usr/share/gnome-shell/extensions/" + QString(appIndicator)).exists())
            s_missing = "gnome-shell-extension-appindicator";
        if (!s_missing.isEmpty())
            return;
        s = new Session;
        if (!s->start())
            s_failure = s->log();
    }
    static void TearDownTestSuite()
    {
        delete s;
        s = nullptr;
    }
    void SetUp() override
    {
        if (!s_missing.isEmpty())
            GTEST_SKIP() << "GNOME Shell is not installed (missing: " << s_missing.toStdString() << ")";
        ASSERT_TRUE(s_failure.isEmpty()) << s_failure.toStdString();
    }

    struct Session {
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
            if (!xvfb.ok() || !writeSettings(false))
                return false;
            writeList();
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
            if (!shell.start("gnome-shell", {"--nested", "--no-x11", "--wayland-display", waylandName},
                    environment()
                        + QStringList {"DISPLAY=" + xvfb.display(), "MUTTER_DEBUG_DUMMY_MODE_SPECS=1280x800",
                            "WAYLAND_DISPLAY=", "XDG_SESSION_TYPE=wayland"}))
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

        void writeList()
        {
            Mac studio = Mac::makeNew();
            studio.name = "Studio";
            studio.address = "127.0.0.1";
            studio.screen.port = 1; // nothing listens on these loopback ports
            studio.ssh.port = 1;
            studio.files.enabled = false;
            studio.pinnedScreens = 1;
            Mac fresh = Mac::makeNew();
            QDir().mkpath(home.filePath("data/Tidewell"));
            QFile list(home.filePath("data/Tidewell/macs.json"));
            if (list.open(QIODevice::WriteOnly))
                list.write(writeMacList({studio, fresh}));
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

    static inline Session* s = nullptr;
    static inline QString s_missing;
    static inline QString s_failure;
};
} // namespace

TEST_F(GnomeDesktopTest, WithoutAnExtensionTheMainWindowShowsAndASecondStartMakesNoOther)
{
    ASSERT_TRUE(s->app.start(tidewellProgram(), {}, s->clientEnvironment()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return s->windowsTitled("Tidewell").size() == 1; }, 20000))
        << s->log().toStdString();
    ASSERT_TRUE(s->leaveOverview());
    ASSERT_TRUE(QTest::qWaitFor([&] { return s->windowsTitled("Tidewell").value(0).focused; }, 10000))
        << s->log().toStdString();

    const quint64 mainId = s->windowsTitled("Tidewell").value(0).id;

    // A second start ends at once and leaves the one window, which it asks to come forward (GNOME does
    // so only with the activation token a launcher gives: the copy hands it on; a test has none).
    TestProcess second;
    ASSERT_TRUE(second.start(tidewellProgram(), {}, s->clientEnvironment()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !second.running(); }, 20000));
    const QList<ShellWindow> shown = s->windowsTitled("Tidewell");
    ASSERT_EQ(shown.size(), 1) << s->log().toStdString();
    EXPECT_EQ(shown.first().id, mainId);
    EXPECT_TRUE(s->app.running());
}

TEST_F(GnomeDesktopTest, WithTheAppIndicatorExtensionTheIconsMenuListsTheMacsAndOpensThem)
{
    ASSERT_TRUE(s->app.running()) << s->log().toStdString();
    ASSERT_TRUE(s->writeSettings(true));
    // The extension's watcher comes, and the running program's icon docks in it.
    QString item;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            item = registeredStatusNotifierItems(s->bus.connection()).value(0);
            return !item.isEmpty();
        },
        30000))
        << s->log().toStdString();
    MenuEntry menu;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            menu = statusNotifierMenu(s->bus.connection(), item);
            return menu.shownChild("Studio") != nullptr;
        },
        10000))
        << menu.shownLabels().join(" | ").toStdString();
    EXPECT_EQ(menu.shownLabels().first(), "Open Tidewell");
    const MenuEntry* studio = menu.shownChild("Studio");
    EXPECT_EQ(studio->shownLabels(), (QStringList {"Screen Sharing", "Remote Login", "Screen 1"}));
    EXPECT_TRUE(menu.shownChild("New Mac — Not set up"));

    ASSERT_TRUE(clickStatusNotifierMenuEntry(s->bus.connection(), item, studio->shownChild("Screen 1")->id));
    EXPECT_TRUE(QTest::qWaitFor([&] { return s->windowsTitled("Studio – Screen 1").size() == 1; }, 20000))
        << s->log().toStdString();
}
