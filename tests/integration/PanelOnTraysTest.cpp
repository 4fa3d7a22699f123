// The panel of the real program on real trays, at the top and at the bottom of the screen: an XEmbed
// tray (trayer), where the icon's place is known, and a StatusNotifierItem tray (xfce4-panel), where
// the click's place is. Macs are added in Settings while the panel is closed; the next click opens it
// at its new size by the tray, inside the screen, at once and for good.
#include "model/ListFile.h"
#include "support/TestProcess.h"
#include "support/XSession.h"
#include "support/XfcePanel.h"
#include "support/XvfbDisplay.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

namespace {

enum class Tray { xembed, statusNotifier };
using Edge = XfcePanel::Edge;

struct TrayCase {
    Tray tray;
    Edge edge;
};

class PanelOnTraysTest : public ::testing::TestWithParam<TrayCase> {
protected:
    void SetUp() override
    {
        if (!m_xvfb.ok())
            GTEST_SKIP() << m_xvfb.error().toStdString();
        if (GetParam().tray == Tray::statusNotifier && !XfcePanel::installed())
            GTEST_SKIP() << "xfce4-panel is not installed";
        writeList();
        ASSERT_TRUE(startWindowManager(m_windowManager, display(), m_home.path()));
    }

    QString display() const { return m_xvfb.display(); }
    QByteArray x(const QStringList& args) const { return xdotool(display(), args); }

    void writeList()
    {
        Mac mac = Mac::makeNew();
        mac.name = "Studio";
        mac.address = "127.0.0.1"; // loopback only; nothing listens on its ports
        mac.screen.port = mac.ssh.port = mac.files.port = 1;
        QDir().mkpath(m_home.filePath("data/Tidewell"));
        QFile file(m_home.filePath("data/Tidewell/macs.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(writeMacList({mac}));
    }

    // The tray with the program's icon in it; the tray's window and where to click the icon.
    void startTrayAndProgram()
    {
        const Edge edge = GetParam().edge;
        if (GetParam().tray == Tray::xembed) {
            ASSERT_TRUE(startTrayer(m_trayer, display(), {"--edge", edge == Edge::top ? "top" : "bottom"}));
            ASSERT_TRUE(startTidewell(m_app, display(), m_home));
            ASSERT_TRUE(QTest::qWaitFor([&] { return xembedIcon().has_value(); }, 15000)) << m_app.output().toStdString();
            m_tray = visibleWindows(display(), "panel").value(0).rect;
            m_icon = xembedIcon()->center();
        } else {
            QString error;
            ASSERT_TRUE(m_xfce.prepare(edge, &error)) << error.toStdString();
            ASSERT_TRUE(m_xfce.start());
            // The program looks for a tray once, as it starts (without one it opens its own window):
            // the panel's window is mapped before its status tray has registered.
            ASSERT_TRUE(QTest::qWaitFor([&] { return m_xfce.geometry().has_value() && m_xfce.hostRegistered(); }, 20000))
                << m_xfce.output().toStdString();
            ASSERT_TRUE(startTidewell(m_app, display(), m_home, {}, m_xfce.sessionEnv()));
            m_tray = *m_xfce.geometry();
            m_icon = *m_xfce.firstIcon();
        }
        // Ready once a click on the icon opens the panel: an icon can be mapped before the program
        // listens to it, and a busy machine shows that gap.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            click(m_icon);
            return QTest::qWaitFor([&] { return panel().has_value(); }, 1000);
        }, 20000)) << m_app.output().toStdString();
        closePanel();
        ASSERT_TRUE(edge == Edge::top ? m_tray.top() == 0 : m_tray.bottom() == screen.bottom()) << m_tray.y();
    }

    std::optional<QRect> xembedIcon() const { return dockedIcon(display()); }

    // The panel, a utility window; not the program's own normal window, also titled "Tidewell", that it
    // opens when it finds no tray.
    std::optional<QRect> panel() const
    {
        for (const WindowGeometry& w : visibleWindows(display(), "Tidewell")) {
            QByteArray type;
            runCommand("xprop", {"-id", QString::number(w.id), "_NET_WM_WINDOW_TYPE"}, &type, 5000, {"DISPLAY=" + display()});
            if (w.rect.width() > 100 && type.contains("_NET_WM_WINDOW_TYPE_UTILITY"))
                return w.rect;
        }
        return std::nullopt;
    }

    void click(QPoint at) const { x({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"}); }

    // Opens the panel with a click on the icon; its geometry as first mapped.
    QRect openPanel()
    {
        click(m_icon);
        std::optional<QRect> opened;
        EXPECT_TRUE(QTest::qWaitFor([&] { return (opened = panel()).has_value(); }, 10000)) << m_app.output().toStdString();
        return opened.value_or(QRect());
    }

    // Escape, to the panel once it has the focus: on a busy machine the key can come first, so it is
    // sent again while the panel is still there.
    void closePanel()
    {
        for (int attempt = 0; attempt < 5 && panel(); ++attempt) {
            x({"key", "Escape"});
            if (QTest::qWaitFor([&] { return !panel().has_value(); }, 2000))
                break;
        }
        ASSERT_FALSE(panel().has_value());
    }

    // "Settings…" at the footer's leading end; there, by keyboard, two new Macs, and Escape closes it.
    void addTwoMacsInSettings()
    {
        const QRect opened = openPanel();
        click(QPoint(opened.left() + 1 + 14 + 12, opened.bottom() - 1 - 14 - 6));
        WindowGeometry settings;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            settings = visibleWindows(display(), "Tidewell Settings").value(0);
            return settings.id != 0;
        }, 10000)) << m_app.output().toStdString();
        x({"windowactivate", "--sync", QString::number(settings.id)});
        x({"key", "ctrl+n", "ctrl+n"});
        for (int attempt = 0; attempt < 5 && !visibleWindows(display(), "Tidewell Settings").isEmpty(); ++attempt) {
            x({"windowactivate", "--sync", QString::number(settings.id)});
            x({"key", "Escape"});
            if (QTest::qWaitFor([&] { return visibleWindows(display(), "Tidewell Settings").isEmpty(); }, 2000))
                break;
        }
        ASSERT_TRUE(visibleWindows(display(), "Tidewell Settings").isEmpty());
        ASSERT_FALSE(panel().has_value());
    }

    // By the tray and inside the screen: below a tray at the top, above one at the bottom, never over it.
    void expectByTheTray(const QRect& p) const
    {
        EXPECT_TRUE(screen.contains(p)) << p.x() << "," << p.y() << " " << p.width() << "x" << p.height();
        if (GetParam().edge == Edge::top) {
            EXPECT_GT(p.top(), m_tray.bottom());
            EXPECT_LE(p.top(), m_tray.bottom() + 12);
        } else {
            EXPECT_LT(p.bottom(), m_tray.top()) << p.bottom() << " over the tray at " << m_tray.top();
            EXPECT_GE(p.bottom(), m_tray.top() - 12) << p.bottom() << ": a gap above the tray at " << m_tray.top();
        }
    }

    const QRect screen {0, 0, 1280, 800};
    XvfbDisplay m_xvfb {"1280x800x24"};
    ProgramHome m_home;
    XfcePanel m_xfce {display(), m_home};
    TestProcess m_windowManager;
    TestProcess m_trayer;
    TestProcess m_app;
    QRect m_tray;
    QPoint m_icon;
};

} // namespace

TEST_P(PanelOnTraysTest, OpensAtItsNewSizeByTheTrayAfterMacsWereAddedWhileItWasClosed)
{
    startTrayAndProgram();
    if (HasFatalFailure())
        return;
    const QRect before = openPanel();
    expectByTheTray(before);
    closePanel();

    addTwoMacsInSettings();
    if (HasFatalFailure())
        return;
    const QRect after = openPanel();
    expectByTheTray(after);
    EXPECT_GT(after.height(), before.height() + 100) << "two rows more";
    // Where it was first mapped is where it stays.
    EXPECT_FALSE(QTest::qWaitFor([&] { return panel() != after; }, 1000)) << "moved to " << panel()->y();
}

INSTANTIATE_TEST_SUITE_P(XEmbedAndStatusNotifierAtTopAndBottom, PanelOnTraysTest,
    ::testing::Values(TrayCase {Tray::xembed, Edge::top}, TrayCase {Tray::xembed, Edge::bottom},
        TrayCase {Tray::statusNotifier, Edge::top}, TrayCase {Tray::statusNotifier, Edge::bottom}),
    [](const auto& info) {
        return std::string(info.param.tray == Tray::xembed ? "Trayer" : "XfcePanel")
            + (info.param.edge == Edge::top ? "AtTheTop" : "AtTheBottom");
    });
