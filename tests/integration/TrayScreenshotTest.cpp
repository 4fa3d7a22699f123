// The real program in a real X session: Xvfb with a window manager (openbox) and an XEmbed tray
// (trayer). The tray icon appears, a click on it opens the panel right under it; Escape, a second click
// on the icon and a click on another program close it; a second start opens it again. Screenshots
// of the panel, and of the icon on a dark and a light tray, go to $TIDEWELL_ARTIFACT_DIR.
#include "model/ListFile.h"
#include "support/TestProcess.h"
#include "support/XSession.h"
#include "support/XvfbDisplay.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {
class TrayScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!m_xvfb.ok())
            GTEST_SKIP() << m_xvfb.error().toStdString();
        m_artifacts = qEnvironmentVariable("TIDEWELL_ARTIFACT_DIR", QDir::tempPath());
        QDir().mkpath(m_artifacts);
        ASSERT_TRUE(m_listener.listen(QHostAddress::LocalHost, 0));
        writeList();
        ASSERT_TRUE(startWindowManager(m_windowManager, m_xvfb.display(), m_home.path()))
            << m_windowManager.output().toStdString();
    }

    QStringList displayEnv() const { return {"DISPLAY=" + m_xvfb.display()}; }

    QByteArray x(const QStringList& args) const { return xdotool(m_xvfb.display(), args); }

    QList<WindowGeometry> visibleWindows(const QString& name) const
    {
        return ::visibleWindows(m_xvfb.display(), name);
    }

    // The icon is the small "Tidewell" window inside the tray; the panel is the wide one.
    std::optional<WindowGeometry> window(bool panel) const
    {
        for (const WindowGeometry& w : visibleWindows("Tidewell")) {
            if ((w.rect.width() > 100) == panel)
                return w;
        }
        return std::nullopt;
    }

    bool startTray(const QString& tint)
    {
        return startTrayer(m_tray, m_xvfb.display(), {"--transparent", "true", "--alpha", "0", "--tint", tint});
    }

    bool startTidewell() { return startTidewell(m_app); }
    bool startTidewell(TestProcess& process) { return ::startTidewell(process, m_xvfb.display(), m_home); }

    void writeList()
    {
        // Loopback only: the program probes every set-up Mac as soon as it starts.
        Mac online = Mac::makeNew();
        online.name = "Studio";
        online.address = "ada@127.0.0.1";
        online.symbol = "macmini";
        online.screen.port = m_listener.serverPort();
        online.pinnedScreens = 2;
        Mac away = Mac::makeNew();
        away.name = "MacBook Air in the office";
        away.address = "127.0.0.1";
        away.symbol = "laptopcomputer";
        away.screen.enabled = false;
        away.ssh.port = 1; // nothing listens there
        away.files.enabled = false;
        const Mac fresh = Mac::makeNew();
        QDir().mkpath(m_home.filePath("data/Tidewell"));
        QFile file(m_home.filePath("data/Tidewell/macs.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(writeMacList({online, away, fresh}));
    }

    void click(QPoint at) const
    {
        x({"mousemove", QString::number(at.x()), QString::number(at.y())});
        x({"click", "1"});
    }

    QImage screenshot(const QString& name, const QRect& crop = {}) const
    {
        const QString path = m_artifacts + "/" + name;
        runCommand("import", {"-window", "root", path}, nullptr, 20000, displayEnv());
        QImage image(path);
        if (!crop.isNull() && !image.isNull()) {
            image = image.copy(crop).scaled(crop.size() * 4, Qt::KeepAspectRatio, Qt::FastTransformation);
            image.save(path);
        }
        return image;
    }

    XvfbDisplay m_xvfb {"1280x800x24"};
    ProgramHome m_home;
    QString m_artifacts;
    QTcpServer m_listener;
    TestProcess m_windowManager;
    TestProcess m_tray;
    TestProcess m_app;
};
} // namespace

TEST_F(TrayScreenshotTest, IconOpensThePanelRightUnderIt)
{
    ASSERT_TRUE(startTray("0x2b2b2b"));
    ASSERT_TRUE(startTidewell());
    ASSERT_TRUE(QTest::qWaitFor([&] { return window(false).has_value(); }, 15000))
        << m_app.output().toStdString();
    const QRect icon = window(false)->rect;
    EXPECT_LE(icon.bottom(), 32);
    EXPECT_GE(icon.right(), 1280 - 40); // at the right end of the tray

    click(icon.center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return window(true).has_value(); }, 10000))
        << m_app.output().toStdString();
    const QRect panel = window(true)->rect;
    EXPECT_GT(panel.top(), icon.bottom());
    EXPECT_LE(panel.top(), icon.bottom() + 12);
    EXPECT_LE(panel.right(), 1279);
    EXPECT_GE(panel.right(), icon.left()); // right under the icon, pushed in from the screen's edge
    QTest::qWait(1500); // let the first probe pass paint the status
    screenshot("tray-panel.png");
    screenshot("tray-icon-dark.png", QRect(icon.topLeft() - QPoint(8, 1), QSize(40, 34)));

    // Escape closes it; the next click opens it again, and a click on the icon while it is open closes it.
    x({"key", "Escape"}); // to the focused window: the panel took the focus when it opened
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window(true).has_value(); }, 5000));
    click(icon.center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return window(true).has_value(); }, 5000))
        << m_app.output().toStdString();
    // At once: a second click within the double-click time still closes it.
    click(icon.center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window(true).has_value(); }, 5000));
    QTest::qWait(500);
    EXPECT_FALSE(window(true).has_value()) << "opened again by the click that closed it";

    // A click on another program's window closes it.
    TestProcess other;
    ASSERT_TRUE(other.start("xmessage", {"-geometry", "300x100+40+400", "another program"}, displayEnv()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !visibleWindows("xmessage").isEmpty(); }, 10000));
    click(icon.center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return window(true).has_value(); }, 5000));
    click(visibleWindows("xmessage").first().rect.center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window(true).has_value(); }, 5000));
    // Right after losing the focus the panel ignores the icon: that is the click that closed it.
    QTest::qWait(500);

    // "Settings…" at the footer's leading end opens the settings window and closes the panel.
    click(icon.center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return window(true).has_value(); }, 5000));
    const QRect opened = window(true)->rect;
    click(QPoint(opened.left() + 1 + 14 + 12, opened.bottom() - 1 - 14 - 6));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !visibleWindows("Tidewell Settings").isEmpty(); }, 10000))
        << x({"search", "--onlyvisible", "--name", ".*", "getwindowname", "%@"}).toStdString();
    EXPECT_EQ(visibleWindows("Tidewell Settings").first().rect.size(), QSize(680, 480));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window(true).has_value(); }, 5000));
    screenshot("tray-settings.png");

    // A second start adds no second icon and opens the first one's panel.
    TestProcess second;
    ASSERT_TRUE(startTidewell(second));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !second.running(); }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return window(true).has_value(); }, 5000));
    EXPECT_EQ(visibleWindows("Tidewell").size(), 2); // one icon, one panel
    EXPECT_TRUE(m_app.running());
}

TEST_F(TrayScreenshotTest, IconReadsOnALightTray)
{
    ASSERT_TRUE(startTray("0xeeeeee"));
    ASSERT_TRUE(startTidewell());
    ASSERT_TRUE(QTest::qWaitFor([&] { return window(false).has_value(); }, 15000))
        << m_app.output().toStdString();
    QTest::qWait(1500); // online by then: the icon is filled
    const QRect icon = window(false)->rect;
    screenshot("tray-icon-light.png", QRect(icon.topLeft() - QPoint(8, 1), QSize(40, 34)));
}
