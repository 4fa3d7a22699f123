// The real program in a real X session: Xvfb with a window manager (openbox) and an XEmbed tray
// (trayer). The tray icon appears, a click on it opens the panel right under it; Escape, a second click
// on the icon and a click on another program close it; a second start opens it again. Screenshots
// of the panel, and of the icon on a dark and a light tray, go to $TIDEWELL_ARTIFACT_DIR. With many Macs,
// and at twice the scale, the panel keeps to the screen, scrolls, and stays out of taskbars and pagers.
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
#include <iostream>

namespace {
int panelGapPixels(double scale)
{
    return int(8 * scale);
}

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

    bool startTidewell(const QStringList& env = {}) { return startTidewell(m_app, env); }
    bool startTidewell(TestProcess& process, const QStringList& env = {})
    {
        return ::startTidewell(process, m_xvfb.display(), m_home, {}, env);
    }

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
        writeList({online, away, Mac::makeNew()});
    }
    void writeList(const QList<Mac>& macs)
    {
        QDir().mkpath(m_home.filePath("data/Tidewell"));
        QFile file(m_home.filePath("data/Tidewell/macs.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(writeMacList(macs));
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

    // Pixels far from the panel's background colour (sampled at its top left, inside the border).
    static int ink(const QImage& image, const QRect& area)
    {
        const QRgb background = image.pixel(area.topLeft());
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                count += std::abs(qGray(image.pixel(x, y)) - qGray(background)) > 100;
        return count;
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

namespace {
struct FitCase {
    int macs;
    double scale;
};
class PanelFitsTheScreenTest : public TrayScreenshotTest, public ::testing::WithParamInterface<FitCase> { };
} // namespace

TEST_P(PanelFitsTheScreenTest, KeepsToTheScreenAndScrollsItsRows)
{
    const FitCase c = GetParam();
    QList<Mac> macs;
    for (int i = 0; i < c.macs; ++i) {
        Mac mac = Mac::makeNew();
        mac.name = QStringLiteral("Mac %1").arg(i + 1);
        mac.address = "127.0.0.1"; // loopback only; nothing listens on the port
        mac.screen.port = mac.ssh.port = mac.files.port = 1;
        macs.append(mac);
    }
    writeList(macs);
    ASSERT_TRUE(startTray("0x2b2b2b"));
    ASSERT_TRUE(startTidewell({"QT_SCALE_FACTOR=" + QString::number(c.scale)}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window(false).has_value(); }, 15000))
        << m_app.output().toStdString();
    const QRect icon = window(false)->rect;
    click(icon.center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return window(true).has_value(); }, 10000))
        << m_app.output().toStdString();
    QTest::qWait(500); // let it paint
    const WindowGeometry panel = *window(true);
    const QRect& p = panel.rect;
    const QString name = QStringLiteral("panel-%1-macs-%2x.png").arg(c.macs).arg(c.scale);
    std::cout << name.toStdString() << ": " << p.width() << " x " << p.height() << " at " << p.x() << ","
              << p.y() << "\n";
    EXPECT_GT(p.top(), icon.bottom()); // never over the icon
    EXPECT_LE(p.bottom(), 799);
    EXPECT_LE(p.height(), 800 - icon.bottom() - 1);
    const bool tall = c.macs * 100 * c.scale > 800;
    if (tall)
        EXPECT_GE(p.bottom(), 799 - 2 * panelGapPixels(c.scale)); // it takes the room there is
    else
        EXPECT_LT(p.height(), 400);

    // Out of taskbars and pagers, also when opened a second time.
    for (int round = 0; round < 2; ++round) {
        QByteArray state;
        runCommand("xprop", {"-id", QString::number(window(true)->id), "_NET_WM_STATE"}, &state, 5000, displayEnv());
        EXPECT_TRUE(state.contains("_NET_WM_STATE_SKIP_TASKBAR")) << state.toStdString();
        EXPECT_TRUE(state.contains("_NET_WM_STATE_SKIP_PAGER")) << state.toStdString();
        if (round == 0) {
            x({"key", "Escape"});
            ASSERT_TRUE(QTest::qWaitFor([&] { return !window(true).has_value(); }, 5000));
            click(icon.center());
            ASSERT_TRUE(QTest::qWaitFor([&] { return window(true).has_value(); }, 5000));
            QTest::qWait(300);
        }
    }

    // The footer is drawn at the panel's bottom; the rows above it move under the wheel and with End.
    const int footerHeight = int(50 * c.scale);
    const QRect footer(p.left() + 2, p.bottom() - footerHeight, p.width() - 4, footerHeight - 2);
    const QRect rows(p.left() + 2, p.top() + 2, p.width() - 4, p.height() - 2 * footerHeight);
    const QImage opened = screenshot(name);
    EXPECT_GT(ink(opened, footer), 50);
    EXPECT_GT(ink(opened, rows), 50);
    if (!tall)
        return;
    x({"mousemove", QString::number(rows.center().x()), QString::number(rows.center().y())});
    x({"click", "5"}); // one notch of the wheel down
    QTest::qWait(300);
    const QImage wheeled = screenshot("wheeled-" + name);
    EXPECT_NE(wheeled.copy(rows), opened.copy(rows));
    x({"key", "End"});
    QTest::qWait(300);
    const QImage atEnd = screenshot("end-" + name);
    EXPECT_NE(atEnd.copy(rows), wheeled.copy(rows));
    EXPECT_EQ(atEnd.copy(footer), opened.copy(footer));
    EXPECT_EQ(window(true)->rect, p);
}

INSTANTIATE_TEST_SUITE_P(OneThirtyAThousandAndTwiceTheScale, PanelFitsTheScreenTest,
    ::testing::Values(FitCase {1, 1}, FitCase {30, 1}, FitCase {1000, 1}, FitCase {5, 2}, FitCase {30, 2}),
    [](const auto& info) {
        return std::to_string(info.param.macs) + "Macs" + (info.param.scale > 1 ? "AtTwiceTheScale" : "");
    });
