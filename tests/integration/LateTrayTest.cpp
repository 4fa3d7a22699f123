// The real program started before its tray, as at login: with trayer (XEmbed) and with xfce4-panel's
// status tray (StatusNotifierItem) started after it, the icon docks; the icon's right-click menu opens
// the settings window and quits, chosen by keyboard as a user may. Started without a tray, its main
// window shows until one comes.
#include "support/TestProcess.h"
#include "support/XSession.h"
#include "support/XfcePanel.h"
#include "support/XvfbDisplay.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class LateTrayTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (!m_xvfb.ok())
            GTEST_SKIP() << m_xvfb.error().toStdString();
    }

    QString display() const { return m_xvfb.display(); }

    bool windowShown(const QString& name) const { return !visibleWindows(display(), name).isEmpty(); }

    std::optional<QRect> xembedIcon() const { return dockedIcon(display()); }

    // The main window: the large "Tidewell" window (the docked icon has the same name).
    std::optional<WindowGeometry> mainWindow() const
    {
        for (const WindowGeometry& w : visibleWindows(display(), "Tidewell")) {
            if (w.rect.width() > 64)
                return w;
        }
        return std::nullopt;
    }

    qsizetype mappedWindows() const
    {
        return xdotool(display(), {"search", "--onlyvisible", "--name", ".*"}).split('\n').size();
    }

    // A right click on `at`, then, once the menu is mapped, an item chosen with arrow keys and Return.
    void chooseFromMenu(QPoint at, const QStringList& keys) const
    {
        const qsizetype before = mappedWindows();
        xdotool(display(), {"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "3"});
        ASSERT_TRUE(QTest::qWaitFor([&] { return mappedWindows() > before; }, 10000)) << "no menu";
        QTest::qWait(200); // mapped is not yet grabbing the keyboard
        xdotool(display(), QStringList {"key"} + keys + QStringList {"Return"});
    }

    bool ended(int timeoutMs = 10000) { return QTest::qWaitFor([&] { return !m_app.running(); }, timeoutMs); }

    XvfbDisplay m_xvfb {"1280x800x24"};
    ProgramHome m_home;
    TestProcess m_windowManager;
    TestProcess m_tray;
    TestProcess m_app;
};

} // namespace

TEST_F(LateTrayTest, aStartAtLoginWaitsForAnXembedTrayAndDocksInIt)
{
    ASSERT_TRUE(startWindowManager(m_windowManager, display(), m_home.path()));
    ASSERT_TRUE(startTidewell(m_app, display(), m_home, {"--autostart"}));
    // The tray comes a little later. Until then, no settings window: the wait is for the tray.
    QTest::qWait(1500);
    EXPECT_FALSE(windowShown("Tidewell Settings"));
    ASSERT_TRUE(startTrayer(m_tray, display()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return xembedIcon().has_value(); }, 15000)) << m_app.output().toStdString();
    EXPECT_FALSE(windowShown("Tidewell Settings"));
    EXPECT_FALSE(m_app.output().contains("no system tray")) << m_app.output().toStdString();

    const QPoint icon = xembedIcon()->center();
    chooseFromMenu(icon, {"Down", "Down"}); // after "Open Tidewell": "Settings…"
    ASSERT_TRUE(QTest::qWaitFor([&] { return windowShown("Tidewell Settings"); }, 10000));
    chooseFromMenu(icon, {"Up"}); // the last item: "Quit Tidewell"
    ASSERT_TRUE(ended()) << m_app.output().toStdString();
}

TEST_F(LateTrayTest, withoutATrayClosingTheMainWindowQuits)
{
    ASSERT_TRUE(startWindowManager(m_windowManager, display(), m_home.path()));
    ASSERT_TRUE(startTidewell(m_app, display(), m_home));
    ASSERT_TRUE(QTest::qWaitFor([&] { return mainWindow().has_value(); }, 15000)) << m_app.output().toStdString();
    const qint64 window = mainWindow()->id;
    for (int attempt = 0; attempt < 5 && m_app.running(); ++attempt) {
        xdotool(display(), {"windowactivate", "--sync", QString::number(window)});
        xdotool(display(), {"key", "alt+F4"});
        if (ended(4000))
            break;
    }
    EXPECT_FALSE(m_app.running()) << "still running with its window closed and no tray";
}

TEST_F(LateTrayTest, onceTheIconDocksClosingTheMainWindowNoLongerQuits)
{
    ASSERT_TRUE(startWindowManager(m_windowManager, display(), m_home.path()));
    // Started by hand with no tray: the main window at once.
    ASSERT_TRUE(startTidewell(m_app, display(), m_home));
    ASSERT_TRUE(QTest::qWaitFor([&] { return mainWindow().has_value(); }, 15000)) << m_app.output().toStdString();
    ASSERT_TRUE(startTrayer(m_tray, display()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return xembedIcon().has_value(); }, 15000)) << m_app.output().toStdString();

    const qint64 window = mainWindow()->id;
    // The window manager's close. On a busy machine the key can come before the window has the focus;
    // it is then sent again, only while the window is still there.
    for (int attempt = 0; attempt < 5 && mainWindow(); ++attempt) {
        xdotool(display(), {"windowactivate", "--sync", QString::number(window)});
        xdotool(display(), {"key", "alt+F4"});
        if (QTest::qWaitFor([&] { return !mainWindow(); }, 4000))
            break;
    }
    ASSERT_FALSE(mainWindow());
    EXPECT_FALSE(ended(1500)) << "quit with its window although the icon is docked";
    EXPECT_TRUE(xembedIcon().has_value());
}

// xfce4-panel with only its status tray plugin at the top, on a session bus of the test's own.
class LateStatusNotifierTrayTest : public LateTrayTest {
protected:
    void SetUp() override
    {
        LateTrayTest::SetUp();
        if (IsSkipped())
            return;
        if (!XfcePanel::installed())
            GTEST_SKIP() << "xfce4-panel is not installed";
        QString error;
        ASSERT_TRUE(m_panel.prepare(XfcePanel::Edge::top, &error)) << error.toStdString();
        m_busAddress = m_panel.busAddress();
    }

    void TearDown() override
    {
        m_app.stop();
        QDBusConnection::disconnectFromBus(busName);
    }

    QStringList sessionEnv() const { return m_panel.sessionEnv(); }

    QDBusConnection bus() const { return QDBusConnection::connectToBus(m_busAddress, busName); }

    // A property of an object on the test's bus, or nothing.
    QVariant property(const QString& service, const QString& path, const QString& interface, const QString& name) const
    {
        QDBusMessage call = QDBusMessage::createMethodCall(service, path, "org.freedesktop.DBus.Properties", "Get");
        call << interface << name;
        const QDBusMessage reply = bus().call(call, QDBus::Block, 5000);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        return reply.arguments().first().value<QDBusVariant>().variant();
    }

    // The items registered with the panel's StatusNotifierWatcher.
    QStringList registeredItems() const
    {
        return property("org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher", "org.kde.StatusNotifierWatcher",
            "RegisteredStatusNotifierItems")
            .toStringList();
    }

    // The item's tooltip title (its ToolTip is (icon name, pixmaps, title, text)).
    QString toolTipTitle(const QString& item) const
    {
        const QVariant value
            = property(item.section(u'/', 0, 0), "/StatusNotifierItem", "org.kde.StatusNotifierItem", "ToolTip");
        if (!value.canConvert<QDBusArgument>())
            return {};
        const QDBusArgument tip = value.value<QDBusArgument>();
        QString iconName, title, text;
        tip.beginStructure();
        tip >> iconName;
        tip.beginArray();
        while (!tip.atEnd()) {
            int width = 0, height = 0;
            QByteArray pixels;
            tip.beginStructure();
            tip >> width >> height >> pixels;
            tip.endStructure();
        }
        tip.endArray();
        tip >> title >> text;
        tip.endStructure();
        return title;
    }

    std::optional<QPoint> statusIcon() const { return m_panel.firstIcon(); }

    static constexpr char busName[] = "late-tray-test";
    XfcePanel m_panel {display(), m_home};
    QString m_busAddress;
};

TEST_F(LateStatusNotifierTrayTest, aStartAtLoginDocksInALaterStatusTrayWithItsMenuAndTooltip)
{
    // A window manager keeps the settings window off the panel.
    ASSERT_TRUE(startWindowManager(m_windowManager, display(), m_home.path()));
    ASSERT_TRUE(startTidewell(m_app, display(), m_home, {"--autostart"}, sessionEnv()));
    QTest::qWait(1500); // Tidewell is up before its tray, as at login
    EXPECT_FALSE(windowShown("Tidewell Settings"));
    ASSERT_TRUE(m_panel.start());
    ASSERT_TRUE(QTest::qWaitFor([&] { return registeredItems().size() == 1; }, 20000))
        << m_app.output().toStdString() << m_panel.output().toStdString();
    EXPECT_FALSE(xembedIcon().has_value()) << "docked as an XEmbed icon, not as a status notifier item";
    QString title;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return (title = toolTipTitle(registeredItems().value(0))) == "Tidewell\n0 Macs online"; }, 10000))
        << title.toStdString();
    EXPECT_FALSE(windowShown("Tidewell Settings"));

    ASSERT_TRUE(QTest::qWaitFor([&] { return statusIcon().has_value(); }, 10000));
    chooseFromMenu(*statusIcon(), {"Down", "Down"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return windowShown("Tidewell Settings"); }, 10000))
        << m_panel.output().toStdString();
    chooseFromMenu(*statusIcon(), {"Up"});
    ASSERT_TRUE(ended()) << m_app.output().toStdString();
}
