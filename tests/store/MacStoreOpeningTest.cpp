// Opening a service: the URL always goes to the desktop when there is one, and the hint follows the
// latest pass. Availability comes from a real pass against loopback ports.
#include "model/ListFile.h"
#include "store/MacStore.h"
#include "support/LoopbackPorts.h"
#include "support/QtPrinters.h"
#include "support/TemporaryListFile.h"
#include "support/fakes/FakeAppFinder.h"
#include "support/fakes/FakeUrlOpener.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

const QString checkSettings = QStringLiteral("Check the address and user name of this Mac in Settings.");

// Joined piece by piece rather than with arg(), so that a name containing %1 or %2 appears in the
// expected text exactly as typed.
QString refused(const QString& name, const QString& service)
{
    return name + QStringLiteral(" refused ") + service
        + QStringLiteral(": is it switched on in the Mac's Sharing settings?");
}

} // namespace

// Gives each test one loopback port for each way a probe can end: answered, refused or timed out.
// The store gets plain pointers to opener and apps, so it must not outlive the fixture; the tests
// keep it in a local variable, which is destroyed first.
class MacStoreOpeningTest : public testing::Test {
protected:
    // A Mac on loopback whose services answer as given; the others refuse, or drop SYNs when `silent`.
    Mac loopbackMac(const QString& name, bool screenAnswers, bool sshAnswers, bool silent = false)
    {
        Mac mac = Mac::makeNew();
        mac.name = name;
        mac.address = QStringLiteral("127.0.0.1");
        mac.user = QStringLiteral("ana");
        // A refusing port fails at once, while a dropping one fails only when the probe timeout
        // runs out, and the two lead to different hints.
        const int down = silent ? dropping.port() : refusing.port();
        mac.screen.port = screenAnswers ? listening.port() : down;
        mac.ssh.port = sshAnswers ? listening.port() : down;
        // File Sharing stays out of the results unless a test turns it on and gives it a port.
        mac.files.enabled = false;
        return mac;
    }

    std::unique_ptr<MacStore> storeWith(const QList<Mac>& macs)
    {
        // The list has to be on disk before the store is constructed, since that is how the store
        // gets its Macs.
        file.write(writeMacList(macs));
        MacStoreOptions options = file.options();
        options.urlOpener = &opener;
        options.appFinder = &apps;
        // The expected texts say "within 2 seconds", so this value and those texts must change
        // together.
        options.probeTimeoutSeconds = 2.0;
        return std::make_unique<MacStore>(options);
    }

    // Looks at isRefreshing() first because a signal spy sees only later emissions: after a
    // finished pass the wait would run its full ten seconds and fail.
    static void waitForPass(MacStore& store)
    {
        if (store.isRefreshing()) {
            QSignalSpy finished(&store, &MacStore::passFinished);
            ASSERT_TRUE(finished.wait(10000));
        }
    }

    ListeningPort listening;
    RefusingPort refusing;
    DroppingPort dropping;
    TemporaryListFile file;
    FakeUrlOpener opener;
    FakeAppFinder apps;
};

TEST_F(MacStoreOpeningTest, hintFollowsTheLatestPassAndTheUrlIsAlwaysOpened)
{
    ASSERT_TRUE(listening.ok() && refusing.ok() && dropping.ok());
    // The names test how a hint addresses the Mac: "  Studio  " is expected trimmed, and a blank
    // name is replaced by the address, 127.0.0.1.
    const Mac sshOnly = loopbackMac(QStringLiteral("  Studio  "), false, true);
    const Mac closed = loopbackMac(QStringLiteral(" "), false, false);
    const Mac percent = loopbackMac(QStringLiteral("Lab %2 %1"), false, true);
    const Mac asleep = loopbackMac(QStringLiteral("Attic"), false, false, true);
    auto store = storeWith({sshOnly, closed, percent, asleep});

    // Before the first pass has answered: no hint at all.
    ASSERT_TRUE(store->isRefreshing());
    // This Mac's screen port refuses, yet without a finished pass the store cannot know that and
    // must not guess.
    store->openService(Service::screen, closed);
    EXPECT_EQ(store->hint(), std::nullopt);
    waitForPass(*store);

    struct Case {
        const char* what;
        Mac mac;
        Service service;
        std::optional<QString> hint;
    } cases[] = {
        {"open service", sshOnly, Service::ssh, std::nullopt},
        {"online, service refused", sshOnly, Service::screen, refused("Studio", "Screen Sharing")},
        {"nothing answers, blank name", closed, Service::ssh, refused("127.0.0.1", "Remote Login")},
        {"placeholders in a name stay as typed", percent, Service::screen,
            refused("Lab %2 %1", "Screen Sharing")},
        {"dropped SYNs", asleep, Service::screen,
            QStringLiteral("Attic did not answer within 2 seconds: is it asleep or off the VPN?")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A leftover hint makes the first case meaningful: opening a service that answers must
        // clear it, not just add nothing.
        store->setHint(QStringLiteral("an older hint"));
        opener.opened.clear();
        store->openService(c.service, c.mac);
        EXPECT_EQ(store->hint(), c.hint);
        // Holds for the refused and timed-out cases too: the pass decides the hint, not whether
        // the URL is opened.
        ASSERT_EQ(opener.opened.size(), 1);
        EXPECT_EQ(opener.opened.first().scheme(), urlScheme(c.service));
    }
}

// The row's tooltip: one line per distinct cause, in service order; a cause of the whole Mac once.
TEST_F(MacStoreOpeningTest, statusDetailSaysEachDistinctCauseOnce)
{
    ASSERT_TRUE(listening.ok() && refusing.ok() && dropping.ok());
    // Screen refuses while SSH and File Sharing both time out. Three failing services therefore
    // have two causes, and the timeout, which names no service, must appear once, after the
    // refusal.
    Mac mixed = loopbackMac(QStringLiteral("Attic"), false, false, true);
    mixed.screen.port = refusing.port();
    mixed.files.enabled = true;
    mixed.files.port = dropping.port();
    const Mac open = loopbackMac(QStringLiteral("Studio"), true, true);
    auto store = storeWith({mixed, open});
    EXPECT_EQ(store->statusDetail(mixed), "") << "nothing known before the first pass";
    waitForPass(*store);
    EXPECT_EQ(store->statusDetail(mixed),
        refused("Attic", "Screen Sharing")
            + QStringLiteral("\nAttic did not answer within 2 seconds: is it asleep or off the VPN?"));
    // Screen and SSH answer, and the disabled File Sharing must not add a line of its own.
    EXPECT_EQ(store->statusDetail(open), "");
}

TEST_F(MacStoreOpeningTest, aMacThatIsNotSetUpOpensNothingAndSaysWhereToFixIt)
{
    Mac mac = Mac::makeNew();
    // The port inside the address is what makes this Mac unusable. The hint does not depend on the
    // pass, so the test does not wait for one.
    mac.address = QStringLiteral("studio.local:5900");
    auto store = storeWith({mac});
    store->openService(Service::screen, mac);
    EXPECT_EQ(store->hint(), checkSettings);
    EXPECT_TRUE(opener.opened.isEmpty());
}

TEST_F(MacStoreOpeningTest, aMacAddedAfterThePassGetsNoHint)
{
    ASSERT_TRUE(listening.ok() && refusing.ok());
    auto store = storeWith({loopbackMac(QStringLiteral("Old"), false, false)});
    waitForPass(*store);
    // Its ports refuse just as those of "Old" do, so a hint here could only come from results that
    // belong to another Mac. The service is opened straight after setMacs(), without waiting for a
    // new pass.
    const Mac added = loopbackMac(QStringLiteral("New"), false, false);
    store->setMacs(store->macs() + QList<Mac> {added});
    store->openService(Service::screen, added);
    EXPECT_EQ(store->hint(), std::nullopt);
    EXPECT_EQ(opener.opened.size(), 1);
}

TEST_F(MacStoreOpeningTest, vpnClientIsLookedUpByItsTwoIdentifiersInOrder)
{
    auto store = storeWith({});
    EXPECT_EQ(store->vpnAppLocation(), std::nullopt);

    // The identifier of lower rank is installed first. When the other one appears, the answer must
    // change to it, which shows that rank decides and that the earlier answer is not kept.
    apps.installed.insert(QStringLiteral("io.tailscale.ipn.macsys"), QStringLiteral("/second"));
    EXPECT_EQ(store->vpnAppLocation(), QStringLiteral("/second"));

    apps.installed.insert(QStringLiteral("io.tailscale.ipn.macos"), QStringLiteral("/first"));
    EXPECT_EQ(store->vpnAppLocation(), QStringLiteral("/first"));
}

TEST_F(MacStoreOpeningTest, whatTheOpenerReportsBecomesTheHint)
{
    // The ports stay at their defaults, so what the pass finds depends on the computer running the
    // test. That is why the cases below compare with the hint read at run time or look for the
    // opener's own text.
    Mac mac = Mac::makeNew();
    mac.name = QStringLiteral("Studio");
    mac.address = QStringLiteral("127.0.0.1");
    auto store = storeWith({mac});
    waitForPass(*store);
    using Result = OpenOutcome::Result;
    const struct {
        const char* what;
        Service service;
        OpenOutcome outcome;
        std::optional<QString> hintStart; // nothing: the hint the pass gave stays
        // A second piece of text expected anywhere in the hint; not looked at when hintStart is
        // empty.
        const char* hintHas;
    } cases[] = {
        {"opened", Service::ssh, {Result::opened, {}}, std::nullopt, ""},
        {"smb, no gio", Service::files, {Result::noHandler, {}},
            QStringLiteral("Nothing on this computer opens File Sharing links"), "gvfs-backends"},
        {"smb, gio's words", Service::files, {Result::noHandler, QStringLiteral("Operation not supported")},
            QStringLiteral("File Sharing on Studio couldn't be opened (Operation not supported)."), "gvfs-backends"},
        {"ssh, no terminal", Service::ssh, {Result::noHandler, {}},
            QStringLiteral("Nothing on this computer opens Remote Login links"), "terminal"},
        {"too long", Service::ssh, {Result::tooLong, {}}, QStringLiteral("The link to Studio is too long"), ""},
        {"user refused", Service::ssh, {Result::userRefused, {}},
            QStringLiteral("ssh does not accept the user name of Studio"), ""},
        {"failed", Service::screen, {Result::failed, QStringLiteral("viewer: cannot connect")},
            QStringLiteral("Screen Sharing on Studio couldn't be opened: viewer: cannot connect"), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        opener.outcome = c.outcome;
        QSignalSpy viewer(store.get(), &MacStore::wholeDesktopViewerRequested);
        store->openService(c.service, mac);
        // Read before events are processed, so that an outcome of "opened" can be shown to leave
        // the hint as the pass set it.
        const std::optional<QString> passHint = store->hint();
        QCoreApplication::processEvents();
        if (!c.hintStart) {
            EXPECT_EQ(store->hint(), passHint);
        } else {
            ASSERT_TRUE(store->hint().has_value());
            EXPECT_TRUE(store->hint()->startsWith(*c.hintStart)) << store->hint()->toStdString();
            EXPECT_TRUE(store->hint()->contains(QString::fromLatin1(c.hintHas))) << store->hint()->toStdString();
        }
        // The viewer is not a general fallback: a missing handler for File Sharing or Remote
        // Login, or a screen link that failed to open, gives a hint only.
        EXPECT_EQ(viewer.count(), 0);
    }

    // Screen Sharing with nothing to open it asks for our own viewer instead of a hint.
    opener.outcome = {Result::noHandler, {}};
    QSignalSpy viewer(store.get(), &MacStore::wholeDesktopViewerRequested);
    store->openService(Service::screen, mac);
    // The count is checked first because wait() notices only a further emission and would time out
    // if the request had already been made.
    ASSERT_TRUE(viewer.count() == 1 || viewer.wait(5000));
    EXPECT_EQ(viewer.first().first().toUuid(), mac.id);

    // Of two openings in a row, only the later one's outcome counts.
    opener.outcome = {Result::failed, QStringLiteral("first")};
    store->openService(Service::ssh, mac);
    // Changed between the two calls, so the first opening reports a failure and the second a
    // success.
    opener.outcome = {Result::opened, {}};
    store->openService(Service::ssh, mac);
    QCoreApplication::processEvents();
    // The pass may have left a hint of its own, so the test only rules out the text of the first
    // outcome.
    EXPECT_FALSE(store->hint() && store->hint()->contains(QStringLiteral("first")));
}

TEST_F(MacStoreOpeningTest, aScreenReachedThroughSshOpensTheProgramsOwnViewerInsteadOfAVncLink)
{
    // Automatic and Direct have the same tunnel setting and differ only in whether the screen port
    // answers. Always has an answering screen port, as Direct does, but must use SSH regardless.
    Mac automatic = loopbackMac("Automatic", false, true);
    automatic.screenThroughSsh = ScreenTunnel::automatic;
    Mac direct = loopbackMac("Direct", true, true);
    direct.screenThroughSsh = ScreenTunnel::automatic;
    Mac always = loopbackMac("Always", true, true);
    always.screenThroughSsh = ScreenTunnel::always;
    auto store = storeWith({automatic, direct, always});
    // The automatic setting chooses by what the pass found, so opening earlier would not test that
    // choice.
    waitForPass(*store);
    QSignalSpy viewer(store.get(), &MacStore::wholeDesktopViewerRequested);

    store->openService(Service::screen, automatic);
    store->openService(Service::screen, always);
    // Checked without waiting: the requests must have been made by the time openService() returns.
    ASSERT_EQ(viewer.size(), 2);
    EXPECT_EQ(viewer[0][0].value<QUuid>(), automatic.id);
    EXPECT_EQ(viewer[1][0].value<QUuid>(), always.id);
    EXPECT_TRUE(opener.opened.isEmpty()) << "a vnc:// handler cannot go through SSH";
    EXPECT_FALSE(store->hint().has_value()) << "the screen is reachable, through SSH";

    store->openService(Service::screen, direct);
    // The spy keeps counting from before, so two means that Direct added no request and went to
    // the desktop's vnc handler instead.
    EXPECT_EQ(viewer.size(), 2);
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened[0].scheme(), "vnc");
}
