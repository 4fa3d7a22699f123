// The poll loop and its passes, with real probes against loopback ports and a wake-up timer the test
// fires itself, so a next pass starts only when a test says so. Passes that must stay open for a while
// probe a port that drops SYNs, so they last one probe timeout.
#include "model/ListFile.h"
#include "store/MacStore.h"
#include "store/ProbeMac.h"
#include "support/LoopbackPorts.h"
#include "support/QtPrinters.h"
#include "support/TemporaryListFile.h"
#include "support/fakes/ManualWakeUpTimer.h"

#include <QSignalSpy>
#include <QTest>

#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

class MacStorePollingTest : public testing::Test {
protected:
    Mac loopbackMac(int screenPort, int sshPort, int filesPort)
    {
        Mac mac = Mac::makeNew();
        mac.address = QStringLiteral("127.0.0.1");
        mac.screen.port = screenPort;
        mac.ssh.port = sshPort;
        mac.files.port = filesPort;
        return mac;
    }
    Mac answering() { return loopbackMac(listening.port(), refusing.port(), listening.port()); }
    Mac silent() { return loopbackMac(refusing.port(), refusing.port(), refusing.port()); }
    Mac slow() { return loopbackMac(dropping.port(), dropping.port(), dropping.port()); }

    std::unique_ptr<MacStore> storeWith(const QList<Mac>& macs)
    {
        file.write(writeMacList(macs));
        MacStoreOptions options = file.options();
        options.pollInterval = normalInterval;
        options.fastPollInterval = fastInterval;
        options.probeTimeoutSeconds = 0.6;
        options.pollTimer = timer;
        return std::make_unique<MacStore>(options);
    }

    static constexpr std::chrono::milliseconds normalInterval = 1h;
    static constexpr std::chrono::milliseconds fastInterval = 300ms;

    static void waitForPass(MacStore& store)
    {
        if (store.isRefreshing()) {
            QSignalSpy finished(&store, &MacStore::passFinished);
            ASSERT_TRUE(finished.wait(10000));
        }
        ASSERT_FALSE(store.isRefreshing());
    }

    void SetUp() override { ASSERT_TRUE(listening.ok() && refusing.ok() && dropping.ok()); }

    ListeningPort listening;
    RefusingPort refusing;
    DroppingPort dropping;
    TemporaryListFile file;
    std::shared_ptr<ManualWakeUpTimer> timer = std::make_shared<ManualWakeUpTimer>();
};

TEST_F(MacStorePollingTest, anEmptyListPassCompletesAtOnce)
{
    auto store = storeWith({});
    EXPECT_FALSE(store->isRefreshing());
    EXPECT_TRUE(store->availability().isEmpty());
    EXPECT_FALSE(store->anyMacOnline());
}

TEST_F(MacStorePollingTest, aPassRecordsTheServicesThatAnswerOnTheirOwnPorts)
{
    Mac up = answering();
    Mac down = silent();
    Mac noServices = answering();
    noServices.screen.enabled = noServices.ssh.enabled = noServices.files.enabled = false;
    Mac notSetUp = answering();
    notSetUp.address = QStringLiteral("127.0.0.1:22");
    Mac sshOff = answering();
    sshOff.ssh = {false, listening.port()};
    auto store = storeWith({up, down, noServices, notSetUp, sshOff});

    EXPECT_EQ(store->statusWord(up), QStringLiteral("Checking…"));
    waitForPass(*store);

    const AvailabilityMap& map = store->availability();
    EXPECT_EQ(map.value(up.id).open, (QSet<Service> {Service::screen, Service::files}));
    EXPECT_EQ(map.value(sshOff.id).open, (QSet<Service> {Service::screen, Service::files}));
    EXPECT_TRUE(map.contains(down.id) && map.value(down.id).open.isEmpty());
    EXPECT_TRUE(map.contains(noServices.id) && map.value(noServices.id).open.isEmpty());
    EXPECT_FALSE(map.contains(notSetUp.id));
    EXPECT_TRUE(store->anyMacOnline());

    EXPECT_EQ(store->statusWord(up), QStringLiteral("Online"));
    EXPECT_EQ(store->statusWord(down), QStringLiteral("Not reachable"));
    EXPECT_EQ(store->statusWord(noServices), QStringLiteral("No services enabled"));
    EXPECT_EQ(store->statusWord(notSetUp), QStringLiteral("Not set up"));
}

TEST_F(MacStorePollingTest, theScreenCountsAsReachedThroughSshWhenItIsSetToGoThere)
{
    // Each record: how its screen is reached, whether the screen port and the SSH port answer, whether
    // Remote Login itself is on; and what the pass makes of the screen.
    const struct {
        const char* what;
        ScreenTunnel tunnel;
        bool screenAnswers, sshAnswers, sshOn;
        bool screenOpen, throughSsh;
    } cases[] = {
        {"off: only the screen port counts", ScreenTunnel::off, false, true, true, false, false},
        {"automatic, screen port answers: direct", ScreenTunnel::automatic, true, true, true, true, false},
        {"automatic, only SSH answers", ScreenTunnel::automatic, false, true, true, true, true},
        {"automatic, only SSH answers, Remote Login off", ScreenTunnel::automatic, false, true, false, true, true},
        {"automatic, nothing answers", ScreenTunnel::automatic, false, false, true, false, false},
        {"always, SSH answers", ScreenTunnel::always, true, true, true, true, true},
        {"always, SSH down though the screen port answers", ScreenTunnel::always, true, false, true, false, false},
    };
    QList<Mac> macs;
    for (const auto& c : cases) {
        Mac mac = answering();
        mac.name = c.what;
        mac.files.enabled = false;
        mac.screen.port = c.screenAnswers ? listening.port() : refusing.port();
        mac.ssh = {c.sshOn, c.sshAnswers ? listening.port() : refusing.port()};
        mac.screenThroughSsh = c.tunnel;
        macs.append(mac);
    }
    auto store = storeWith(macs);
    waitForPass(*store);
    for (qsizetype i = 0; i < macs.size(); ++i) {
        const auto& c = cases[i];
        const Availability availability = store->availability().value(macs[i].id);
        EXPECT_EQ(availability.open.contains(Service::screen), c.screenOpen) << c.what;
        EXPECT_EQ(availability.screenThroughSsh, c.throughSsh) << c.what;
        EXPECT_EQ(store->screenGoesThroughSsh(macs[i]), c.throughSsh || c.tunnel == ScreenTunnel::always) << c.what;
        EXPECT_EQ(availability.open.contains(Service::ssh), c.sshOn && c.sshAnswers) << c.what;
        if (c.throughSsh) {
            EXPECT_FALSE(availability.failures.contains(Service::screen)) << c.what << ": no refusal to explain";
        }
        EXPECT_EQ(store->statusWord(macs[i]), c.screenOpen || (c.sshOn && c.sshAnswers) ? "Online" : "Not reachable")
            << c.what;
    }
}

TEST_F(MacStorePollingTest, nobodyOnlineWhenNothingAnswers)
{
    auto store = storeWith({silent(), silent()});
    waitForPass(*store);
    EXPECT_EQ(store->availability().size(), 2);
    EXPECT_FALSE(store->anyMacOnline());
}

TEST_F(MacStorePollingTest, anInvalidAddressSaysNotSetUpAtOnceAndLosesItsEntryAtTheNextPass)
{
    Mac mac = answering();
    auto store = storeWith({mac});
    waitForPass(*store);
    ASSERT_EQ(store->statusWord(mac), QStringLiteral("Online"));

    mac.address = QStringLiteral("127.0.0.1:5900");
    store->updateMac(mac);
    EXPECT_EQ(store->statusWord(mac), QStringLiteral("Not set up"));
    store->setFastPolling(true); // a pass now
    waitForPass(*store);
    EXPECT_FALSE(store->availability().contains(mac.id));
}

TEST_F(MacStorePollingTest, macsRemovedOrAddedDuringAPassHaveNoEntryAfterIt)
{
    const Mac kept = slow();
    const Mac removed = slow();
    auto store = storeWith({kept, removed});
    ASSERT_TRUE(store->isRefreshing());

    store->removeMac(removed.id);
    // Added as a whole list (an edit of its address would have it probed on its own at once).
    const Mac addedSetUp = answering();
    store->setMacs(store->macs() + QList<Mac> {addedSetUp});
    waitForPass(*store);

    EXPECT_EQ(store->availability().keys(), QList<QUuid> {kept.id});
    EXPECT_EQ(store->statusWord(addedSetUp), QStringLiteral("Checking…"));
}

TEST_F(MacStorePollingTest, eachPassIsFollowedByOneSleepOfTheChosenInterval)
{
    auto store = storeWith({answering()});
    EXPECT_EQ(timer->pendingDelay(), std::nullopt) << "no sleep while the first pass runs";
    waitForPass(*store);
    EXPECT_EQ(timer->pendingDelay(), normalInterval);

    QSignalSpy started(store.get(), &MacStore::passStarted);
    timer->fire();
    EXPECT_EQ(started.size(), 1);
    waitForPass(*store);
    EXPECT_EQ(timer->pendingDelay(), normalInterval);
}

TEST_F(MacStorePollingTest, switchingFastPollingStartsAPassAtOnceButNeverASecondOverlappingOne)
{
    auto store = storeWith({slow()});
    waitForPass(*store); // the first pass of the slow loop; the next one would be an hour away
    QSignalSpy started(store.get(), &MacStore::passStarted);

    store->setFastPolling(true);
    EXPECT_EQ(started.size(), 1);
    EXPECT_TRUE(store->isRefreshing());

    // On and off again within the pass: both restarts find the pass running and add none.
    store->setFastPolling(false);
    store->setFastPolling(true);
    store->setFastPolling(true); // no change, no restart
    EXPECT_EQ(started.size(), 1);
    waitForPass(*store);
    EXPECT_EQ(started.size(), 1);

    // The loop that is left sleeps for the fast interval, and only its wake-up starts the next pass.
    EXPECT_EQ(timer->pendingDelay(), fastInterval);
    timer->fire();
    EXPECT_EQ(started.size(), 2);
}

TEST_F(MacStorePollingTest, switchingBackToTheNormalIntervalStopsTheFastPasses)
{
    auto store = storeWith({answering()});
    waitForPass(*store);
    store->setFastPolling(true);
    waitForPass(*store);
    EXPECT_EQ(timer->pendingDelay(), fastInterval);

    QSignalSpy started(store.get(), &MacStore::passStarted);
    store->setFastPolling(false); // a pass at once, then the normal sleep
    EXPECT_EQ(started.size(), 1);
    EXPECT_EQ(timer->pendingDelay(), std::nullopt) << "the fast sleep is cancelled";
    waitForPass(*store);
    EXPECT_EQ(timer->pendingDelay(), normalInterval);
    EXPECT_EQ(started.size(), 1);
}

// The late answers of a store destroyed mid-pass go nowhere: a store made afterwards on the same
// probes gets its own results only, and the destroyed store's sleep never starts.
TEST_F(MacStorePollingTest, aStoreDestroyedDuringAPassIsNeverCalledBack)
{
    const Mac slowMac = slow();
    auto store = storeWith({slowMac, answering(), silent()});
    ASSERT_TRUE(store->isRefreshing());
    store.reset();

    // Started later with the same timeout, this pass ends after every late answer of the first.
    TemporaryListFile otherFile;
    otherFile.write(writeMacList({slowMac}));
    MacStoreOptions options = otherFile.options();
    options.probeTimeoutSeconds = 0.6;
    auto otherTimer = std::make_shared<ManualWakeUpTimer>();
    options.pollTimer = otherTimer;
    MacStore other(options);
    waitForPass(other);

    EXPECT_EQ(other.availability().keys(), QList<QUuid> {slowMac.id});
    EXPECT_TRUE(other.availability().value(slowMac.id).open.isEmpty());
    EXPECT_EQ(timer->pendingDelay(), std::nullopt);
    EXPECT_TRUE(otherTimer->pendingDelay().has_value());
}

TEST_F(MacStorePollingTest, anEditOfWhatIsProbedForgetsTheAnswersAndProbesAgainAtOnce)
{
    const Mac quiet = silent();
    auto store = storeWith({quiet});
    waitForPass(*store);
    ASSERT_EQ(store->statusWord(quiet), "Not reachable");

    const struct {
        const char* what;
        std::function<void(Mac&)> edit;
        bool probedAgain;
    } cases[] = {
        {"name", [](Mac& m) { m.name = "Renamed"; }, false},
        {"pinned screens", [](Mac& m) { m.pinnedScreens = 2; }, false},
        {"address", [](Mac& m) { m.address = "localhost"; }, true},
        {"user", [](Mac& m) { m.user = "ana"; }, true},
        {"a service switched off", [](Mac& m) { m.files.enabled = false; }, true},
        {"a port", [&](Mac& m) { m.screen.port = listening.port(); }, true},
    };
    QSignalSpy passes(store.get(), &MacStore::passStarted);
    Mac current = quiet;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString before = store->statusWord(current);
        c.edit(current);
        store->updateMac(current);
        if (!c.probedAgain) {
            EXPECT_EQ(store->statusWord(current), before);
            continue;
        }
        EXPECT_EQ(store->statusWord(current), "Checking…");
        ASSERT_TRUE(QTest::qWaitFor([&] { return store->statusWord(current) != "Checking…"; }, 10000));
    }
    EXPECT_EQ(store->statusWord(current), "Online"); // the last edit pointed Screen Sharing at a listener
    EXPECT_EQ(passes.count(), 0) << "the Mac alone was probed, not the whole list";
}

TEST_F(MacStorePollingTest, aPassThatBeganBeforeAnEditDoesNotBringBackTheOldAnswer)
{
    Mac mac = slow();
    auto store = storeWith({mac});
    ASSERT_TRUE(store->isRefreshing()); // probing the old ports until the timeout
    mac.screen.port = mac.ssh.port = mac.files.port = listening.port();
    store->updateMac(mac);
    ASSERT_TRUE(QTest::qWaitFor([&] { return store->statusWord(mac) == "Online"; }, 10000));
    ASSERT_TRUE(store->isRefreshing()) << "the pass should still be waiting for the dropping port";
    waitForPass(*store);
    EXPECT_EQ(store->statusWord(mac), "Online");
}

TEST_F(MacStorePollingTest, aScreenPortHeldByASessionIsNotProbedAndCountsAsOpen)
{
    // The screen port refuses, so only a pass that leaves it alone can count it as open.
    RefusingPort screen;
    ASSERT_TRUE(screen.ok());
    Mac mac = loopbackMac(screen.port(), refusing.port(), refusing.port());
    Mac sameHostOtherPort = loopbackMac(listening.port(), refusing.port(), refusing.port());
    auto store = storeWith({mac, sameHostOtherPort});
    waitForPass(*store);
    EXPECT_EQ(store->availability().value(mac.id).open, QSet<Service> {}); // probed as usual

    store->holdEndpoint(serviceEndpoint(mac, Service::screen));
    store->holdEndpoint(serviceEndpoint(mac, Service::screen)); // a second window on the same port
    for (int pass = 0; pass < 2; ++pass) {
        bool done = false;
        store->refreshAvailability([&] { done = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 10000));
        EXPECT_EQ(store->availability().value(mac.id).open, QSet<Service> {Service::screen}) << "pass " << pass;
        EXPECT_EQ(store->availability().value(sameHostOtherPort.id).open, QSet<Service> {Service::screen});
        store->releaseEndpoint(serviceEndpoint(mac, Service::screen)); // one window closed: still held
    }

    bool done = false;
    store->refreshAvailability([&] { done = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 10000));
    EXPECT_EQ(store->availability().value(mac.id).open, QSet<Service> {}); // no session left: probed again
}
