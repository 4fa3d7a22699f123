// End to end: our viewer on a real X display (Xvfb) against TigerVNC's Xvnc with two monitors of
// different colours. The test binary runs itself again with the xcb platform on its own Xvfb, and for
// the clipboard's focus rules once more with the wayland platform in a headless sway.
#include "store/MacStore.h"
#include "support/DesktopSession.h"
#include "support/PixelChecks.h"
#include "support/QtPrinters.h"
#include "support/RecordingVncServer.h"
#include "support/TemporaryListFile.h"
#include "support/TestProcess.h"
#include "support/XSession.h"
#include "support/XvfbDisplay.h"
#include "support/XvncMonitors.h"
#include "support/XvncServer.h"
#include "support/rfb/RecordingDelegate.h"
#include "support/fakes/FakeSecretStore.h"
#include "support/fakes/RecordingSystemLog.h"
#include "viewer/ConnectionInfoDialog.h"
#include "viewer/ViewerContent.h"
#include "viewer/ViewerCredentials.h"
#include "viewer/ViewerGeometry.h"
#include "viewer/ViewerSession.h"
#include "viewer/ViewerView.h"
#include "viewer/ViewerWindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QHostAddress>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <xcb/xcb.h>

namespace {

const char* const onXvfbFlag = "TIDEWELL_VIEWER_ON_XVFB";
const char* const onSwayFlag = "TIDEWELL_VIEWER_ON_SWAY";
const char* const otherWindowFlag = "TIDEWELL_OTHER_WAYLAND_WINDOW";

bool isInnerRun()
{
    return qEnvironmentVariableIsSet(onXvfbFlag) || qEnvironmentVariableIsSet(onSwayFlag)
        || qEnvironmentVariableIsSet(otherWindowFlag);
}

TEST(ViewerEndToEnd, RunsOnAPrivateXvfb)
{
    if (isInnerRun())
        GTEST_SKIP() << "this is the inner run";
    XvfbDisplay xvfb("1600x1000x24");
    ASSERT_TRUE(xvfb.ok()) << xvfb.error().toStdString();
    QByteArray output;
    const int rc = runCommand(QCoreApplication::applicationFilePath(), {"--gtest_filter=ViewerOnXvnc*.*"},
        &output, 300000, {QString(onXvfbFlag) + "=1", "DISPLAY=" + xvfb.display(), "QT_QPA_PLATFORM=xcb"});
    EXPECT_EQ(rc, 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[       OK ] ViewerOnXvnc.")) << output.toStdString();
    EXPECT_FALSE(output.contains("[  SKIPPED ]")) << output.toStdString();
}

// Colours well apart, so that lossy encodings cannot blur one into the other.
const QColor firstColour(230, 30, 30);
const QColor secondColour(30, 200, 60);

bool isColour(QRgb pixel, const QColor& colour)
{
    return std::abs(qRed(pixel) - colour.red()) < 40 && std::abs(qGreen(pixel) - colour.green()) < 40
        && std::abs(qBlue(pixel) - colour.blue()) < 40;
}

class ViewerOnXvnc : public ::testing::Test {
protected:
    virtual const char* innerFlag() const { return onXvfbFlag; }
    void SetUp() override
    {
        if (!qEnvironmentVariableIsSet(innerFlag()))
            GTEST_SKIP() << "runs on its own display";
        store = std::make_unique<MacStore>(listFile.options());
    }

    // A server with two monitors, each painted in its colour.
    void startServer(const QString& password = {}, const QStringList& extraArgs = {})
    {
        xvnc = std::make_unique<XvncServer>(XvncServer::Options {"1920x1080", password, extraArgs});
        ASSERT_TRUE(xvnc->ok()) << xvnc->error().toStdString();
        if (password.isEmpty()) {
            std::string error;
            ASSERT_TRUE(addSecondMonitor(xvnc->port(), &error)) << error;
            paintMonitors();
        }
    }
    void paintMonitors()
    {
        const QString background = QDir(listFile.folder()).filePath("background.png");
        ASSERT_EQ(runCommand("convert",
                      {"-size", "1920x1080", "xc:" + firstColour.name(), "xc:" + secondColour.name(),
                          "+append", background}),
            0);
        xvnc->runOnDisplay(
            "display", {"-window", "root", background}); // sets the root background; its exit code is 1
    }
    // A viewer window as the window manager makes it, for `slot` of a Mac at the server.
    // (On the recording server when `port` is given.)
    void openViewer(int slot, bool withStoredPassword, ConnectionFactory connections = rfbConnectionFactory(),
        uint16_t port = 0, bool viewOnly = false, bool commandForControl = false)
    {
        Mac mac = store->addMac();
        mac.name = "Xvnc";
        mac.address = "127.0.0.1";
        mac.user = "tester";
        mac.screen.port = port ? port : xvnc->port();
        mac.viewOnly = viewOnly;
        mac.commandForControl = commandForControl;
        store->updateMac(mac);
        if (withStoredPassword)
            savePassword(secrets, keychainAccount(mac.user, mac), "unused", {});
        topLevel = showViewer(mac, slot, std::move(connections), window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(topLevel.get()));
    }
    // A shown and activated top-level window holding a viewer (`viewer`) for `slot` of `mac`.
    std::unique_ptr<QWidget> showViewer(const Mac& mac, int slot, ConnectionFactory connections, ViewerWindow*& viewer)
    {
        auto shown = std::make_unique<QWidget>();
        shown->resize(1280, 720);
        shown->move(0, 0);
        auto* layout = new QVBoxLayout(shown.get());
        layout->setContentsMargins(0, 0, 0, 0);
        viewer = new ViewerWindow(
            *store, mac.id, slot, ViewerDependencies {&secrets, &log, std::move(connections)}, shown.get());
        layout->addWidget(viewer);
        shown->show();
        shown->activateWindow();
        return shown;
    }
    ViewerSession* session() const { return window->content()->session(); }
    ViewerView* view() const { return topLevel->findChild<ViewerView*>("viewerPicture"); }
    bool waitForPhase(const Phase& phase, int ms = 20000) const
    {
        return QTest::qWaitFor([&] { return session()->phase() == phase; }, ms);
    }
    // The view's picture shows only `colour` (a few rows and columns sampled across it).
    bool showsOnly(const QColor& colour) const
    {
        const QImage image = view()->grab().toImage();
        const QRect picture
            = fitRect(view()->size(), session()->current()).toAlignedRect().adjusted(3, 3, -3, -3);
        for (int y = picture.top(); y < picture.bottom(); y += 37)
            for (int x = picture.left(); x < picture.right(); x += 41)
                if (!isColour(image.pixel(x, y), colour))
                    return false;
        return true;
    }
    QString artifactPath(const QString& name) const
    {
        const QString folder = qEnvironmentVariable("TIDEWELL_ARTIFACT_DIR", QDir::tempPath());
        QDir().mkpath(folder);
        return QDir(folder).filePath(name);
    }

    TemporaryListFile listFile;
    std::unique_ptr<MacStore> store;
    FakeSecretStore secrets;
    RecordingSystemLog log;
    std::unique_ptr<XvncServer> xvnc;
    std::unique_ptr<QWidget> topLevel;
    ViewerWindow* window = nullptr;
};

TEST_F(ViewerOnXvnc, SlotOneShowsTheSecondMonitorFollowsUnplugAndReplugAndClicksLandThere)
{
    startServer();
    openViewer(1, true);
    ASSERT_TRUE(waitForPhase(Phase::live())) << log.messages().join("\n").toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view()->hasPicture() && showsOnly(secondColour); }, 20000))
        << view()->hasPicture() << " " << view()->grab().save(artifactPath("viewer-xvnc-failed.png"));

    // What a user sees: the whole Xvfb screen, saved for people to look at.
    QTest::qWait(300); // let the window system show the last paint
    const QString shot = artifactPath("viewer-xvnc-slot1.png");
    ASSERT_EQ(runCommand("import", {"-window", "root", shot}), 0);
    const QImage screen(shot);
    ASSERT_FALSE(screen.isNull());
    const QRect shown(view()->mapToGlobal(QPoint(0, 0)), view()->size());
    EXPECT_TRUE(isColour(screen.pixel(shown.center()), secondColour))
        << QColor(screen.pixel(shown.center())).name().toStdString() << " at " << shown.center().x() << ","
        << shown.center().y();
    for (int x = shown.left() + 1; x < shown.right(); x += 5)
        ASSERT_FALSE(isColour(screen.pixel(x, shown.center().y()), firstColour))
            << "first monitor at x " << x;

    // A click in the middle of the picture lands in the middle of the second monitor.
    QTest::mouseClick(view(), Qt::LeftButton, {}, QRect(QPoint(0, 0), view()->size()).center());
    QByteArray location;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            runCommand("xdotool", {"getmouselocation"}, &location, 10000, {"DISPLAY=" + xvnc->display()});
            return location.startsWith("x:") && !location.startsWith("x:960 ");
        },
        10000))
        << location.toStdString();
    const QRegularExpressionMatch where
        = QRegularExpression("x:(\\d+) y:(\\d+)").match(QString::fromLatin1(location));
    ASSERT_TRUE(where.hasMatch()) << location.toStdString();
    EXPECT_GE(where.captured(1).toInt(), 1920 + 900);
    EXPECT_LE(where.captured(1).toInt(), 1920 + 1020);
    EXPECT_NEAR(where.captured(2).toInt(), 540, 60);

    // Unplugged: waiting, never the first monitor in its place.
    ASSERT_EQ(xvnc->runOnDisplay("xrandr", {"--output", "VNC-1", "--off"}), 0);
    ASSERT_TRUE(waitForPhase(Phase::waitingForScreen())) << log.messages().join("\n").toStdString();
    auto* waiting = topLevel->findChild<QLabel*>("waitingText");
    ASSERT_NE(waiting, nullptr);
    EXPECT_TRUE(waiting->isVisible());
    EXPECT_EQ(waiting->text(), QString::fromUtf8("Waiting for screen 2…"));
    EXPECT_FALSE(view()->hasPicture());
    const QRect waitingArea(waiting->mapTo(topLevel.get(), QPoint(0, 0)), waiting->size());
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return lightnessRangeIn(topLevel->grab().toImage(), waitingArea) >= 80; }, 5000))
        << "the waiting notice is not drawn " << topLevel->grab().save(artifactPath("viewer-xvnc-waiting.png"));

    // Plugged back in (with a new id, at the same place): shown again.
    ASSERT_EQ(
        xvnc->runOnDisplay("xrandr", {"--output", "VNC-1", "--mode", "1920x1080", "--pos", "1920x0"}), 0);
    const bool back = waitForPhase(Phase::live());
    if (!back) {
        std::string layout;
        for (const rfb::ScreenInfo& s : session()->connection()->framebuffer()->screens())
            layout += std::to_string(s.id) + "@" + std::to_string(s.x) + " ";
        FAIL() << "library layout now: " << layout << "\n" << log.messages().join("\n").toStdString();
    }
    paintMonitors();
    EXPECT_TRUE(QTest::qWaitFor([&] { return view()->hasPicture() && showsOnly(secondColour); }, 20000));
    EXPECT_FALSE(waiting->isVisible());

    // Swapped with the first monitor: the pinned one is followed to x 0.
    const uint32_t pinnedID = session()->current()->id;
    ASSERT_EQ(xvnc->runOnDisplay(
                  "xrandr", {"--output", "VNC-1", "--pos", "0x0", "--output", "VNC-0", "--pos", "1920x0"}),
        0);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const std::optional<ScreenRect> current = session()->current();
            return current && current->id == pinnedID && current->x == 0
                && session()->phase() == Phase::live();
        },
        20000))
        << log.messages().join("\n").toStdString();

    const QStringList messages = log.messages();
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages.contains(
        QRegularExpression("^framebuffer 1920x1080 schermi=\\d+@0,0 1920x1080 scelto=nessuno$")))
        << messages.join("\n").toStdString();
    EXPECT_TRUE(messages.last().startsWith("framebuffer 3840x1080 schermi="))
        << messages.join("\n").toStdString();
}

TEST_F(ViewerOnXvnc, AfterTheLayoutGrewTheGoneMonitorIsWaitedForNotReplacedByTheNextOne)
{
    xvnc = std::make_unique<XvncServer>(XvncServer::Options {"1920x1080", {}, {}});
    ASSERT_TRUE(xvnc->ok()) << xvnc->error().toStdString();
    std::string error;
    ASSERT_TRUE(addMonitors(xvnc->port(), 3, &error)) << error;
    ASSERT_EQ(xvnc->runOnDisplay("xrandr", {"--output", "VNC-2", "--off"}), 0);
    openViewer(1, true); // locks onto VNC-1 with two monitors
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return session()->phase() == Phase::live() && session()->current()->x == 1920; }, 20000))
        << log.messages().join("\n").toStdString();
    const uint32_t pinnedID = session()->current()->id;

    // A third monitor comes, then the pinned one goes: the third now stands second in monitor order.
    ASSERT_EQ(
        xvnc->runOnDisplay("xrandr", {"--output", "VNC-2", "--mode", "1920x1080", "--pos", "3840x0"}), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.messages().last().contains("@3840,0"); }, 20000))
        << log.messages().join("\n").toStdString();
    EXPECT_EQ(session()->current()->id, pinnedID);
    ASSERT_EQ(xvnc->runOnDisplay("xrandr", {"--output", "VNC-1", "--off"}), 0);
    EXPECT_TRUE(waitForPhase(Phase::waitingForScreen())) << log.messages().join("\n").toStdString();
    EXPECT_FALSE(session()->current());
    EXPECT_TRUE(log.messages().last().endsWith("scelto=nessuno")) << log.messages().join("\n").toStdString();
}

// Connections that check a quiet server sooner than the viewer's own, so the test need not wait long.
ConnectionFactory quickChecks()
{
    return [](rfb::ConnectionSettings settings) {
        settings.quietBeforeCheckMs = 300;
        settings.answerWaitMs = 700;
        return rfbConnectionFactory()(settings);
    };
}

// Continues a stopped server whatever the test's outcome.
struct Continued {
    pid_t pid;
    ~Continued() { ::kill(pid, SIGCONT); }
};

TEST_F(ViewerOnXvnc, AServerThatStopsAnsweringIsSaidAndTheWindowWaitsAndRecovers)
{
    startServer();
    openViewer(0, true, quickChecks());
    ASSERT_TRUE(waitForPhase(Phase::live())) << log.messages().join("\n").toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view()->hasPicture() && showsOnly(firstColour); }, 20000));
    // The notice is built when it is first said.
    const auto stalledShown = [&] {
        auto* stalled = topLevel->findChild<QWidget*>("stalledNotice");
        return stalled && stalled->isVisible();
    };
    EXPECT_FALSE(stalledShown()); // a still screen sends nothing, and that is no stall

    ASSERT_EQ(::kill(xvnc->pid(), SIGSTOP), 0);
    Continued continued {xvnc->pid()};
    ASSERT_TRUE(QTest::qWaitFor(stalledShown, 20000));
    EXPECT_EQ(topLevel->findChild<QLabel*>("stalledText")->text(),
        QString::fromUtf8("The computer stopped answering\u2026"));
    EXPECT_EQ(session()->phase(), Phase::live());
    EXPECT_TRUE(showsOnly(firstColour)); // the last picture stays

    ASSERT_EQ(::kill(xvnc->pid(), SIGCONT), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !stalledShown(); }, 20000));
    EXPECT_EQ(session()->phase(), Phase::live());
    // And it goes on: a change on the remote screen arrives.
    const QColor blue(40, 70, 200);
    ASSERT_EQ(xvnc->runOnDisplay("xsetroot", {"-solid", blue.name()}), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return showsOnly(blue); }, 20000))
        << view()->grab().save(artifactPath("viewer-xvnc-after-stall.png"));
}

TEST_F(ViewerOnXvnc, ReconnectAfterTheServerEndedTheSessionShowsThePictureAgain)
{
    startServer();
    openViewer(1, true);
    ASSERT_TRUE(waitForPhase(Phase::live())) << log.messages().join("\n").toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view()->hasPicture() && showsOnly(secondColour); }, 20000));
    ASSERT_EQ(xvnc->runOnDisplay("vncconfig", {"-disconnect"}), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return session()->phase().kind() == Phase::Kind::closed; }, 20000));
    auto* reconnect = topLevel->findChild<QPushButton*>("closedReconnect");
    ASSERT_TRUE(reconnect && reconnect->isVisible());
    QTest::mouseClick(reconnect, Qt::LeftButton);
    EXPECT_TRUE(waitForPhase(Phase::live())) << log.messages().join("\n").toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return view()->hasPicture() && showsOnly(secondColour); }, 20000))
        << view()->grab().save(artifactPath("viewer-xvnc-reconnected.png"));
}

TEST_F(ViewerOnXvnc, SlotZeroShowsOnlyTheFirstMonitor)
{
    startServer();
    openViewer(0, true);
    ASSERT_TRUE(waitForPhase(Phase::live())) << log.messages().join("\n").toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return view()->hasPicture() && showsOnly(firstColour); }, 20000))
        << log.messages().join("\n").toStdString();
}

TEST_F(ViewerOnXvnc, TheWholeDesktopShowsBothMonitorsSideBySide)
{
    startServer();
    openViewer(ViewerSession::wholeDesktopSlot, true);
    ASSERT_TRUE(waitForPhase(Phase::live())) << log.messages().join("\n").toStdString();
    // 3840 × 1080 letter-boxed: the first monitor on the left half, the second on the right.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const QImage image = view()->grab().toImage();
            const int middle = image.height() / 2;
            return isColour(image.pixel(320, middle), firstColour) && isColour(image.pixel(960, middle), secondColour)
                && image.pixel(640, 20) == qRgb(0, 0, 0);
        },
        20000))
        << view()->grab().save(artifactPath("viewer-xvnc-whole-failed.png"));
    EXPECT_EQ(session()->current(), (ScreenRect {0, 0, 0, 3840, 1080}));
}

TEST_F(ViewerOnXvnc, TheRemotePointersShapeBecomesTheCursorOverThePictureScaledWithIt)
{
    startServer();
    openViewer(1, true);
    ASSERT_TRUE(waitForPhase(Phase::live())) << log.messages().join("\n").toStdString();
    const struct {
        const char* name;
        bool taller; // than wide
    } shapes[] = {{"xterm", true}, {"sb_h_double_arrow", false}};
    const auto moveTo = [&](QPointF at) {
        QMouseEvent move(QEvent::MouseMove, at, view()->mapToGlobal(at), Qt::NoButton, Qt::NoButton, {});
        QApplication::sendEvent(view(), &move);
    };
    for (const auto& shape : shapes) {
        SCOPED_TRACE(shape.name);
        moveTo({10, 10}); // the remote pointer on the pinned monitor, where its shape shows
        ASSERT_EQ(xvnc->runOnDisplay("xsetroot", {"-cursor_name", shape.name}), 0);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const std::shared_ptr<const rfb::Cursor> cursor = session()->cursor();
                return cursor && cursor->width > 0 && (cursor->height > cursor->width) == shape.taller;
            },
            20000))
            << (session()->cursor() ? std::to_string(session()->cursor()->width) + "x"
                        + std::to_string(session()->cursor()->height)
                                    : std::string("no cursor"));
        const rfb::Cursor remote = *session()->cursor();
        moveTo(QRectF(QPointF(0, 0), view()->size()).center());
        ASSERT_EQ(view()->cursor().shape(), Qt::BitmapCursor);
        const double scale = fitRect(view()->size(), session()->current()).width() / 1920;
        const QPixmap local = view()->cursor().pixmap();
        EXPECT_NEAR(local.width(), remote.width * scale * local.devicePixelRatio(), 1);
        EXPECT_NEAR(local.height(), remote.height * scale * local.devicePixelRatio(), 1);
        EXPECT_NEAR(view()->cursor().hotSpot().x(), remote.hotX * scale, 1);
        EXPECT_NEAR(view()->cursor().hotSpot().y(), remote.hotY * scale, 1);
        EXPECT_GE(lightnessRangeIn(local.toImage(), local.rect()), 80) << "no shape drawn";
    }
}

TEST_F(ViewerOnXvnc, AWrongPasswordBringsTheFormBackWithTheRejectionLine)
{
    startServer("secret123456");
    openViewer(0, false);
    auto* password = topLevel->findChild<QLineEdit*>("signInPassword");
    auto* connect = topLevel->findChild<QPushButton*>("signInConnect");
    ASSERT_TRUE(password && connect);

    password->setText("wrong-one");
    QTest::mouseClick(connect, Qt::LeftButton);
    // Xvnc gives a reason of its own, which the line quotes as the computer's.
    const QString expected = QString::fromUtf8(
        "The user name or password was not accepted. The computer said \u201CAuthentication failure\u201D.");
    ASSERT_TRUE(waitForPhase(Phase::needsPassword(true, expected))) << session()->phase().message().value_or("").toStdString();
    auto* rejected = topLevel->findChild<QLabel*>("signInRejected");
    EXPECT_TRUE(rejected->isVisible());
    EXPECT_EQ(rejected->text(), expected);
    EXPECT_TRUE(password->text().isEmpty());

    password->setText("secret123456");
    QTest::keyClick(password, Qt::Key_Return);
    EXPECT_TRUE(waitForPhase(Phase::live()));
}


// What a clipboard tool prints; the event loop runs meanwhile, since the owner may be this process.
QString clipboardReadBy(const QString& program, const QStringList& args,
    const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
{
    QProcess reader;
    reader.setProcessEnvironment(env);
    reader.start(program, args);
    const bool finished = QTest::qWaitFor([&] { return reader.state() == QProcess::NotRunning; }, 5000);
    if (!finished) {
        reader.kill();
        reader.waitForFinished();
        return {};
    }
    return QString::fromUtf8(reader.readAllStandardOutput());
}

// xclip on an X display: on Xvnc's it is an application on the remote Mac, on our Xvfb one an
// application on this desktop.
class Xclip {
public:
    // Owns the display's clipboard with `text` until another client takes it or the object goes.
    Xclip(const QString& display, const QString& text)
    {
        m_owner.setProcessEnvironment(environmentFor(display));
        m_owner.start("xclip", {"-quiet", "-selection", "clipboard", "-i"});
        m_owner.write(text.toUtf8());
        m_owner.closeWriteChannel();
    }
    ~Xclip()
    {
        m_owner.kill(); // by its own process id
        m_owner.waitForFinished();
    }
    bool started() { return m_owner.waitForStarted(); }

    // The display's clipboard text.
    static QString read(const QString& display)
    {
        return clipboardReadBy("xclip", {"-o", "-selection", "clipboard"}, environmentFor(display));
    }

private:
    static QProcessEnvironment environmentFor(const QString& display)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", display);
        return env;
    }

    QProcess m_owner;
};

TEST_F(ViewerOnXvnc, ClipboardTextCrossesBothWaysInFullUnicode)
{
    startServer();
    openViewer(0, true);
    ASSERT_TRUE(waitForPhase(Phase::live())) << log.messages().join("\n").toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return topLevel->isActiveWindow(); }, 5000));
    const QString localDisplay = qEnvironmentVariable("DISPLAY");

    // Copied on the Mac: this desktop's clipboard has it, for any application here.
    const QString remoteText = QString::fromUtf8("Gr\u00FC\u00DFe vom Mac \u2713\nzweite Zeile");
    Xclip remote(xvnc->display(), remoteText);
    ASSERT_TRUE(remote.started());
    EXPECT_TRUE(QTest::qWaitFor([&] { return Xclip::read(localDisplay) == remoteText; }, 20000))
        << Xclip::read(localDisplay).toStdString();

    // Copied here while the viewer is active: the Mac's clipboard has it.
    const QString localText = QString::fromUtf8("\u00C9t\u00E9 ici \u2603 \u65E5\u672C");
    Xclip local(localDisplay, localText);
    ASSERT_TRUE(local.started());
    EXPECT_TRUE(QTest::qWaitFor([&] { return Xclip::read(xvnc->display()) == localText; }, 20000))
        << Xclip::read(xvnc->display()).toStdString();

    // And again: every message is a zlib stream of its own, which TigerVNC takes as well.
    const QString again = QString::fromUtf8("noch einmal ä");
    Xclip second(localDisplay, again);
    ASSERT_TRUE(second.started());
    EXPECT_TRUE(QTest::qWaitFor([&] { return Xclip::read(xvnc->display()) == again; }, 20000))
        << Xclip::read(xvnc->display()).toStdString();
    EXPECT_EQ(session()->phase(), Phase::live());
}

// libvncserver servers say how much text they take (1 MiB); Xvnc says nothing and drops what is over
// its MaxCutText by itself, so this runs against the recording libvncserver server.
TEST_F(ViewerOnXvnc, TextOverTheServersClipboardLimitIsSaidOnceAndSmallerTextStillGoes)
{
    RecordingVncServer server;
    ASSERT_TRUE(server.ok()) << server.error().toStdString();
    openViewer(0, true, rfbConnectionFactory(), server.port());
    ASSERT_TRUE(waitForPhase(Phase::live())) << log.messages().join("\n").toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return topLevel->isActiveWindow(); }, 5000));
    const QString localDisplay = qEnvironmentVariable("DISPLAY");
    QSignalSpy said(session(), &ViewerSession::clipboardTooLarge);
    QWidget* notice = nullptr; // built when it is first said
    {
        Xclip large(localDisplay, QString(1200 * 1024, 'x'));
        ASSERT_TRUE(large.started());
        ASSERT_TRUE(QTest::qWaitFor([&] {
            notice = topLevel->findChild<QWidget*>("clipboardTooLargeNotice");
            return notice && notice->isVisible();
        }, 20000));
    }
    EXPECT_EQ(topLevel->findChild<QLabel*>("clipboardTooLargeText")->text(),
        "The copied text is larger than Xvnc can take (" + QLocale().formattedDataSize(1 << 20)
            + "), so it was not sent.");
    notice->hide();
    {
        Xclip larger(localDisplay, QString(1300 * 1024, 'y'));
        ASSERT_TRUE(larger.started());
        ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::clipboard()->text().startsWith('y'); }, 20000));
    }
    // Text that fits still goes, after the second large one, which was not said again.
    Xclip fits(localDisplay, "fits");
    ASSERT_TRUE(fits.started());
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.receivedClipboard().contains(QString("fits") + QChar(0)); }, 20000))
        << server.lines().join('\n').left(2000).toStdString();
    EXPECT_EQ(said.count(), 1);
    EXPECT_FALSE(notice->isVisible());
    EXPECT_EQ(server.receivedClipboard().filter(QRegularExpression("^[xy]")).size(), 0);
}

// Makes `window` the active window, as a click on it would.
bool activate(QWidget* window)
{
    window->activateWindow();
    return QTest::qWaitFor([&] { return window->isActiveWindow(); }, 5000);
}

// The texts this desktop's clipboard has held, in order, as its applications see them.
struct ClipboardHistory {
    ClipboardHistory()
    {
        QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, &context,
            [this] { texts << QGuiApplication::clipboard()->text(); });
    }
    QObject context;
    QStringList texts;
};

TEST_F(ViewerOnXvnc, TheMacsTextWaitsWhileAnotherWindowIsActiveAndOnlyTheLatestLands)
{
    RecordingVncServer server;
    ASSERT_TRUE(server.ok()) << server.error().toStdString();
    openViewer(0, true, rfbConnectionFactory(), server.port());
    ASSERT_TRUE(waitForPhase(Phase::live())) << log.messages().join("\n").toStdString();
    const QString localDisplay = qEnvironmentVariable("DISPLAY");
    QWidget elsewhere;
    elsewhere.show();
    ASSERT_TRUE(activate(&elsewhere));
    QSignalSpy fromTheMac(session(), &ViewerSession::remoteClipboardChanged);
    // Texts that come faster than the window takes them reach it as the newest only.
    const auto cameLast = [&](const QString& text) {
        return QTest::qWaitFor(
            [&] { return !fromTheMac.isEmpty() && fromTheMac.last().at(0).toString() == text; }, 20000);
    };
    ClipboardHistory history;

    Xclip copied(localDisplay, "copied here");
    ASSERT_TRUE(copied.started());
    ASSERT_TRUE(QTest::qWaitFor([&] { return history.texts.contains("copied here"); }, 20000));
    server.sendClipboard("first from the Mac");
    server.sendClipboard("second from the Mac");
    ASSERT_TRUE(cameLast("second from the Mac"));
    EXPECT_EQ(Xclip::read(localDisplay), "copied here");

    ASSERT_TRUE(activate(topLevel.get()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Xclip::read(localDisplay) == "second from the Mac"; }, 20000))
        << Xclip::read(localDisplay).toStdString();
    EXPECT_FALSE(history.texts.contains("first from the Mac")) << history.texts.join(" | ").toStdString();

    // While the viewer is active the Mac's text lands at once.
    server.sendClipboard("while active");
    EXPECT_TRUE(QTest::qWaitFor([&] { return Xclip::read(localDisplay) == "while active"; }, 20000))
        << Xclip::read(localDisplay).toStdString();

    // Copied here after the Mac's text came, the newer copy is kept, and the Mac gets it.
    ASSERT_TRUE(activate(&elsewhere));
    server.sendClipboard("older from the Mac");
    ASSERT_TRUE(cameLast("older from the Mac"));
    Xclip newer(localDisplay, "newer here");
    ASSERT_TRUE(newer.started());
    ASSERT_TRUE(QTest::qWaitFor([&] { return history.texts.contains("newer here"); }, 20000));
    ASSERT_TRUE(activate(topLevel.get()));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return server.receivedClipboard().contains(QString("newer here") + QChar(0)); }, 20000))
        << server.receivedClipboard().join(" | ").toStdString();
    EXPECT_EQ(Xclip::read(localDisplay), "newer here");
    EXPECT_FALSE(history.texts.contains("older from the Mac")) << history.texts.join(" | ").toStdString();
}

TEST_F(ViewerOnXvnc, OfTwoViewersOnlyTheActiveOnesTextLands)
{
    RecordingVncServer firstServer, secondServer;
    ASSERT_TRUE(firstServer.ok() && secondServer.ok()) << (firstServer.error() + secondServer.error()).toStdString();
    openViewer(0, true, rfbConnectionFactory(), firstServer.port());
    Mac other = store->addMac();
    other.name = "Other";
    other.address = "127.0.0.1";
    other.user = "tester";
    other.screen.port = secondServer.port();
    store->updateMac(other);
    savePassword(secrets, keychainAccount(other.user, other), "unused", {});
    ViewerWindow* otherViewer = nullptr;
    const std::unique_ptr<QWidget> otherWindow = showViewer(other, 0, rfbConnectionFactory(), otherViewer);
    ViewerSession* otherSession = otherViewer->content()->session();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return session()->phase() == Phase::live() && otherSession->phase() == Phase::live(); }, 20000))
        << log.messages().join("\n").toStdString();
    const QString localDisplay = qEnvironmentVariable("DISPLAY");
    QSignalSpy fromTheOtherMac(otherSession, &ViewerSession::remoteClipboardChanged);

    ASSERT_TRUE(activate(topLevel.get()));
    firstServer.sendClipboard("from the first Mac");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Xclip::read(localDisplay) == "from the first Mac"; }, 20000));
    secondServer.sendClipboard("from the other Mac");
    ASSERT_TRUE(QTest::qWaitFor([&] { return fromTheOtherMac.count() == 1; }, 20000));
    EXPECT_EQ(Xclip::read(localDisplay), "from the first Mac");

    ASSERT_TRUE(activate(otherWindow.get()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Xclip::read(localDisplay) == "from the other Mac"; }, 20000))
        << Xclip::read(localDisplay).toStdString();
    // Neither Mac was sent the other's text back as if it had been copied here.
    EXPECT_TRUE(firstServer.receivedClipboard().filter("other Mac").isEmpty());
    EXPECT_TRUE(secondServer.receivedClipboard().filter("first Mac").isEmpty());
}

// On Wayland the compositor hands the selection only to the program with the keyboard, and hands it
// again each time that program gets the keyboard back. The other window is another program's (this
// binary again), as on a desktop.
TEST(ViewerEndToEnd, RunsInAHeadlessSway)
{
    if (isInnerRun())
        GTEST_SKIP() << "this is the inner run";
    const QString missing = missingPrograms({"sway", "swaymsg", "wtype", "wl-copy", "wl-paste"});
    if (!missing.isEmpty())
        GTEST_SKIP() << "sway is not installed (missing: " << missing.toStdString() << ")";
    ProgramHome home;
    TestProcess sway;
    ASSERT_TRUE(startHeadlessSway(sway, home)) << sway.output().toStdString();
    const QDir runtime(home.filePath("runtime"));
    // sway's, then the display's, by name
    const QStringList sockets = runtime.entryList({"sway-ipc.*.sock", "wayland-?"}, QDir::System);
    QByteArray output;
    // Qt's Wayland client leaves its protocol objects, clipboard sources and activation requests to the
    // process's end, so in the sanitizer build the run on sway does not look for leaks (the X11 run does).
    const QString leakOptions = qEnvironmentVariable("ASAN_OPTIONS") + ":detect_leaks=0";
    const int rc = runCommand(QCoreApplication::applicationFilePath(), {"--gtest_filter=ViewerOnSway.*"}, &output,
        300000,
        home.environment()
            + QStringList {QString(onSwayFlag) + "=1", "SWAYSOCK=" + runtime.filePath(sockets[0]),
                "WAYLAND_DISPLAY=" + sockets[1], "XDG_SESSION_TYPE=wayland", "QT_QPA_PLATFORM=wayland", "DISPLAY=",
                "ASAN_OPTIONS=" + leakOptions});
    EXPECT_EQ(rc, 0) << output.toStdString() << sway.output().toStdString();
    EXPECT_TRUE(output.contains("[       OK ] ViewerOnSway.")) << output.toStdString();
    EXPECT_FALSE(output.contains("[  SKIPPED ]")) << output.toStdString();
}

// The other program's window of the sway run, shown until the run stops it.
TEST(ViewerEndToEnd, OtherWaylandWindow)
{
    if (!qEnvironmentVariableIsSet(otherWindowFlag))
        GTEST_SKIP() << "shown for the sway run only";
    QWidget other;
    other.setWindowTitle(qEnvironmentVariable(otherWindowFlag));
    other.show();
    QEventLoop().exec();
}

class ViewerOnSway : public ViewerOnXvnc {
protected:
    const char* innerFlag() const override { return onSwayFlag; }

    // Gives the keyboard to the window titled `title` (which may be still to come), as switching windows
    // by the keyboard would.
    static bool focus(const QString& title)
    {
        return QTest::qWaitFor(
            [&] { return runCommand("swaymsg", {"[title=\"^" + title + "$\"] focus"}, nullptr, 10000) == 0; }, 20000);
    }
    // Types a key in this program's focused window. The first key of a new virtual keyboard can come
    // before its keymap: sent again until a key reaches the window.
    static bool typeKey()
    {
        struct : QObject {
            bool eventFilter(QObject*, QEvent* event) override
            {
                reached = reached || event->type() == QEvent::KeyRelease;
                return false;
            }
            bool reached = false;
        } keys;
        qApp->installEventFilter(&keys);
        for (int attempt = 0; attempt < 5 && !keys.reached; ++attempt) {
            runCommand("wtype", {"-k", "a"}, nullptr, 10000);
            (void)QTest::qWaitFor([&] { return keys.reached; }, 3000);
        }
        return keys.reached;
    }
    static QString paste() { return clipboardReadBy("wl-paste", {"--no-newline"}); }
    // Copies `text` here, as another program; it owns the clipboard until another takes it or it stops.
    static bool copy(TestProcess& owner, const QString& text)
    {
        return owner.start("wl-copy", {"--foreground", text})
            && QTest::qWaitFor([&] { return paste() == text; }, 20000);
    }
};

TEST_F(ViewerOnSway, TheMacsTextThatWaitedLandsWhenTheViewerGetsTheKeyboardUnlessCopiedHereMeanwhile)
{
    RecordingVncServer server;
    ASSERT_TRUE(server.ok()) << server.error().toStdString();
    openViewer(0, true, rfbConnectionFactory(), server.port());
    topLevel->setWindowTitle("Viewer");
    ASSERT_TRUE(waitForPhase(Phase::live())) << log.messages().join("\n").toStdString();
    TestProcess copiedFirst, copiedMeanwhile, other, keyboard;
    // A keyboard for the seat, the whole time: sway has none of its own here.
    ASSERT_TRUE(keyboard.start("wtype", {"-s", "3600000", "-k", "Shift_L"}));
    ASSERT_TRUE(focus("Viewer"));
    ASSERT_TRUE(copy(copiedFirst, "copied here"));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return server.receivedClipboard().contains(QString("copied here") + QChar(0)); }, 20000));
    // Worked in before going elsewhere: Qt sets the clipboard with the serial of the window's latest
    // input, and the compositor refuses one older than the selection it would replace.
    ASSERT_TRUE(typeKey());
    ASSERT_TRUE(other.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=ViewerEndToEnd.OtherWaylandWindow"},
        {QString(otherWindowFlag) + "=Elsewhere"}));
    ASSERT_TRUE(focus("Elsewhere"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !topLevel->isActiveWindow(); }, 20000));
    QSignalSpy fromTheMac(session(), &ViewerSession::remoteClipboardChanged);

    server.sendClipboard("from the Mac");
    ASSERT_TRUE(QTest::qWaitFor([&] { return fromTheMac.count() == 1; }, 20000));
    EXPECT_EQ(paste(), "copied here");
    ASSERT_TRUE(focus("Viewer"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return paste() == "from the Mac"; }, 20000)) << paste().toStdString();
    EXPECT_EQ(server.receivedClipboard().count(QString("copied here") + QChar(0)), 1);

    // Copied here after the Mac's text came: the copy is kept, and the Mac gets it.
    ASSERT_TRUE(focus("Elsewhere"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !topLevel->isActiveWindow(); }, 20000));
    server.sendClipboard("older from the Mac");
    ASSERT_TRUE(QTest::qWaitFor([&] { return fromTheMac.count() == 2; }, 20000));
    ASSERT_TRUE(copy(copiedMeanwhile, "newer here"));
    ASSERT_TRUE(focus("Viewer"));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return server.receivedClipboard().contains(QString("newer here") + QChar(0)); }, 20000))
        << server.receivedClipboard().join(" | ").toStdString();
    EXPECT_EQ(paste(), "newer here");

    // Back by the keyboard, no input in the viewer since another program copied: the compositor refuses
    // the text at the switch, and takes it with the first key in the viewer.
    ASSERT_TRUE(focus("Elsewhere"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !topLevel->isActiveWindow(); }, 20000));
    server.sendClipboard("latest from the Mac");
    ASSERT_TRUE(QTest::qWaitFor([&] { return fromTheMac.count() == 3; }, 20000));
    ASSERT_TRUE(focus("Viewer"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return topLevel->isActiveWindow(); }, 20000));
    ASSERT_TRUE(typeKey());
    EXPECT_TRUE(QTest::qWaitFor([&] { return paste() == "latest from the Mac"; }, 20000)) << paste().toStdString();
}

// Whether another X client on the display could take the keyboard now (it is given back at once).
bool keyboardIsFree(const QString& display)
{
    xcb_connection_t* connection = xcb_connect(display.toLocal8Bit().constData(), nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return false;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_grab_keyboard_reply_t* reply = xcb_grab_keyboard_reply(connection,
        xcb_grab_keyboard(connection, 0, root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC), nullptr);
    const bool granted = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
    std::free(reply);
    xcb_ungrab_keyboard(connection, XCB_CURRENT_TIME);
    xcb_disconnect(connection);
    return granted;
}

TEST_F(ViewerOnXvnc, FullScreenTakesTheWholeKeyboardForTheMacAndF11StillLeaves)
{
    RecordingVncServer server(1920, 1080);
    ASSERT_TRUE(server.ok()) << server.error().toStdString();
    openViewer(0, true, rfbConnectionFactory(), server.port());
    ASSERT_TRUE(waitForPhase(Phase::live())) << log.messages().join("\n").toStdString();
    const QString localDisplay = qEnvironmentVariable("DISPLAY");
    ASSERT_TRUE(keyboardIsFree(localDisplay));

    const auto typeHere = [&](const QString& keys) {
        return runCommand("xdotool", {"key", keys}, nullptr, 10000, {"DISPLAY=" + localDisplay});
    };
    ASSERT_EQ(typeHere("F11"), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return topLevel->isFullScreen(); }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !keyboardIsFree(localDisplay); }, 10000))
        << "the local desktop could still take the keys";

    // What a desktop would take for itself goes to the Mac.
    ASSERT_EQ(typeHere("alt+Tab"), 0);
    ASSERT_EQ(typeHere("ctrl+alt+Right"), 0);
    for (const char* line : {"key down 0xffe9", "key down 0xff09", "key down 0xffe3", "key down 0xff53"})
        EXPECT_TRUE(server.waitForLine(QRegularExpression(QString("^") + line + "$"))) << line;

    ASSERT_EQ(typeHere("F11"), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !topLevel->isFullScreen(); }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return keyboardIsFree(localDisplay); }, 10000));
    EXPECT_TRUE(server.lines().filter(QRegularExpression("^key (down|up) 0xffc8$")).isEmpty()) << "F11 was sent";
}

TEST_F(ViewerOnXvnc, TheViewMenuSendsTheMacsOwnKeysAndDisconnectsAndReconnects)
{
    RecordingVncServer server(1280, 720);
    ASSERT_TRUE(server.ok()) << server.error().toStdString();
    openViewer(0, true, rfbConnectionFactory(), server.port());
    ASSERT_TRUE(waitForPhase(Phase::live())) << log.messages().join("\n").toStdString();
    const auto action = [&](const char* name) { return topLevel->findChild<QAction*>(name); };
    // Super is Command on servers other than Apple's, Alt is Option.
    const struct {
        const char* action;
        QStringList keys;
    } cases[] = {
        {"sendCommandTab", {"down 0xffeb", "down 0xff09", "up 0xff09", "up 0xffeb"}},
        {"sendCommandSpace", {"down 0xffeb", "down 0x20", "up 0x20", "up 0xffeb"}},
        {"sendForceQuit", {"down 0xffeb", "down 0xffe9", "down 0xff1b", "up 0xff1b", "up 0xffe9", "up 0xffeb"}},
        {"sendControlUp", {"down 0xffe3", "down 0xff52", "up 0xff52", "up 0xffe3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        const qsizetype before = server.lines().size();
        ASSERT_NE(action(c.action), nullptr);
        EXPECT_TRUE(topLevel->findChild<QMenu*>("sendKeysMenu")->menuAction()->isEnabled());
        action(c.action)->trigger();
        QStringList expected;
        for (const QString& key : c.keys)
            expected << "key " + key;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return server.lines().mid(before).filter(QRegularExpression("^key ")) == expected; }, 10000))
            << server.lines().mid(before).join("\n").toStdString();
    }

    action("disconnectAction")->trigger();
    EXPECT_EQ(session()->phase(), Phase::closed(std::nullopt));
    EXPECT_TRUE(server.waitForLine(QRegularExpression("^gone$")));
    EXPECT_FALSE(topLevel->findChild<QMenu*>("sendKeysMenu")->menuAction()->isEnabled());
    EXPECT_FALSE(action("disconnectAction")->isEnabled());
    action("reconnectAction")->trigger();
    EXPECT_TRUE(waitForPhase(Phase::live()));
    EXPECT_EQ(server.lines().filter(QRegularExpression("^client$")).size(), 2);
    EXPECT_TRUE(action("refreshScreenAction")->isEnabled());
}

TEST_F(ViewerOnXvnc, ViewOnlySendsTheMacNothingButTheClipboardUntilSwitchedOff)
{
    RecordingVncServer server(1280, 720);
    ASSERT_TRUE(server.ok()) << server.error().toStdString();
    openViewer(0, true, rfbConnectionFactory(), server.port(), /*viewOnly*/ true);
    ASSERT_TRUE(waitForPhase(Phase::live())) << log.messages().join("\n").toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return topLevel->isActiveWindow(); }, 5000));
    auto* viewOnly = topLevel->findChild<QAction*>("viewOnlyAction");
    ASSERT_TRUE(viewOnly && viewOnly->isChecked());
    EXPECT_FALSE(topLevel->findChild<QMenu*>("sendKeysMenu")->menuAction()->isEnabled());

    const QPoint middle = QRect(QPoint(0, 0), view()->size()).center();
    QTest::mouseMove(view(), middle);
    QTest::mouseClick(view(), Qt::LeftButton, {}, middle);
    QTest::keyClick(view(), Qt::Key_A);
    topLevel->findChild<QAction*>("sendCommandTab")->trigger();
    // The clipboard still goes: by the time it arrives, the input before it would have too.
    Xclip local(qEnvironmentVariable("DISPLAY"), "still shared");
    ASSERT_TRUE(local.started());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return server.receivedClipboard().contains(QString("still shared") + QChar(0)); }, 20000));
    EXPECT_TRUE(server.lines().filter(QRegularExpression("^(key|pointer) ")).isEmpty())
        << server.lines().join("\n").toStdString();

    viewOnly->trigger(); // off
    EXPECT_FALSE(session()->isViewOnly());
    QTest::mouseClick(view(), Qt::LeftButton, {}, middle);
    EXPECT_TRUE(server.waitForLine(QRegularExpression("^pointer \\d+ \\d+ 1$")));
}

TEST_F(ViewerOnXvnc, CommandForControlSendsCommandWhereControlIsHeld)
{
    RecordingVncServer server(1280, 720);
    ASSERT_TRUE(server.ok()) << server.error().toStdString();
    for (const bool swapped : {false, true}) {
        SCOPED_TRACE(swapped ? "Command for Control" : "as it is");
        openViewer(0, true, rfbConnectionFactory(), server.port(), false, swapped);
        ASSERT_TRUE(waitForPhase(Phase::live())) << log.messages().join("\n").toStdString();
        const qsizetype before = server.lines().size();
        view()->setFocus();
        QTest::keyClick(view(), Qt::Key_C, Qt::ControlModifier);
        QTest::keyClick(view(), Qt::Key_Tab, Qt::MetaModifier);
        const QString control = "0xffe3", command = "0xffeb";
        const QStringList expected {"key down " + (swapped ? command : control), "key down 0x63", "key up 0x63",
            "key up " + (swapped ? command : control), "key down " + (swapped ? control : command),
            "key down 0xff09", "key up 0xff09", "key up " + (swapped ? control : command)};
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return server.lines().mid(before).filter(QRegularExpression("^key ")) == expected; }, 10000))
            << server.lines().mid(before).join("\n").toStdString();
        topLevel.reset();
    }
}

TEST_F(ViewerOnXvnc, ConnectionInfoNamesTheServerItsWaysAndTheBytesASecond)
{
    startServer();
    openViewer(1, true);
    ASSERT_TRUE(waitForPhase(Phase::live())) << log.messages().join("\n").toStdString();
    topLevel->findChild<QAction*>("connectionInfoAction")->trigger();
    auto* dialog = topLevel->findChild<ConnectionInfoDialog*>("connectionInfoDialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    // The rate needs two samples, a second apart.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->text().contains("/s"); }, 10000)) << dialog->text().toStdString();
    const QStringList lines = dialog->text().split('\n');
    ASSERT_EQ(lines.size(), 6) << dialog->text().toStdString();
    EXPECT_TRUE(lines[0].startsWith("Computer: ") && lines[0].size() > 10) << lines[0].toStdString();
    EXPECT_EQ(lines[1], "Protocol: RFB 3.8");
    EXPECT_EQ(lines[2], "Sign-in: none");
    EXPECT_TRUE(QStringList({"Encoding: Tight", "Encoding: ZRLE", "Encoding: Hextile", "Encoding: CopyRect",
                    "Encoding: Raw"})
                    .contains(lines[3]))
        << lines[3].toStdString();
    EXPECT_EQ(lines[4], QString::fromUtf8("Screen: 1920 \u00D7 1080"));
    EXPECT_TRUE(lines[5].startsWith("Received: ")) << lines[5].toStdString();
    dialog->close();
}

TEST_F(ViewerOnXvnc, ConnectionInfoShowsTheServersDesktopNameOnOneLineInStoredOrder)
{
    startServer({}, {"-desktop", QString::fromUtf16(u"R&D\n\u202Elab\tmini")});
    openViewer(0, true);
    ASSERT_TRUE(waitForPhase(Phase::live())) << log.messages().join("\n").toStdString();
    topLevel->findChild<QAction*>("connectionInfoAction")->trigger();
    auto* dialog = topLevel->findChild<ConnectionInfoDialog*>("connectionInfoDialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->text().split('\n').value(0), "Computer: R&D lab mini") << dialog->text().toStdString();
    dialog->close();
}

// With TigerVNC's default settings every connection that ends before signing in counts against the
// host; five lock it out for a while.
class ViewerOnXvncWithBlacklist : public ViewerOnXvnc {
protected:
    void startGuardedServer()
    {
        XvncServer::Options options;
        options.useBlacklist = true;
        xvnc = std::make_unique<XvncServer>(options);
        ASSERT_TRUE(xvnc->ok()) << xvnc->error().toStdString();
    }
    // Connections that end before signing in, as a port scanner or a careless probe makes them.
    void endUnsignedConnections(int count)
    {
        for (int i = 0; i < count; ++i) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, xvnc->port());
            ASSERT_TRUE(socket.waitForConnected(5000));
            ASSERT_TRUE(socket.waitForReadyRead(5000)); // the server's greeting: it has taken the connection
            socket.disconnectFromHost();
        }
    }
    // Whether a fresh connection gets as far as the framebuffer.
    bool anotherViewerGetsIn()
    {
        rfb::ConnectionSettings settings;
        settings.hostName = "127.0.0.1";
        settings.port = xvnc->port();
        rfb::Connection connection(settings);
        rfbtest::RecordingDelegate delegate;
        connection.setDelegate(&delegate);
        connection.connect();
        const bool in = delegate.waitUntil([&] {
            return delegate.created > 0
                || (!delegate.states.empty() && delegate.states.back().status == rfb::Status::disconnected);
        }) && delegate.created > 0;
        connection.clearDelegate();
        return in;
    }
};

TEST_F(ViewerOnXvncWithBlacklist, TheLockoutIsExplainedInPlainWords)
{
    startGuardedServer();
    endUnsignedConnections(6);
    openViewer(0, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return session()->phase().kind() == Phase::Kind::closed; }, 20000));
    const QString expected = QString::fromUtf8(
        "The computer is turning connections from here away for a while, because too many of them ended "
        "without signing in (it said \u201CToo many security failures\u201D). Wait a minute, then choose Reconnect.");
    EXPECT_EQ(session()->phase().message().value_or(""), expected);
    auto* message = topLevel->findChild<QLabel*>("closedMessage");
    EXPECT_TRUE(message->isVisible());
    EXPECT_EQ(message->text(), expected);
}

TEST_F(ViewerOnXvncWithBlacklist, PollingWhileTheViewerIsLiveLeavesTheScreenPortAlone)
{
    startGuardedServer();
    openViewer(0, true); // signing in clears whatever the server counted so far
    ASSERT_TRUE(waitForPhase(Phase::live())) << log.messages().join("\n").toStdString();
    const Mac mac = store->macs().constFirst();
    const auto accepted = [&] { return xvnc->log().count("Connections: accepted:"); };
    const qsizetype before = accepted();
    for (int pass = 0; pass < 8; ++pass) {
        bool done = false;
        store->refreshAvailability([&] { done = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 20000));
        EXPECT_TRUE(store->availability().value(mac.id).open.contains(Service::screen));
    }
    EXPECT_EQ(accepted(), before) << "the passes reached the server";
    EXPECT_TRUE(anotherViewerGetsIn()) << "the passes locked the host out";

    // Once the window is gone the port is probed again: a server that went away shows.
    topLevel.reset();
    window = nullptr;
    xvnc.reset();
    bool done = false;
    store->refreshAvailability([&] { done = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 20000));
    EXPECT_FALSE(store->availability().value(mac.id).open.contains(Service::screen)) << "not probed";
}

TEST_F(ViewerOnXvncWithBlacklist, ManyProbePassesNeitherReachNorLockOutTheServer)
{
    startGuardedServer();
    Mac mac = store->addMac();
    mac.address = "127.0.0.1";
    mac.screen.port = xvnc->port();
    store->updateMac(mac);
    // Served in order, so the server has logged every earlier connection (its start-up checks) by then.
    ASSERT_TRUE(anotherViewerGetsIn());
    const auto reached = [&] { return xvnc->log().count("Connections: accepted:"); };
    const qsizetype before = reached();
    for (int pass = 0; pass < 60; ++pass) {
        bool done = false;
        store->refreshAvailability([&] { done = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 20000));
        ASSERT_TRUE(store->availability().value(mac.id).open.contains(Service::screen)) << "pass " << pass;
    }
    EXPECT_EQ(reached(), before) << xvnc->log().toStdString();
    EXPECT_TRUE(anotherViewerGetsIn()) << "the passes locked the host out";
}

} // namespace
