// The session against scripted connections that call back on threads of their own, as the library does.
#include "viewer/ViewerSession.h"

#include "support/fakes/FakeSecretStore.h"
#include "support/fakes/RecordingSystemLog.h"
#include "support/fakes/ScriptedConnection.h"
#include "viewer/ConnectionErrorText.h"
#include "viewer/LayoutLog.h"
#include "viewer/ViewerCredentials.h"

#include <QSignalSpy>
#include <QTest>

#include <chrono>

#include <gtest/gtest.h>

namespace {

using rfb::Error;
using rfb::Status;

// The default address is a URL with a user of its own. The tests expect the host alone,
// "mini.local", and the user from the user field, never "someone".
Mac makeMac(const QString& user, const QString& address = QStringLiteral("vnc://someone@mini.local/"))
{
    Mac mac = Mac::makeNew();
    mac.name = QStringLiteral("Mac mini");
    mac.address = address;
    mac.user = user;
    return mac;
}

// Gives each test its own keyring, log and server, all scripted. The sessions are local to the
// tests and hold pointers to these members, so they are gone before the fixture is destroyed.
class ViewerSessionTest : public ::testing::Test {
protected:
    // The session begins its work in the constructor, so passwords and the fakes' switches that
    // should affect the first keyring read must be set before this call.
    std::unique_ptr<ViewerSession> open(
        const Mac& mac, int slot = 0, std::chrono::milliseconds keyringPatience = std::chrono::seconds(2))
    {
        ViewerDependencies deps {&secrets, &log, server.factory()};
        deps.keyringPatience = keyringPatience;
        return std::make_unique<ViewerSession>(mac, slot, std::move(deps));
    }
    // Writes straight into the fake's items, past any save the session would do, under the same
    // service and account the session looks up.
    void storePassword(const Mac& mac, const QString& user, const QString& password)
    {
        secrets.items.insert({viewerSecretService, keychainAccount(user, mac)}, password);
    }
    static bool waitForPhase(const ViewerSession& session, const Phase& phase)
    {
        // Connection callbacks arrive on other threads and reach the session through the main
        // thread's event loop. qWaitFor runs that loop while it polls; a plain comparison would
        // see the old phase. False after five seconds.
        return QTest::qWaitFor([&] { return session.phase() == phase; }, 5000);
    }

    FakeSecretStore secrets;
    RecordingSystemLog log;
    ScriptedServer server;
};

TEST_F(ViewerSessionTest, StoredPasswordAndUserConnectAtOnceWithTheFixedSettings)
{
    Mac mac = makeMac("admin");
    mac.screen.port = 5901;
    storePassword(mac, "admin", "pw");
    auto session = open(mac);
    // No event loop has run since open(): with the fake answering at once, the connection is made
    // within the constructor.
    EXPECT_EQ(session->phase(), Phase::connecting());
    ASSERT_EQ(server.created, 1);
    ASSERT_NE(server.live(), nullptr);
    EXPECT_EQ(server.live()->connectCalls, 1);
    const rfb::ConnectionSettings& s = server.live()->settings;
    EXPECT_EQ(s.hostName, "mini.local");
    EXPECT_EQ(s.port, 5901);
    EXPECT_TRUE(s.shared);
    EXPECT_TRUE(s.clipboardRedirection);
    EXPECT_EQ(s.frameEncodings, rfb::defaultFrameEncodings());
}

// A keyring that takes its time: "Connecting…" while it reads, the form once the patience is over,
// and a password that comes after that still connects while the form is untouched.
TEST_F(ViewerSessionTest, ASlowKeyringGivesTheFormAfterItsPatienceAndALatePasswordStillConnects)
{
    const Mac mac = makeMac("admin");
    storePassword(mac, "admin", "pw");
    secrets.answerLater = true;
    // Zero patience still leaves the phase at connecting here, because the timeout can only be
    // handled once the event loop runs, in waitForPhase below.
    auto session = open(mac, 0, std::chrono::milliseconds(0));
    EXPECT_EQ(session->phase(), Phase::connecting());
    // No connection is made before there is a password to give it.
    EXPECT_EQ(server.created, 0);
    ASSERT_TRUE(waitForPhase(*session, Phase::needsPassword(false)));
    // The late answer is handled inside this call, so the phase can be checked without waiting.
    secrets.answer();
    EXPECT_EQ(session->phase(), Phase::connecting());
    ASSERT_EQ(server.created, 1);
    EXPECT_EQ(server.live()->askCredential(rfb::AuthenticationType::vncPassword)->password, "pw");
}

TEST_F(ViewerSessionTest, ASignInBeforeTheKeyringAnswersWins)
{
    const Mac mac = makeMac("admin");
    storePassword(mac, "admin", "stored");
    secrets.answerLater = true;
    auto session = open(mac, 0, std::chrono::milliseconds(0));
    ASSERT_TRUE(waitForPhase(*session, Phase::needsPassword(false)));
    session->signIn("admin", "typed", false);
    // The stored password arrives when a connection is already under way. It must neither open a
    // second one nor replace the typed password.
    secrets.answer();
    EXPECT_EQ(session->phase(), Phase::connecting());
    ASSERT_EQ(server.created, 1);
    EXPECT_EQ(server.live()->askCredential(rfb::AuthenticationType::vncPassword)->password, "typed");
}

TEST_F(ViewerSessionTest, AKeyringThatFindsNothingGivesTheFormAtOnce)
{
    secrets.answerLater = true;
    // With an hour of patience the timeout cannot be what brings the form, so the empty answer
    // must be.
    auto session = open(makeMac("admin"), 0, std::chrono::hours(1));
    EXPECT_EQ(session->phase(), Phase::connecting());
    secrets.answer();
    EXPECT_EQ(session->phase(), Phase::needsPassword(false));
    EXPECT_EQ(server.created, 0);
}

// The save runs beside the connection: it neither waits for the keyring nor stops when saving fails,
// and the failure is said once.
TEST_F(ViewerSessionTest, AFailedSaveIsSaidOnceAndTheConnectionGoesOn)
{
    secrets.failSaves = true;
    auto session = open(makeMac("admin"));
    QSignalSpy notKept(session.get(), &ViewerSession::passwordNotKept);
    // Switched on only after open(), so the first keyring read was answered at once and just the
    // save below is held back.
    secrets.answerLater = true;
    session->signIn("admin", "pw", true);
    EXPECT_EQ(session->phase(), Phase::connecting());
    EXPECT_EQ(server.created, 1);
    // The connection already exists while the save is still unanswered, so its failure cannot have
    // been reported yet.
    EXPECT_EQ(notKept.count(), 0);
    secrets.answer();
    EXPECT_EQ(notKept.count(), 1);
    // Without remembering there is no save, hence no second report, although failSaves is still
    // set. The sign-in itself makes another connection.
    session->signIn("admin", "pw", false);
    secrets.answer();
    EXPECT_EQ(notKept.count(), 1);
    EXPECT_EQ(server.created, 2);
}

TEST_F(ViewerSessionTest, WithoutUserOrPasswordTheFormComesFirst)
{
    const Mac noUser = makeMac("");
    storePassword(noUser, "", "pw"); // stored for "@host": never connects by itself
    // An empty user leads to the form even though a password is stored under the matching account.
    EXPECT_EQ(open(noUser)->phase(), Phase::needsPassword(false));
    EXPECT_EQ(open(makeMac("admin"))->phase(), Phase::needsPassword(false));
    EXPECT_EQ(server.created, 0);
}

TEST_F(ViewerSessionTest, PortOutsideTheValidRangeMeans5900)
{
    // Valid ports are 1 to 65535. A missing port or one outside falls back to 5900, so 65536 must
    // not be cut down to 0 by a narrowing conversion.
    const std::pair<std::optional<qint64>, int> cases[] = {
        {std::nullopt, 5900},
        {0, 5900},
        {-1, 5900},
        {65536, 5900},
        {65535, 65535},
        {1, 1},
    };
    for (const auto& [port, expected] : cases) {
        Mac mac = makeMac("admin");
        mac.screen.port = port;
        mac.screen.enabled = false; // not looked at
        auto session = open(mac);
        // No password is stored, so the connection is made by this sign-in, and settings.back()
        // belongs to the current case.
        session->signIn("admin", "pw", false);
        EXPECT_EQ(server.settings.back().port, expected);
    }
}

// Each authentication type gets just what it uses: user and password for Diffie-Hellman, the
// password without a user for the VNC kind, and no credential at all for none.
TEST_F(ViewerSessionTest, CredentialRequestsAreAnsweredOnTheLibrarysThread)
{
    auto session = open(makeMac("admin"));
    session->signIn("typed user", "typed pw", false);
    ScriptedConnection* c = server.live();
    const std::optional<rfb::Credential> apple
        = c->askCredential(rfb::AuthenticationType::appleDiffieHellman);
    ASSERT_TRUE(apple);
    EXPECT_EQ(apple->username, "typed user");
    EXPECT_EQ(apple->password, "typed pw");
    const std::optional<rfb::Credential> vnc = c->askCredential(rfb::AuthenticationType::vncPassword);
    ASSERT_TRUE(vnc);
    EXPECT_FALSE(vnc->username);
    EXPECT_EQ(vnc->password, "typed pw");
    EXPECT_FALSE(c->askCredential(rfb::AuthenticationType::none));
}

TEST_F(ViewerSessionTest, RejectedCredentialsDeleteTheStoredPasswordAndBringTheFormBack)
{
    const Mac mac = makeMac("admin");
    auto session = open(mac);
    session->signIn("admin", "wrong", true);
    // The save is done before the connection has proved the password, which is why a rejection has
    // to delete it again.
    EXPECT_EQ(secrets.items.value({viewerSecretService, "admin@mini.local"}), "wrong");
    server.live()->sendState(Status::disconnected, Error {Error::Kind::authentication, {}});
    ASSERT_TRUE(waitForPhase(*session, Phase::needsPassword(true)));
    EXPECT_TRUE(secrets.items.isEmpty());
    // The rejected connection is still the live one here. The session has dropped the password
    // from memory too, so asking again gets no answer; only the user name is kept.
    EXPECT_FALSE(server.live()->askCredential(rfb::AuthenticationType::vncPassword)); // forgotten
    EXPECT_EQ(session->username(), "admin");
}

TEST_F(ViewerSessionTest, RememberOffStoresNothingAndKeepsWhatWasStored)
{
    const Mac mac = makeMac("");
    storePassword(mac, "admin", "old");
    auto session = open(mac);
    // Remember off means the keyring is left alone: the new password is not written and the old
    // one is not removed.
    session->signIn("admin", "new", false);
    EXPECT_EQ(secrets.items.size(), 1);
    EXPECT_EQ(secrets.items.value({viewerSecretService, "admin@mini.local"}), "old");
}

// An end without an error closes silently. For an error of kind closed the expectation is taken
// from the library's own shouldDisplayToUser(), so the test follows that rule instead of repeating
// it.
TEST_F(ViewerSessionTest, OtherEndsCloseWithTheLibrarysTextOnlyWhenItIsToBeShown)
{
    struct Case {
        std::optional<Error> error;
        bool shown;
    } cases[] = {
        {std::nullopt, false},
        {Error {Error::Kind::closed, {}}, Error {Error::Kind::closed, {}}.shouldDisplayToUser()},
        {Error {Error::Kind::connectionRefused, {}}, true},
    };
    for (const Case& c : cases) {
        Mac mac = makeMac("admin");
        storePassword(mac, "admin", "pw");
        auto session = open(mac);
        ScriptedConnection* connection = server.live();
        connection->framebufferPtr = std::make_shared<FakeFramebuffer>(
            1920, 1080, std::vector<rfb::ScreenInfo> {{1, 0, 0, 1920, 1080}});
        connection->sendState(Status::connected);
        connection->sendLayout();
        // Reaching live first makes sure that the close comes from a running session and not from
        // one still connecting.
        ASSERT_TRUE(waitForPhase(*session, Phase::live()));
        connection->sendState(Status::disconnected, c.error);
        // The error is dereferenced only when shown is true, which the case without an error never
        // sets.
        const std::optional<QString> message
            = c.shown ? std::optional(ConnectionErrorText::of(*c.error)) : std::nullopt;
        EXPECT_TRUE(waitForPhase(*session, Phase::closed(message)));
    }
}

TEST_F(ViewerSessionTest, LayoutsPinLogAndSetThePhase)
{
    Mac mac = makeMac("admin");
    storePassword(mac, "admin", "pw");
    // Slot 1 is the second monitor, counting from 0. With a single monitor there is nothing to
    // pin, so the session waits and sets no region.
    auto session = open(mac, 1);
    ScriptedConnection* c = server.live();
    c->framebufferPtr
        = std::make_shared<FakeFramebuffer>(1920, 1080, std::vector<rfb::ScreenInfo> {{7, 0, 0, 1920, 1080}});
    c->sendLayout();
    ASSERT_TRUE(waitForPhase(*session, Phase::waitingForScreen()));
    EXPECT_FALSE(session->current());
    EXPECT_FALSE(c->regionOfInterest);

    // The right-hand monitor is listed first and has fractional values. Picking by list order
    // would give slot 1 the monitor with id 7; the session must pick 8.
    c->framebufferPtr->setLayout(3840, 1080, {{8, 1920.7, 0, 1920.9, 1080}, {7, 0, 0, 1920, 1080}});
    c->sendLayout();
    ASSERT_TRUE(waitForPhase(*session, Phase::live()));
    // Fractions are cut off, not rounded: 1920.7 and 1920.9 both become 1920, where rounding would
    // give 1921 and reach past the edge.
    EXPECT_EQ(session->current(), (ScreenRect {8, 1920, 0, 1920, 1080}));
    EXPECT_EQ(c->regionOfInterest, (std::array {1920, 0, 1920, 1080}));

    const std::vector<RecordingSystemLog::Entry> entries = log.entries();
    // One entry for each layout, also for the one that pinned nothing. Monitors are logged in the
    // order the server listed them, with the whole-number values, and the last field holds the id
    // of the pinned one.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].subsystem, "com.cobaltreed.Tidewell");
    EXPECT_EQ(entries[0].category, "viewer");
    EXPECT_EQ(entries[0].message, "framebuffer 1920x1080 schermi=7@0,0 1920x1080 scelto=nessuno");
    EXPECT_EQ(
        entries[1].message, "framebuffer 3840x1080 schermi=8@1920,0 1920x1080 | 7@0,0 1920x1080 scelto=8");
}

// In this mode the rectangle comes from the framebuffer's size and carries id 0; the monitor list
// decides nothing. Only a framebuffer without pixels keeps the session waiting.
TEST_F(ViewerSessionTest, TheWholeDesktopShowsTheWholeFramebufferWhateverTheMonitors)
{
    Mac mac = makeMac("admin");
    storePassword(mac, "admin", "pw");
    auto session = open(mac, ViewerSession::wholeDesktopSlot);
    ASSERT_TRUE(session->isWholeDesktop());
    ScriptedConnection* c = server.live();
    c->framebufferPtr = std::make_shared<FakeFramebuffer>(0, 0, std::vector<rfb::ScreenInfo> {});
    c->sendLayout();
    ASSERT_TRUE(waitForPhase(*session, Phase::waitingForScreen())); // no pixels at all yet
    EXPECT_FALSE(session->current());

    c->framebufferPtr->setLayout(3840, 1200, {{2, 1920, 0, 1920, 1200}, {1, 0, 0, 1920, 1080}});
    c->sendLayout();
    ASSERT_TRUE(waitForPhase(*session, Phase::live()));
    // The height is the framebuffer's 1200, although the left monitor is only 1080 high.
    EXPECT_EQ(session->current(), (ScreenRect {0, 0, 0, 3840, 1200}));
    EXPECT_EQ(c->regionOfInterest, (std::array {0, 0, 3840, 1200}));

    c->framebufferPtr->setLayout(1920, 1080, {{1, 0, 0, 1920, 1080}}); // a monitor leaves: still live
    c->sendLayout();
    // The phase is live before and after this layout, so waiting for it would return at once. The
    // new rectangle is what shows that the layout has been applied.
    ASSERT_TRUE(QTest::qWaitFor([&] { return session->current() == ScreenRect {0, 0, 0, 1920, 1080}; }, 5000));
    EXPECT_EQ(session->phase(), Phase::live());

    const std::vector<RecordingSystemLog::Entry> entries = log.entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].message, "framebuffer 0x0 schermi= scelto=nessuno");
    EXPECT_EQ(entries[1].message,
        "framebuffer 3840x1200 schermi=2@1920,0 1920x1200 | 1@0,0 1920x1080 scelto=tutti");
}

TEST_F(ViewerSessionTest, EveryLayoutAsksForThePinnedMonitorsPixelsAnew)
{
    // The view is black after each layout until an update comes, so one must come even when the
    // monitor is where it was (here: every id renumbered, same places).
    Mac mac = makeMac("admin");
    storePassword(mac, "admin", "pw");
    auto session = open(mac, 1);
    ScriptedConnection* c = server.live();
    c->framebufferPtr = std::make_shared<FakeFramebuffer>(
        3840, 1080, std::vector<rfb::ScreenInfo> {{1, 0, 0, 1920, 1080}, {2, 1920, 0, 1920, 1080}});
    // The second layout changes neither the phase nor the position, so the signal is used to tell
    // when each one has been applied.
    QSignalSpy applied(session.get(), &ViewerSession::layoutApplied);
    c->sendLayout();
    ASSERT_TRUE(applied.wait(5000));
    // Regions set by the first layout are left out of the count; the second must add at least two
    // of its own.
    const size_t before = c->regionHistory.size();
    c->framebufferPtr->setLayout(3840, 1080, {{11, 0, 0, 1920, 1080}, {12, 1920, 0, 1920, 1080}});
    c->sendLayout();
    ASSERT_TRUE(applied.wait(5000));
    EXPECT_EQ(session->current(), (ScreenRect {12, 1920, 0, 1920, 1080}));
    // Setting the same rectangle again would be no change. The session therefore sets a different
    // region first and the pinned monitor's after it, so the last two entries of the history
    // differ.
    ASSERT_GE(c->regionHistory.size(), before + 2);
    EXPECT_NE(
        c->regionHistory[c->regionHistory.size() - 2], c->regionOfInterest); // changed, so asked in full
    EXPECT_EQ(c->regionOfInterest, (std::array {1920, 0, 1920, 1080}));
}

TEST_F(ViewerSessionTest, LayoutDuringTheFormOrAfterCloseLeavesThePhase)
{
    auto session = open(makeMac("admin"));
    session->signIn("admin", "pw", false);
    ScriptedConnection* c = server.live();
    c->sendState(Status::disconnected, Error {Error::Kind::authentication, {}});
    ASSERT_TRUE(waitForPhase(*session, Phase::needsPassword(true)));
    // The framebuffer is given to the connection that was just rejected: it can still deliver
    // layouts while the form is up.
    c->framebufferPtr
        = std::make_shared<FakeFramebuffer>(1920, 1080, std::vector<rfb::ScreenInfo> {{1, 0, 0, 1920, 1080}});
    QSignalSpy applied(session.get(), &ViewerSession::layoutApplied);
    // The monitor is pinned as usual, but the phase stays, or the form would vanish under the
    // user.
    c->sendLayout();
    ASSERT_TRUE(applied.wait(5000));
    EXPECT_EQ(session->phase(), Phase::needsPassword(true));
    EXPECT_TRUE(session->current()); // pinned all the same

    // A later end without an error does replace the form with the closed state.
    c->sendState(Status::disconnected, std::nullopt);
    ASSERT_TRUE(waitForPhase(*session, Phase::closed(std::nullopt)));
    c->sendLayout();
    // The spy waits for a further signal here, so this is the layout sent after the close.
    ASSERT_TRUE(applied.wait(5000));
    EXPECT_EQ(session->phase(), Phase::closed(std::nullopt));
}

TEST_F(ViewerSessionTest, DisconnectClearsTheEventsFirstAndDropsWhatWasPosted)
{
    Mac mac = makeMac("admin");
    storePassword(mac, "admin", "pw");
    auto session = open(mac);
    ScriptedConnection* c = server.live();
    // This waits without running the main thread's event loop, so the change to closed stays
    // queued while the next line disconnects.
    c->sendState(Status::disconnected, Error {Error::Kind::connectionRefused, {}});
    // The connection's thread has posted the change; disconnect before the main thread runs it.
    c->waitUntilDelivered();
    session->disconnectFromMac();
    EXPECT_EQ(session->connection(), nullptr);
    EXPECT_EQ(server.live(), nullptr);
    // Lets the event loop reach the queued change, which must now have no effect. Without this
    // wait the check below would pass even if the change were still to come.
    QTest::qWait(50);
    // Disconnecting does not set a phase of its own, so the one from before the call remains.
    EXPECT_EQ(session->phase(), Phase::connecting());
}

TEST_F(ViewerSessionTest, DisconnectWithoutAConnectionDoesNothing)
{
    // No password is stored, so the session stops at the form and never makes a connection.
    auto session = open(makeMac("admin"));
    session->disconnectFromMac();
    EXPECT_EQ(session->phase(), Phase::needsPassword(false));
}

TEST_F(ViewerSessionTest, AStaleConnectionCannotTouchTheNewOne)
{
    auto session = open(makeMac("admin"));
    session->signIn("admin", "first", false);
    ScriptedConnection* first = server.live();
    first->sendState(Status::disconnected, Error {Error::Kind::authentication, {}});
    ASSERT_TRUE(waitForPhase(*session, Phase::needsPassword(true)));
    // Signing in from the form replaces the rejected connection with a second one. The phase goes
    // back to connecting, without the earlier rejection, and credential requests get the new
    // password.
    session->signIn("admin", "second", false);
    EXPECT_EQ(server.created, 2);
    ASSERT_NE(server.live(), nullptr);
    EXPECT_EQ(session->phase(), Phase::connecting());
    EXPECT_EQ(server.live()->askCredential(rfb::AuthenticationType::vncPassword)->password, "second");
}

TEST_F(ViewerSessionTest, UpdatesReachTheMainThreadFoldedAndInOrderAfterTheLayout)
{
    Mac mac = makeMac("admin");
    storePassword(mac, "admin", "pw");
    auto session = open(mac);
    ScriptedConnection* c = server.live();
    c->framebufferPtr
        = std::make_shared<FakeFramebuffer>(1920, 1080, std::vector<rfb::ScreenInfo> {{1, 0, 0, 1920, 1080}});
    bool currentAtFirstUpdate = false;
    QSignalSpy updates(session.get(), &ViewerSession::framebufferArrived);
    // Keeps a true once seen, over all signals. As exactly one is expected below, it tells whether
    // the layout had been applied when that one arrived.
    QObject::connect(session.get(), &ViewerSession::framebufferArrived, session.get(),
        [&] { currentAtFirstUpdate = currentAtFirstUpdate || session->current().has_value(); });
    c->sendLayout();
    for (int i = 0; i < 200; ++i)
        c->sendUpdate();
    // The main thread blocks here until the whole burst has been delivered, so no update can be
    // handled halfway through. Only then does the event loop run, which makes a count of exactly
    // one certain if updates are folded.
    c->waitUntilDelivered();
    QTest::qWait(50);
    EXPECT_TRUE(currentAtFirstUpdate);
    EXPECT_EQ(updates.count(), 1); // one hand-over for the whole burst, never a queue of stale updates
}

// Folding relies on knowing that an update is already on its way. If that knowledge outlived its
// connection, the next one's updates would count as announced already and the picture would stay
// still.
TEST_F(ViewerSessionTest, AnUpdateLeftBehindByAnEndedConnectionHoldsNoneOfTheNextOnesBack)
{
    Mac mac = makeMac("admin");
    storePassword(mac, "admin", "pw");
    auto session = open(mac);
    const auto framebuffer
        = std::make_shared<FakeFramebuffer>(1920, 1080, std::vector<rfb::ScreenInfo> {{1, 0, 0, 1920, 1080}});
    server.live()->framebufferPtr = framebuffer;
    server.live()->sendUpdate();
    server.live()->waitUntilDelivered(); // posted; the main thread has not run it
    // The stored password lets the second connection start at once, while the first one's update
    // is still waiting in the queue.
    session->reconnect();
    ASSERT_EQ(server.created, 2);
    QSignalSpy updates(session.get(), &ViewerSession::framebufferArrived);
    server.live()->framebufferPtr = framebuffer;
    server.live()->sendUpdate();
    EXPECT_TRUE(updates.wait(5000));
}

} // namespace
