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

TEST_F(MacStoreOpeningTest, whatTheOpenerReportsBecomesTheHint)
{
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
        const std::optional<QString> passHint = store->hint();
        QCoreApplication::processEvents();
        if (!c.hintStart) {
            EXPECT_EQ(store->hint(), passHint);
        } else {
            ASSERT_TRUE(store->hint().has_value());
            EXPECT_TRUE(store->hint()->startsWith(*c.hintStart)) << store->hint()->toStdString();
            EXPECT_TRUE(store->hint()->contains(QString::fromLatin1(c.hintHas))) << store->hint()->toStdString();
        }
        EXPECT_EQ(viewer.count(), 0);
    }

    // Screen Sharing with nothing to open it asks for our own viewer instead of a hint.
    opener.outcome = {Result::noHandler, {}};
    QSignalSpy viewer(store.get(), &MacStore::wholeDesktopViewerRequested);
    store->openService(Service::screen, mac);
    ASSERT_TRUE(viewer.count() == 1 || viewer.wait(5000));
    EXPECT_EQ(viewer.first().first().toUuid(), mac.id);

    // Of two openings in a row, only the later one's outcome counts.
    opener.outcome = {Result::failed, QStringLiteral("first")};
    store->openService(Service::ssh, mac);
    opener.outcome = {Result::opened, {}};
    store->openService(Service::ssh, mac);
    QCoreApplication::processEvents();
    EXPECT_FALSE(store->hint() && store->hint()->contains(QStringLiteral("first")));
}
