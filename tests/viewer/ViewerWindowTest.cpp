// The viewer window's content: title, phase notices, the sign-in form and the Mac leaving the list.
#include "viewer/ViewerWindow.h"

#include "support/PixelChecks.h"
#include "support/QtPrinters.h"
#include "support/TemporaryListFile.h"
#include "support/fakes/FakeSecretStore.h"
#include "support/fakes/RecordingSystemLog.h"
#include "support/fakes/ScriptedConnection.h"
#include "viewer/ConnectionErrorText.h"
#include "viewer/ViewerContent.h"
#include "viewer/PhaseNotices.h"
#include "viewer/ViewerCredentials.h"
#include "viewer/ViewerSession.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

using rfb::Error;
using rfb::Status;

// Builds a real viewer widget in a top-level Qt window, against a scripted server, a fake secret
// store and a recording log, then checks named widgets, painted pixels and what the connection
// recorded. SetUp puts one Mac in the list. A test changes that entry or stores a password before
// open(), because the window takes both when it is built. It then plays the server through
// server.live(). Effects of server events are awaited with qWaitFor, since they show only after
// the event loop has run. The later fixtures add monitor layouts and the clipboard on top of this
// one.
class ViewerWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        store = std::make_unique<MacStore>(listFile.options());
        // This is a copy: the edits below reach the list only through updateMac().
        Mac mac = store->addMac();
        mac.name = "Mac mini";
        mac.address = "mini.local";
        mac.user = "admin";
        store->updateMac(mac);
        // open() looks the Mac up by this id, so a test can replace it beforehand to ask for a Mac
        // that is not in the list.
        macID = mac.id;
    }

    // A top-level window as the window manager makes it, holding the viewer for `slot`.
    ViewerWindow* open(int slot = 1)
    {
        // Calling open() again deletes the previous window together with its viewer, so tests may
        // call it in a loop, but pointers taken from the earlier window are then dangling.
        topLevel = std::make_unique<QWidget>();
        topLevel->setWindowTitle("Tidewell Viewer");
        // The pixel positions in the tests rest on this size. A 1920 × 1080 monitor scaled by 2/3
        // fills it exactly, with its centre at (640, 360).
        topLevel->resize(1280, 720);
        // The top-level window is the Qt parent and deletes the viewer, so callers get a borrowed
        // pointer.
        auto* viewer = new ViewerWindow(
            *store, macID, slot, ViewerDependencies {&secrets, &log, server.factory()}, topLevel.get());
        auto* layout = new QVBoxLayout(topLevel.get());
        // Default layout margins would shrink and shift the picture and so move the pixels under
        // test.
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(viewer);
        topLevel->show();
        // The focus checks need an active window, because hasFocus() is false in an inactive one.
        topLevel->activateWindow();
        // EXPECT rather than ASSERT, here and in openLive(): a fatal assertion returns without a
        // value, which does not compile in a function that returns one.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(topLevel.get()));
        return viewer;
    }
    // Searches the whole tree below the window by object name and gives null when nothing of that
    // type and name is there.
    template <typename T> T* find(const char* name) const { return topLevel->findChild<T*>(name); }
    bool visible(const char* name) const
    {
        // A missing widget counts as not visible, so a check that something is hidden also passes
        // when the name does not exist. isVisible() also needs the ancestors to be shown.
        QWidget* w = find<QWidget>(name);
        return w && w->isVisible();
    }
    // Not to be called once the Mac has been removed, since content() is null from then on.
    ViewerSession* session(ViewerWindow* window) const { return window->content()->session(); }

    // Opens slot 1 with a stored password and shows the second of two monitors, painted green.
    ScriptedConnection* openLive()
    {
        // The key is the service plus user@address as set in SetUp. It has to be there before
        // open(), or the window starts with the sign-in form and makes no connection.
        secrets.items.insert({viewerSecretService, "admin@mini.local"}, "pw");
        ViewerWindow* window = open(1);
        ScriptedConnection* c = server.live();
        c->framebufferPtr = std::make_shared<FakeFramebuffer>(3840, 1080, twoMonitors);
        // One colour per monitor in the order of the layout. Slot 1 counts from zero and is the
        // green one, so a green pixel proves that the right monitor is shown.
        c->framebufferPtr->paint({red, green});
        c->sendLayout();
        c->sendUpdate();
        // Waits for the painted pixel, not just the phase, so callers can compare pixels at once.
        EXPECT_TRUE(QTest::qWaitFor([&] { return onScreen().pixel(640, 360) == green; }, 5000));
        EXPECT_EQ(session(window)->phase(), Phase::live());
        return c;
    }
    // What the window shows now: the offscreen platform's copy of the window's backing store, so only
    // what has really been painted counts.
    QImage onScreen() const { return topLevel->screen()->grabWindow(topLevel->winId()).toImage(); }
    QRect areaOf(const char* name) const
    {
        // Translates the widget's corner into window coordinates, so the rectangle can be used
        // directly on the image from onScreen(). A missing widget gives an empty rectangle.
        QWidget* w = find<QWidget>(name);
        return w ? QRect(w->mapTo(topLevel.get(), QPoint(0, 0)), w->size()) : QRect();
    }
    // Written as opaque ARGB, the form QImage::pixel() returns, so the values compare directly.
    static constexpr QRgb red = 0xFFFF0000;
    static constexpr QRgb green = 0xFF00FF00;
    static constexpr QRgb white = 0xFFFFFFFF;
    // Each entry is id, x, y, width and height. The two monitors lie side by side and make a
    // desktop of 3840 × 1080.
    const std::vector<rfb::ScreenInfo> twoMonitors {{1, 0, 0, 1920, 1080}, {2, 1920, 0, 1920, 1080}};

    TemporaryListFile listFile;
    std::unique_ptr<MacStore> store;
    QUuid macID;
    FakeSecretStore secrets;
    RecordingSystemLog log;
    ScriptedServer server;
    // Declared last so that it is destroyed first: the viewer in it works with the store, the
    // secrets, the log and the server above.
    std::unique_ptr<QWidget> topLevel;
};

TEST_F(ViewerWindowTest, TitleNamesTheMacAndTheScreenWithAnEnDash)
{
    open(1);
    EXPECT_EQ(topLevel->windowTitle(), QString::fromUtf8("Mac mini – Screen 2"));
}

TEST_F(ViewerWindowTest, BlankNameShowsTheHostInTitleAndForm)
{
    Mac mac = store->macs().front();
    // Blank once trimmed, so the title falls back to the address, of which only the part after the
    // @ is shown.
    mac.name = "   ";
    mac.address = "someone@studio.example.lan";
    store->updateMac(mac);
    open(0);
    EXPECT_EQ(topLevel->windowTitle(), QString::fromUtf8("studio.example.lan – Screen 1"));
    EXPECT_EQ(find<QLabel>("signInTitle")->text(), "Sign in to studio.example.lan");
}

// The title the window system is given is one line of the name's characters in stored order.
TEST_F(ViewerWindowTest, TitleAndFormShowTheNameLiterallyOnOneLine)
{
    // In the first case the trailing line break goes with the trimming and the inner one becomes a
    // space. The second holds two bidirectional control characters, U+202E and U+2066, which are
    // dropped.
    const struct {
        QString name;
        QString shown;
    } cases[] = {
        {"Lab\nmini\r\n", "Lab mini"}, // the name is trimmed first
        {QString::fromUtf16(u"\u202Eevil\u2066.exe"), "evil.exe"},
        {"Draft [*] & co", "Draft [*] & co"}, // not the window-modified mark, nor a shortcut
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        Mac mac = store->macs().front();
        mac.name = c.name;
        store->updateMac(mac);
        open(0);
        // Reads the title from the window handle, because the widget's own windowTitle() still
        // holds the raw text in which Qt treats [*] as a placeholder.
        EXPECT_EQ(topLevel->windowHandle()->title(), c.shown + QString::fromUtf8(" – Screen 1"));
        EXPECT_EQ(find<QLabel>("signInTitle")->text(), "Sign in to " + c.shown);
    }
}

TEST_F(ViewerWindowTest, WithoutStoredPasswordTheFormOpensFilledFromTheList)
{
    open();
    EXPECT_TRUE(visible("signInForm"));
    EXPECT_FALSE(visible("signInRejected"));
    EXPECT_FALSE(visible("connectingNotice"));
    EXPECT_EQ(find<QLineEdit>("signInUser")->text(), "admin");
    EXPECT_TRUE(find<QLineEdit>("signInPassword")->text().isEmpty());
    EXPECT_TRUE(find<QCheckBox>("signInRemember")->isChecked());
    EXPECT_EQ(find<QCheckBox>("signInRemember")->text(), "Remember password");
    EXPECT_EQ(find<QWidget>("signInForm")->width(), 300);
    EXPECT_FALSE(find<QPushButton>("signInConnect")->isEnabled());
    // The user name is already filled in from the list, so typing starts at the password.
    EXPECT_TRUE(find<QLineEdit>("signInPassword")->hasFocus());
    // Opening the form alone makes no connection; that waits until it is submitted.
    EXPECT_EQ(server.created, 0);
}

TEST_F(ViewerWindowTest, ConnectIsEnabledOnlyWithBothFieldsFilled)
{
    open();
    auto* user = find<QLineEdit>("signInUser");
    auto* password = find<QLineEdit>("signInPassword");
    auto* connect = find<QPushButton>("signInConnect");
    // The user field already holds "admin", so this fills the second of the two.
    password->setText("pw");
    EXPECT_TRUE(connect->isEnabled());
    user->clear();
    EXPECT_FALSE(connect->isEnabled());
    user->setText(" "); // not trimmed
    EXPECT_TRUE(connect->isEnabled());
}

TEST_F(ViewerWindowTest, ReturnInThePasswordFieldSubmitsEvenWithAnEmptyField)
{
    ViewerWindow* window = open();
    find<QLineEdit>("signInUser")->clear();
    // With both fields empty the Connect button is disabled, yet Return does not go through the
    // button. The session starts connecting with an empty user name.
    QTest::keyClick(find<QLineEdit>("signInPassword"), Qt::Key_Return);
    EXPECT_EQ(session(window)->phase(), Phase::connecting());
    EXPECT_EQ(session(window)->username(), "");
    EXPECT_EQ(server.created, 1);
}

TEST_F(ViewerWindowTest, RejectionBringsTheFormBackWithTheLineAndAnEmptyPassword)
{
    ViewerWindow* window = open();
    find<QLineEdit>("signInUser")->setText("other");
    find<QLineEdit>("signInPassword")->setText("wrong");
    QTest::mouseClick(find<QPushButton>("signInConnect"), Qt::LeftButton);
    EXPECT_TRUE(visible("connectingNotice"));
    EXPECT_FALSE(visible("signInForm"));
    // The password is saved on submitting, before the server has answered, under the typed user
    // name and the address from the list.
    EXPECT_TRUE(secrets.items.contains({viewerSecretService, "other@mini.local"}));

    // An authentication error leads back to the form, whereas other ends of a connection lead to
    // the closed notice.
    server.live()->sendState(Status::disconnected, Error {Error::Kind::authentication, {}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return visible("signInForm"); }, 5000));
    EXPECT_TRUE(visible("signInRejected"));
    EXPECT_EQ(find<QLabel>("signInRejected")->text(), "The user name or password was not accepted.");
    EXPECT_EQ(find<QLineEdit>("signInUser")->text(), "other");
    EXPECT_TRUE(find<QLineEdit>("signInPassword")->text().isEmpty());
    EXPECT_FALSE(find<QPushButton>("signInConnect")->isEnabled());
    // The rejected password is removed from the store again, so the next window does not try it
    // unasked.
    EXPECT_TRUE(secrets.items.isEmpty());
    (void)window;
}

TEST_F(ViewerWindowTest, APasswordTheKeyringCouldNotSaveIsSaidInTheWindowWhileTheConnectionGoesOn)
{
    // Only the saving fails. The typed password still serves this connection, so the notice
    // appears beside the connecting one and does not replace it.
    secrets.failSaves = true;
    open();
    EXPECT_FALSE(visible("passwordNotKeptNotice"));
    find<QLineEdit>("signInPassword")->setText("pw");
    QTest::mouseClick(find<QPushButton>("signInConnect"), Qt::LeftButton);
    EXPECT_TRUE(visible("connectingNotice"));
    EXPECT_EQ(server.created, 1);
    ASSERT_TRUE(visible("passwordNotKeptNotice"));
    EXPECT_EQ(find<QLabel>("passwordNotKeptText")->text(),
        "The password could not be saved in the keyring, so you will be asked for it next time.");
}

TEST_F(ViewerWindowTest, TheRejectionLineQuotesTheServersReasonAsPlainText)
{
    open();
    find<QLineEdit>("signInPassword")->setText("wrong");
    QTest::mouseClick(find<QPushButton>("signInConnect"), Qt::LeftButton);
    // The third member of the error carries the server's own words, here with markup in them.
    server.live()->sendState(
        Status::disconnected, Error {Error::Kind::authentication, {}, "<b>password check failed!</b>"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return visible("signInForm"); }, 5000));
    auto* line = find<QLabel>("signInRejected");
    EXPECT_TRUE(visible("signInRejected"));
    EXPECT_EQ(line->text(),
        QString::fromUtf8("The user name or password was not accepted. The computer said "
                          "\u201C<b>password check failed!</b>\u201D."));
    // A label left on automatic format could take the tags for rich text and render them, so the
    // format is fixed to plain text.
    EXPECT_EQ(line->textFormat(), Qt::PlainText);
}

TEST_F(ViewerWindowTest, StoredPasswordOpensStraightIntoConnectingThenWaitingThenLive)
{
    secrets.items.insert({viewerSecretService, "admin@mini.local"}, "pw");
    open(1);
    EXPECT_TRUE(visible("connectingNotice"));
    EXPECT_FALSE(visible("signInForm"));
    ScriptedConnection* c = server.live();
    // One monitor only, while the window is pinned to slot 1, the second. The session therefore
    // has nothing to show and waits.
    c->framebufferPtr
        = std::make_shared<FakeFramebuffer>(1920, 1080, std::vector<rfb::ScreenInfo> {{1, 0, 0, 1920, 1080}});
    c->sendLayout();
    ASSERT_TRUE(QTest::qWaitFor([&] { return visible("waitingNotice"); }, 5000));
    // The text counts screens from one, so slot 1 reads as screen 2.
    EXPECT_EQ(find<QLabel>("waitingText")->text(), QString::fromUtf8("Waiting for screen 2…"));
    // The same connection now reports the second monitor, which ends the waiting without a
    // reconnect.
    c->framebufferPtr->setLayout(3840, 1080, {{1, 0, 0, 1920, 1080}, {2, 1920, 0, 1920, 1080}});
    c->sendLayout();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !visible("waitingNotice"); }, 5000));
    EXPECT_FALSE(visible("connectingNotice"));
    EXPECT_TRUE(find<QWidget>("viewerPicture")->hasFocus());
}

TEST_F(ViewerWindowTest, ClosedShowsTheLibrarysMessageOrTheDefaultAndCloseAsksToClose)
{
    // The first pass ends the connection with an error and expects its text; the second ends it
    // without one and expects the default sentence.
    for (const bool withMessage : {true, false}) {
        secrets.items.insert({viewerSecretService, "admin@mini.local"}, "pw");
        // Replaces the window of the previous pass, so the spy below starts from zero for the new
        // viewer.
        ViewerWindow* window = open();
        QSignalSpy closeRequested(window, &ViewerWindow::closeRequested);
        const Error refused {Error::Kind::connectionRefused, {}};
        server.live()->sendState(Status::disconnected, withMessage ? std::optional(refused) : std::nullopt);
        ASSERT_TRUE(QTest::qWaitFor([&] { return visible("closedNotice"); }, 5000));
        const QString expected = withMessage ? ConnectionErrorText::of(refused)
                                             : QStringLiteral("The connection was closed.");
        auto* message = find<QLabel>("closedMessage");
        EXPECT_EQ(message->text(), expected);
        EXPECT_EQ(message->palette().color(QPalette::WindowText), QColor(Qt::white));
        EXPECT_TRUE(find<QPushButton>("closedReconnect")->hasFocus());
        QTest::mouseClick(find<QPushButton>("closedClose"), Qt::LeftButton);
        // The viewer only emits the request; the window itself stays open here.
        EXPECT_EQ(closeRequested.count(), 1);
    }
}

TEST_F(ViewerWindowTest, ReconnectAndTheRowsButtonConnectAClosedWindowAnewWithTheSameCredentials)
{
    openLive();
    ViewerWindow* window = topLevel->findChild<ViewerWindow*>();
    for (const bool byButton : {true, false}) {
        SCOPED_TRACE(byButton ? "Reconnect" : "the row's button");
        // Counting from here shows that each way of reconnecting makes exactly one new connection.
        const int before = server.created;
        server.live()->sendState(Status::disconnected, Error {Error::Kind::closed, {}});
        ASSERT_TRUE(QTest::qWaitFor([&] { return visible("closedNotice"); }, 5000));
        if (byButton)
            QTest::mouseClick(find<QPushButton>("closedReconnect"), Qt::LeftButton);
        else
            window->content()->reopened();
        EXPECT_EQ(server.created, before + 1);
        EXPECT_EQ(session(window)->phase(), Phase::connecting());
        EXPECT_TRUE(visible("connectingNotice"));
        // Asks the new connection for a credential as a server would. The answer must come from
        // the session, as nobody has typed anything.
        EXPECT_EQ(server.live()->askCredential(rfb::AuthenticationType::vncPassword)->password, "pw");
        // The pinned monitor is the same one: slot 1 shows green again.
        ScriptedConnection* c = server.live();
        // The new connection starts over and needs its own framebuffer, layout and update before a
        // picture can appear.
        c->framebufferPtr = std::make_shared<FakeFramebuffer>(3840, 1080, twoMonitors);
        c->framebufferPtr->paint({red, green});
        c->sendLayout();
        c->sendUpdate();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return session(window)->phase() == Phase::live() && onScreen().pixel(640, 360) == green; }, 5000));
    }
    // Asked for again while live, the window just comes forward.
    const int before = server.created;
    // While live, reopening must not cost the running connection: the count and the phase stay as
    // they were.
    window->content()->reopened();
    EXPECT_EQ(server.created, before);
    EXPECT_EQ(session(window)->phase(), Phase::live());
}

TEST_F(ViewerWindowTest, RefreshScreenAsksForTheShownMonitorInFull)
{
    ScriptedConnection* c = openLive();
    auto* refresh = find<QAction>("refreshScreenAction");
    ASSERT_TRUE(refresh && refresh->isEnabled());
    // The history is compared from this index on: the entry at it is the altered region, and the
    // one after it the restored region.
    const size_t before = c->regionHistory.size();
    refresh->trigger();
    // The region changes and comes back: the library asks for all of it again.
    ASSERT_EQ(c->regionHistory.size(), before + 2);
    EXPECT_NE(c->regionHistory[before], c->regionOfInterest);
    // The second monitor as x, y, width and height, so the refresh covers this monitor and not the
    // whole desktop.
    EXPECT_EQ(c->regionOfInterest, (std::array {1920, 0, 1920, 1080}));
}

TEST_F(ViewerWindowTest, ReconnectWithoutAPasswordAsksForOne)
{
    ViewerWindow* window = open(); // no stored password: the form
    find<QLineEdit>("signInPassword")->setText("typed");
    QTest::mouseClick(find<QPushButton>("signInConnect"), Qt::LeftButton);
    server.live()->sendState(Status::disconnected, Error {Error::Kind::authentication, {}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return session(window)->phase().kind() == Phase::Kind::needsPassword; }, 5000));
    // With no password left to reuse, reconnecting has to end at the form instead of connecting.
    session(window)->reconnect(); // the rejected password is gone
    EXPECT_EQ(session(window)->phase(), Phase::needsPassword(false));
}

TEST_F(ViewerWindowTest, TheClosedMessageTakesItsWidthBeforeItWraps)
{
    secrets.items.insert({viewerSecretService, "admin@mini.local"}, "pw");
    open();
    server.live()->sendState(Status::disconnected);
    ASSERT_TRUE(QTest::qWaitFor([&] { return visible("closedNotice"); }, 5000));
    auto* message = find<QLabel>("closedMessage");
    // Heights are compared in multiples of the font's line height, so the test does not depend on
    // the font in use.
    const int lineHeight = message->fontMetrics().height();
    // A short sentence stays on one line.
    EXPECT_LT(message->height(), 2 * lineHeight) << message->width();
    EXPECT_GE(message->width(), message->fontMetrics().horizontalAdvance(message->text()));
    // A long one fills the widest line first.
    ClosedNotice* notice = find<ClosedNotice>("closedNotice");
    // Three repeats make the text far wider than the label's maximum, so it has to wrap.
    notice->setMessage(QString("The computer refused the connection and said a great many things about why, ")
                           .repeated(3));
    // The new text is laid out through posted events, which have to run before the size is read.
    QTest::qWait(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(message->width(), message->maximumWidth());
    EXPECT_GE(message->height(), 3 * lineHeight);
}

TEST_F(ViewerWindowTest, AServerThatStopsAnsweringIsSaidOverThePictureUntilItIsBack)
{
    ScriptedConnection* c = openLive();
    // Stalling is no phase of its own: the session stays live and the notice lies over the
    // picture.
    c->sendStalled(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return visible("stalledNotice"); }, 5000));
    EXPECT_EQ(find<QLabel>("stalledText")->text(), QString::fromUtf8("The computer stopped answering…"));
    EXPECT_EQ(session(topLevel->findChild<ViewerWindow*>())->phase(), Phase::live());
    // Close to the left edge, away from the notice, so the pixel belongs to the picture.
    EXPECT_EQ(onScreen().pixel(20, 360), green); // the last picture stays beneath
    c->sendStalled(false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !visible("stalledNotice"); }, 5000));
    // An end of the connection says that instead.
    c->sendStalled(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return visible("stalledNotice"); }, 5000));
    // Ends the connection while it is still stalled. The two notices must not be shown together.
    c->sendState(Status::disconnected);
    EXPECT_TRUE(QTest::qWaitFor([&] { return visible("closedNotice") && !visible("stalledNotice"); }, 5000));
}

TEST_F(ViewerWindowTest, CancelAndSuperWAskToClose)
{
    ViewerWindow* window = open();
    QSignalSpy closeRequested(window, &ViewerWindow::closeRequested);
    QTest::mouseClick(find<QPushButton>("signInCancel"), Qt::LeftButton);
    // Sent to the picture although the form is showing, so the shortcut is seen to work from there
    // too.
    QTest::keyClick(find<QWidget>("viewerPicture"), Qt::Key_W, Qt::MetaModifier);
    EXPECT_EQ(closeRequested.count(), 2);
    // In the form: Escape and Super+W, from either field.
    for (const char* field : {"signInUser", "signInPassword"}) {
        SCOPED_TRACE(field);
        find<QLineEdit>(field)->setFocus();
        QTest::keyClick(find<QLineEdit>(field), Qt::Key_Escape);
        QTest::keyClick(find<QLineEdit>(field), Qt::Key_W, Qt::MetaModifier);
    }
    // Two requests from above, plus two keys in each of two fields: 2 + 2 × 2 = 6.
    EXPECT_EQ(closeRequested.count(), 6);
}

TEST_F(ViewerWindowTest, SuperWClosesFromTheClosedNoticeToo)
{
    secrets.items.insert({viewerSecretService, "admin@mini.local"}, "pw");
    ViewerWindow* window = open();
    QSignalSpy closeRequested(window, &ViewerWindow::closeRequested);
    server.live()->sendState(Status::disconnected);
    ASSERT_TRUE(QTest::qWaitFor([&] { return visible("closedNotice"); }, 5000));
    // The key goes to the Reconnect button because that has the focus once the notice appears.
    QTest::keyClick(find<QPushButton>("closedReconnect"), Qt::Key_W, Qt::MetaModifier);
    EXPECT_EQ(closeRequested.count(), 1);
}

TEST_F(ViewerWindowTest, RemovingTheMacReplacesTheContentAndDisconnects)
{
    secrets.items.insert({viewerSecretService, "admin@mini.local"}, "pw");
    ViewerWindow* window = open();
    // Without a connection to begin with, the null check after the removal would prove nothing.
    ASSERT_NE(server.live(), nullptr);
    store->removeMac(macID);
    EXPECT_EQ(window->content(), nullptr);
    EXPECT_EQ(server.live(), nullptr); // the connection is gone with its session
    ASSERT_TRUE(visible("macGone"));
    EXPECT_EQ(find<QLabel>("macGone")->text(), "This Mac is no longer in the list.");
}

TEST_F(ViewerWindowTest, AnUnknownMacShowsTheMessageAndConnectsNothing)
{
    // A fresh id that the store has never handed out, set before open() uses it.
    macID = QUuid::createUuid();
    open();
    EXPECT_TRUE(visible("macGone"));
    EXPECT_EQ(server.created, 0);
}

TEST_F(ViewerWindowTest, ClosingTheWindowDisconnects)
{
    secrets.items.insert({viewerSecretService, "admin@mini.local"}, "pw");
    open();
    ASSERT_NE(server.live(), nullptr);
    // Deletes the viewer as a child of the window, and the connection has to go with it.
    topLevel.reset();
    EXPECT_EQ(server.live(), nullptr);
}

TEST_F(ViewerWindowTest, LaterEditsOfTheMacDoNotReachTheOpenWindow)
{
    ViewerWindow* window = open();
    Mac mac = store->macs().front();
    // The window is already open, so it keeps the address it was opened with. The connection is
    // made only after this edit and still goes to the old host.
    mac.address = "elsewhere.local";
    store->updateMac(mac);
    find<QLineEdit>("signInPassword")->setText("pw");
    QTest::mouseClick(find<QPushButton>("signInConnect"), Qt::LeftButton);
    EXPECT_EQ(server.settings.back().hostName, "mini.local");
    EXPECT_NE(window->content(), nullptr);
}

TEST_F(ViewerWindowTest, TheWholeDesktopIsTitledWithTheMacAloneAndShowsEveryMonitorLetterBoxed)
{
    secrets.items.insert({viewerSecretService, "admin@mini.local"}, "pw");
    open(ViewerSession::wholeDesktopSlot);
    EXPECT_EQ(topLevel->windowTitle(), "Mac mini");
    ScriptedConnection* c = server.live();
    c->framebufferPtr = std::make_shared<FakeFramebuffer>(3840, 1080, twoMonitors);
    c->framebufferPtr->paint({red, green});
    c->sendLayout();
    c->sendUpdate();
    // 3840 × 1080 in 1280 × 720: 1280 × 360 from y 180.
    ASSERT_TRUE(QTest::qWaitFor([&] { return onScreen().pixel(960, 360) == green; }, 5000));
    // One grab for the checks below, so they look at the same frame.
    const QImage shown = onScreen();
    EXPECT_EQ(shown.pixel(320, 360), red);
    // The picture covers y 180 to 540, so 100 and 620 lie in the bars above and below it.
    EXPECT_EQ(shown.pixel(640, 100), qRgb(0, 0, 0));
    EXPECT_EQ(shown.pixel(640, 620), qRgb(0, 0, 0));

    QWidget* picture = find<QWidget>("viewerPicture");
    // Drops earlier input calls, so the indexes below start with the first click.
    c->inputs.clear();
    // One window pixel stands for three of the desktop. 960 × 3 gives x 2880, and the middle row
    // lies 180 below the picture's top, which gives y 540.
    QTest::mouseClick(picture, Qt::LeftButton, {}, {960, picture->height() / 2});
    QTest::mouseClick(picture, Qt::LeftButton, {}, {0, 1}); // the bar above: clamped to the top left
    const auto left = uint32_t(rfb::MouseButton::left);
    // Two clicks, each a press and a release.
    ASSERT_EQ(c->inputs.size(), 4u);
    EXPECT_EQ(c->inputs[0].x, 2880); // in the second monitor
    EXPECT_NEAR(c->inputs[0].y, 540, 2); // the middle row, give or take the half point of an odd height
    EXPECT_EQ(c->inputs[3], (InputCall {"buttonUp", left, 0, 0}));
}

// One way a monitor can leave: the framebuffer shrinks with it, or keeps its 3840 pixels while the
// layout alone gets shorter. The window must wait in both cases, so the layout decides and not the
// size.
struct MonitorLeaving {
    const char* name;
    int framebufferWidth; // afterwards
};

// Joins the fixture with the parameter interface that TEST_P needs, so openLive() and the other
// helpers serve here as well.
class MonitorLeavesTest : public ViewerWindowTest, public ::testing::WithParamInterface<MonitorLeaving> { };

TEST_P(MonitorLeavesTest, TheWaitingNoticeIsDrawnAndThePictureOnceTheMonitorIsBack)
{
    ScriptedConnection* c = openLive();
    // Drops the second monitor, the one slot 1 is pinned to, and keeps the first in place.
    c->framebufferPtr->setLayout(GetParam().framebufferWidth, 1080, {{1, 0, 0, 1920, 1080}});
    c->sendLayout();
    ASSERT_TRUE(QTest::qWaitFor([&] { return visible("waitingNotice"); }, 5000));
    // Kept for later: the last check looks at the same spot after the notice is gone.
    const QRect notice = areaOf("waitingNotice");
    // Declared outside the lambda so that the failure message measures the last frame that was
    // tried.
    QImage shown;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            shown = onScreen();
            // The label may be visible to Qt before it is painted. A lightness range of at least
            // 80 within its area shows that text really stands out from its ground.
            return lightnessRangeIn(shown, areaOf("waitingText")) >= 80;
        },
        5000))
        << "the waiting text is not readable: contrast " << lightnessRangeIn(shown, areaOf("waitingText"));
    EXPECT_EQ(shown.pixel(notice.center().x(), notice.top() - 20), qRgb(0, 0, 0)); // black around it

    c->framebufferPtr->setLayout(3840, 1080, twoMonitors);
    c->framebufferPtr->paint({red, green});
    c->sendLayout();
    c->sendUpdate();
    // Green where the notice was shows that the picture has been painted over it, not just that
    // the widget is hidden.
    EXPECT_TRUE(QTest::qWaitFor([&] { return onScreen().pixel(notice.center()) == green; }, 5000));
    EXPECT_FALSE(visible("waitingNotice"));
}

// The name from each case becomes the suffix of its test, so names must be unique and made of
// characters that GoogleTest allows.
INSTANTIATE_TEST_SUITE_P(Framebuffer, MonitorLeavesTest,
    ::testing::Values(MonitorLeaving {"Shrinks", 1920}, MonitorLeaving {"Unchanged", 3840}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ViewerWindowTest, EveryPhasesNoticeIsDrawnOverBlackAndOverAWhitePicture)
{
    open(1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return lightnessRangeIn(onScreen(), areaOf("signInTitle")) >= 80; }, 5000))
        << "sign-in form";
    find<QLineEdit>("signInPassword")->setText("pw");
    QTest::mouseClick(find<QPushButton>("signInConnect"), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return lightnessRangeIn(onScreen(), areaOf("connectingNotice")) >= 80; }, 5000))
        << "connecting";

    // Live on a white monitor, then the connection ends: the message lies over the last picture.
    ScriptedConnection* c = server.live();
    c->framebufferPtr = std::make_shared<FakeFramebuffer>(3840, 1080, twoMonitors);
    // Both monitors are white, the hardest ground for the message, whose text is white too. It can
    // be read only if something darker lies between text and picture.
    c->framebufferPtr->paint({white, white});
    c->sendLayout();
    c->sendUpdate();
    // Well above the centred notice, so the same pixel can show later that the picture is still
    // there.
    ASSERT_TRUE(QTest::qWaitFor([&] { return onScreen().pixel(640, 100) == white; }, 5000));
    c->sendState(Status::disconnected);
    ASSERT_TRUE(QTest::qWaitFor([&] { return visible("closedNotice"); }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return lightnessRangeIn(onScreen(), areaOf("closedMessage")) >= 80; }, 5000))
        << "closed message over white";
    EXPECT_EQ(onScreen().pixel(640, 100), white); // the last picture stays
}

} // namespace

namespace {

// Hides the base openLive() with a simpler one: a single monitor on slot 0 and no painting. It
// also waits until the window is active, because local clipboard changes are sent only then.
class ViewerClipboardTest : public ViewerWindowTest {
protected:
    // A live window on slot 0, active.
    ScriptedConnection* openLive()
    {
        secrets.items.insert({viewerSecretService, "admin@mini.local"}, "pw");
        open(0);
        ScriptedConnection* c = server.live();
        c->framebufferPtr
            = std::make_shared<FakeFramebuffer>(1920, 1080, std::vector<rfb::ScreenInfo> {{1, 0, 0, 1920, 1080}});
        c->sendLayout();
        EXPECT_TRUE(QTest::qWaitFor([&] { return session(viewer())->phase() == Phase::live(); }, 5000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return topLevel->isActiveWindow(); }, 5000));
        return c;
    }
    // Looked up in the window each time, so it cannot go stale after another open().
    ViewerWindow* viewer() const { return topLevel->findChild<ViewerWindow*>(); }
    static QClipboard* clipboard() { return QGuiApplication::clipboard(); }
};

TEST_F(ViewerClipboardTest, TheServersTextBecomesTheLocalClipboardAndIsNotSentBack)
{
    // Set before connecting, because going live offers the current clipboard text to the server.
    clipboard()->setText("before");
    ScriptedConnection* c = openLive();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !c->clipboardSent.empty(); }, 5000)); // offered on going live
    EXPECT_EQ(c->clipboardSent, std::vector<std::string> {"before"});
    c->sendClipboard("Gr\u00FC\u00DFe \u2713");
    ASSERT_TRUE(QTest::qWaitFor([&] { return clipboard()->text() == QString::fromUtf8("Gr\u00FC\u00DFe \u2713"); }, 5000));
    // Gives a wrongly echoed text the chance to be sent before the count is checked.
    QCoreApplication::processEvents();
    // Still only "before": setting the local clipboard from the server's text must not count as a
    // local change, or the two sides would send it back and forth.
    EXPECT_EQ(c->clipboardSent.size(), 1u);
}

TEST_F(ViewerClipboardTest, LocalChangesGoWhileActiveAndOnReturnOtherwise)
{
    // The clipboard belongs to the whole process and may hold text from an earlier test, which
    // would be offered first and spoil the counts.
    clipboard()->clear(); // nothing to offer when the connection goes live
    ScriptedConnection* c = openLive();
    clipboard()->setText("copied here");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !c->clipboardSent.empty(); }, 5000));
    EXPECT_EQ(c->clipboardSent.back(), "copied here");

    // Another window takes the focus; what is copied there waits until the viewer is active again.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return other.isActiveWindow(); }, 5000));
    clipboard()->setText("copied elsewhere");
    QCoreApplication::processEvents();
    // The change was noticed while the viewer was inactive, so nothing has been sent beyond the
    // first text.
    EXPECT_EQ(c->clipboardSent.size(), 1u);
    topLevel->activateWindow();
    // Becoming active sends the text that waited, exactly once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return c->clipboardSent.size() == 2; }, 5000));
    EXPECT_EQ(c->clipboardSent.back(), "copied elsewhere");
}

} // namespace
