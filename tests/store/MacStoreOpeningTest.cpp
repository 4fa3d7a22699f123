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

QString screenOff(const QString& name)
{
    return name
        + QStringLiteral(" is online, but Screen Sharing seems to be off. Turn it on in System Settings → "
                         "General → Sharing on that Mac.");
}

QString notAnswering(const QString& name)
{
    return name
        + QStringLiteral(" isn't answering. It may be asleep, its sharing services may be off, or the "
                         "connection between this computer and the Mac may be down (for example, Tailscale "
                         "is not connected).");
}

} // namespace

class MacStoreOpeningTest : public testing::Test {
protected:
    // A Mac on loopback whose services answer as given.
    Mac loopbackMac(const QString& name, bool screenAnswers, bool sshAnswers)
    {
        Mac mac = Mac::makeNew();
        mac.name = name;
        mac.address = QStringLiteral("127.0.0.1");
        mac.user = QStringLiteral("ana");
        mac.screen.port = screenAnswers ? listening.port() : refusing.port();
        mac.ssh.port = sshAnswers ? listening.port() : refusing.port();
        mac.files.enabled = false;
        return mac;
    }

    std::unique_ptr<MacStore> storeWith(const QList<Mac>& macs)
    {
        file.write(writeMacList(macs));
        MacStoreOptions options = file.options();
        options.urlOpener = &opener;
        options.appFinder = &apps;
        options.probeTimeoutSeconds = 2.0;
        return std::make_unique<MacStore>(options);
    }

    static void waitForPass(MacStore& store)
    {
        if (store.isRefreshing()) {
            QSignalSpy finished(&store, &MacStore::passFinished);
            ASSERT_TRUE(finished.wait(10000));
        }
    }

    ListeningPort listening;
    RefusingPort refusing;
    TemporaryListFile file;
    FakeUrlOpener opener;
    FakeAppFinder apps;
};

TEST_F(MacStoreOpeningTest, hintFollowsTheLatestPassAndTheUrlIsAlwaysOpened)
{
    ASSERT_TRUE(listening.ok() && refusing.ok());
    const Mac sshOnly = loopbackMac(QStringLiteral("  Studio  "), false, true);
    const Mac silent = loopbackMac(QStringLiteral(" "), false, false);
    const Mac percent = loopbackMac(QStringLiteral("Lab %2 %1"), false, true);
    auto store = storeWith({sshOnly, silent, percent});

    // Before the first pass has answered: no hint at all.
    ASSERT_TRUE(store->isRefreshing());
    store->openService(Service::screen, silent);
    EXPECT_EQ(store->hint(), std::nullopt);
    waitForPass(*store);

    struct Case {
        const char* what;
        Mac mac;
        Service service;
        std::optional<QString> hint;
    } cases[] = {
        {"open service", sshOnly, Service::ssh, std::nullopt},
        {"online, service off", sshOnly, Service::screen, screenOff(QStringLiteral("Studio"))},
        {"nothing answers, blank name", silent, Service::ssh, notAnswering(QStringLiteral("127.0.0.1"))},
        {"placeholders in a name stay as typed", percent, Service::screen,
            screenOff(QStringLiteral("Lab %2 %1"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store->setHint(QStringLiteral("an older hint"));
        opener.opened.clear();
        store->openService(c.service, c.mac);
        EXPECT_EQ(store->hint(), c.hint);
        ASSERT_EQ(opener.opened.size(), 1);
        EXPECT_EQ(opener.opened.first().scheme(), urlScheme(c.service));
    }
}

TEST_F(MacStoreOpeningTest, aMacThatIsNotSetUpOpensNothingAndSaysWhereToFixIt)
{
    Mac mac = Mac::makeNew();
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
    const Mac added = loopbackMac(QStringLiteral("New"), false, false);
    store->setMacs(store->macs() + QList<Mac> {added});
    store->openService(Service::screen, added);
    EXPECT_EQ(store->hint(), std::nullopt);
    EXPECT_EQ(opener.opened.size(), 1);
}

TEST_F(MacStoreOpeningTest, vpnClientIsLookedUpByItsTwoIdentifiersInOrder)
{
    auto store = storeWith({});
    EXPECT_EQ(store->vpnAppURL(), std::nullopt);

    apps.installed.insert(QStringLiteral("io.tailscale.ipn.macsys"), QStringLiteral("/second"));
    EXPECT_EQ(store->vpnAppURL(), QStringLiteral("/second"));

    apps.installed.insert(QStringLiteral("io.tailscale.ipn.macos"), QStringLiteral("/first"));
    EXPECT_EQ(store->vpnAppURL(), QStringLiteral("/first"));
}
