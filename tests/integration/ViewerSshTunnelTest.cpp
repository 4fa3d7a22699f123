// Screen Sharing through SSH against a real sshd: the "Mac" is a network namespace of its own, joined
// to ours by a veth pair, where Xvnc listens on its loopback only and sshd on its veth address. Only
// ssh -W reaches the screen. The viewer shows its pixels, and every refusal of ssh gets its sentence and
// the button that opens Remote Login.
#include "store/MacStore.h"
#include "support/NetworkNamespace.h"
#include "support/PixelChecks.h"
#include "support/SshServer.h"
#include "support/TemporaryListFile.h"
#include "support/XvncServer.h"
#include "support/fakes/FakeSecretStore.h"
#include "support/fakes/RecordingSystemLog.h"
#include "viewer/ViewerContent.h"
#include "viewer/ViewerCredentials.h"
#include "viewer/ViewerGeometry.h"
#include "viewer/ViewerSession.h"
#include "viewer/ViewerView.h"
#include "viewer/ViewerWindow.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// One far host with its Xvnc and sshd is started for the whole suite, and each test opens a viewer
// window on a Mac record pointing at it. farMacRecord builds the record, a test may alter it, and
// openViewer then stores it and shows the window. From there the tests poll the session's phase
// while Qt's event loop runs, and compare grabbed pixels, labels and sshd's log with what they
// expect. The servers outlive the tests, but windows and stores do not.
constexpr int sshPort = 2222;
const QColor screenColour(30, 120, 230);

// The far host with its Xvnc and sshd, shared by the tests of this file.
struct FarMac {
    FarHost host;
    std::unique_ptr<XvncServer> xvnc;
    std::unique_ptr<SshServer> sshd;
    // Stays empty when every start-up step worked; otherwise it holds the first failure, and the
    // later steps were not run.
    QString error;
    QStringList into; // runs a command in the far namespace

    FarMac()
    {
        if (!host.start([] {
                pause(); // keeps the namespace until the host is stopped
                return 0;
            })) {
            error = "no far namespace";
            return;
        }
        // Needs the pid of a started host. The first element is the program and the rest its
        // leading arguments, hence the first() and mid(1) wherever a command is run with it.
        into = {"nsenter", "-t", QString::number(host.pid()), "-n", "--"};
        // The two empty fields are the password and the extra arguments.
        xvnc = std::make_unique<XvncServer>(XvncServer::Options {"800x600", {}, {}, into});
        if (!xvnc->ok()) {
            error = xvnc->error();
            return;
        }
        // From inside the far namespace, where the display's abstract socket is Xvnc's own.
        if (const int rc = runSpawned(into.first(), into.mid(1) + QStringList {"xsetroot", "-solid", screenColour.name()},
                {"DISPLAY=" + xvnc->display()});
            rc != 0) {
            error = QStringLiteral("xsetroot failed (%1)").arg(rc);
            return;
        }
        sshd = std::make_unique<SshServer>(SshServer::Options {FarHost::farAddress, sshPort, into});
        if (!sshd->ok())
            error = sshd->error();
    }
    ~FarMac()
    {
        // Both servers were started inside the host's namespace, so they go before the host that
        // holds it. After an early return in the constructor, a server not yet made is null and
        // its reset does nothing.
        sshd.reset();
        xvnc.reset();
        host.stop();
    }
};

// Null outside the private network namespace, where the tests are skipped.
FarMac* farMac = nullptr;

class ViewerSshTunnel : public ::testing::Test {
protected:
    // The constructor only records a failure, so SetUp can report it for each test.
    static void SetUpTestSuite()
    {
        if (inPrivateNetworkNamespace())
            farMac = new FarMac;
    }
    static void TearDownTestSuite()
    {
        delete farMac;
        farMac = nullptr;
    }

    void SetUp() override
    {
        // Must come first: the skip returns before farMac, null in this case, is dereferenced.
        if (!inPrivateNetworkNamespace())
            GTEST_SKIP() << "needs the private network namespace (scripts/test)";
        ASSERT_TRUE(farMac->error.isEmpty()) << farMac->error.toStdString();
        store = std::make_unique<MacStore>(listFile.options());
    }

    Mac farMacRecord(ScreenTunnel tunnel) const
    {
        Mac mac = Mac::makeNew();
        mac.name = "Far";
        mac.address = FarHost::farAddress;
        mac.user = farMac->sshd->user();
        // Xvnc's port on the far loopback, paired here with the veth address. It must be set,
        // since one refusal case dereferences it to add one.
        mac.screen.port = farMac->xvnc->port();
        mac.ssh.port = sshPort;
        mac.screenThroughSsh = tunnel;
        return mac;
    }

    // Can be called again within a test once the previous top-level window is gone; each call adds
    // another Mac to the same store.
    void openViewer(const Mac& mac, SshServer::Client client = SshServer::Client::trusted)
    {
        store->addMac(mac);
        savePassword(secrets, keychainAccount(mac.user, mac), "unused", {}); // Xvnc asks for none
        ViewerDependencies deps {&secrets, &log};
        // Set before the window is built, because the window receives its dependencies in the
        // constructor.
        deps.ssh = farMac->sshd->ssh(client);
        topLevel = std::make_unique<QWidget>();
        topLevel->resize(900, 700);
        auto* layout = new QVBoxLayout(topLevel.get());
        layout->setContentsMargins(0, 0, 0, 0);
        window = new ViewerWindow(*store, mac.id, 0, deps, topLevel.get());
        layout->addWidget(window);
        topLevel->show();
    }
    ViewerSession* session() const { return window->content()->session(); }
    ViewerView* view() const { return topLevel->findChild<ViewerView*>("viewerPicture"); }

    bool showsScreenColour() const
    {
        if (!view()->hasPicture())
            return false;
        // toAlignedRect rounds outwards to whole pixels: a left edge at 12.5 becomes 12, a column
        // that may be partly background. Trimming one pixel from each side starts the check at 13.
        const QRect picture = fitRect(view()->size(), session()->current()).toAlignedRect();
        return onlyColourIn(view()->grab().toImage(), picture.adjusted(1, 1, -1, -1), screenColour);
    }

    TemporaryListFile listFile;
    std::unique_ptr<MacStore> store;
    FakeSecretStore secrets;
    RecordingSystemLog log;
    // Declared after the store, secrets and log, so it is destroyed before them; the window works
    // with all three.
    std::unique_ptr<QWidget> topLevel;
    // Owned by topLevel through Qt's parent link, so it is not valid after topLevel.reset() until
    // openViewer runs again.
    ViewerWindow* window = nullptr;
};

TEST_F(ViewerSshTunnel, AlwaysShowsTheScreenThatOnlySshReaches)
{
    openViewer(farMacRecord(ScreenTunnel::always));
    ASSERT_TRUE(QTest::qWaitFor([&] { return session()->phase() == Phase::live(); }, 30000))
        << session()->phase().message().value_or("").toStdString() << "\n" << farMac->sshd->log().toStdString();
    EXPECT_TRUE(session()->throughSsh());
    // The streamed part runs only on failure: it saves the viewer's picture and the far screen's,
    // to show which side was wrong.
    EXPECT_TRUE(QTest::qWaitFor([&] { return showsScreenColour(); }, 20000))
        << view()->hasPicture() << " " << view()->grab().save(QDir::temp().filePath("ssh-tunnel-failed.png")) << " "
        << runSpawned(farMac->into.first(),
               farMac->into.mid(1) + QStringList {"import", "-window", "root", QDir::temp().filePath("ssh-tunnel-far.png")},
               {"DISPLAY=" + farMac->xvnc->display()});
    // Closing the window ends ssh's connection too.
    topLevel.reset();
    // sshd words an orderly goodbye and a dropped connection differently, so either text counts.
    EXPECT_TRUE(QTest::qWaitFor([&] { return farMac->sshd->log().contains("Disconnected from user nobody")
                                                 || farMac->sshd->log().contains("Connection closed by"); },
        10000))
        << farMac->sshd->log().toStdString();
}

TEST_F(ViewerSshTunnel, AutomaticTriesSshWhenTheScreenPortDoesNotAnswer)
{
    // Nothing listens on the screen port at the Mac's own address, so the direct attempt is refused.
    openViewer(farMacRecord(ScreenTunnel::automatic));
    ASSERT_TRUE(QTest::qWaitFor([&] { return session()->phase() == Phase::live(); }, 30000))
        << session()->phase().message().value_or("").toStdString();
    // Being live does not tell which way was taken; this does.
    EXPECT_TRUE(session()->throughSsh());
    EXPECT_TRUE(QTest::qWaitFor([&] { return showsScreenColour(); }, 20000));
}

TEST_F(ViewerSshTunnel, EachRefusalOfSshIsSaidInOneSentenceWithRemoteLoginOffered)
{
    // Each case picks the ssh client's setup and one change to a working record, so a single thing
    // is wrong at a time.
    const struct {
        const char* what;
        SshServer::Client client;
        std::function<void(Mac&)> change;
        const char* sentence;
    } cases[] = {
        {"host key unknown", SshServer::Client::hostKeyUnknown, [](Mac&) {},
            "ssh does not know this Mac's host key yet: connect once in a terminal to check and accept it."},
        {"key not authorized", SshServer::Client::keyNotAuthorized, [](Mac&) {},
            "The Mac's SSH server did not accept your keys (permission denied); the viewer never types a "
            "password, so sign in once in a terminal or add your key to the Mac."},
        {"no route", SshServer::Client::trusted, [](Mac& m) { m.address = "10.213.9.9"; },
            "There is no route from this computer to the Mac's SSH server."},
        {"nothing on the SSH port", SshServer::Client::trusted, [](Mac& m) { m.ssh.port = sshPort + 1; },
            "The Mac refused SSH; check that Remote Login is turned on."},
        {"nothing on the screen port there", SshServer::Client::trusted,
            [](Mac& m) { m.screen.port = *m.screen.port + 1; },
            "SSH reached the Mac, but Screen Sharing did not answer there; check that it is turned on."},
    };
    for (const auto& c : cases) {
        // A fresh record each round keeps changes from adding up: the case that moves SSH to 2223
        // is followed by one back on 2222.
        Mac mac = farMacRecord(ScreenTunnel::always);
        c.change(mac);
        openViewer(mac, c.client);
        // Waits for the kind alone, so a wrong sentence fails the comparison below with both texts
        // instead of timing out here.
        ASSERT_TRUE(QTest::qWaitFor([&] { return session()->phase().kind() == Phase::Kind::closed; }, 30000))
            << c.what;
        EXPECT_EQ(session()->phase().message().value_or(""), QString::fromUtf8(c.sentence)) << c.what;
        auto* message = topLevel->findChild<QLabel*>("closedMessage");
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->text(), QString::fromUtf8(c.sentence)) << c.what;
        auto* remoteLogin = topLevel->findChild<QPushButton*>("closedRemoteLogin");
        ASSERT_NE(remoteLogin, nullptr);
        EXPECT_TRUE(remoteLogin->isVisible()) << c.what;
        // Closes this round's viewer before the next one opens.
        topLevel.reset();
    }
}

} // namespace
