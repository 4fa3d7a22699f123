// The viewer window with keyrings that misbehave, through the real libsecret client on a private
// D-Bus session, against a real Xvnc: a Secret Service that never answers (the test's own, on the
// private bus: a real keyring's prompt cannot be driven headless) and no Secret Service at all. The
// window must stay live, the form usable, the connection must go on, and a password that could not
// be kept must be said.
#include "platform/LibsecretStore.h"
#include "support/PrivateKeyring.h"
#include "support/XvncServer.h"
#include "support/fakes/RecordingSystemLog.h"
#include "viewer/ViewerContent.h"
#include "viewer/ViewerSession.h"

#include <QCheckBox>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace std::chrono_literals;

const QString secretsName = QStringLiteral("org.freedesktop.secrets");

TEST(ViewerKeyring, RunsOnAPrivateBus)
{
    privatekeyring::expectInnerRunPasses("ViewerWithKeyring.*", "ViewerWithKeyring");
}

// Owns the Secret Service's name and takes every call made to it without answering, until
// giveUp(): then it answers what it holds, and everything after, with an error, as a keyring whose
// prompt was dismissed does.
class SilentSecretService final : public QDBusVirtualObject {
public:
    ~SilentSecretService() override
    {
        giveUp();
        QDBusConnection::sessionBus().unregisterObject(QStringLiteral("/"), QDBusConnection::UnregisterTree);
        QDBusConnection::sessionBus().unregisterService(secretsName);
    }
    bool start()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        return bus.registerVirtualObject(QStringLiteral("/"), this, QDBusConnection::SubPath)
            && bus.registerService(secretsName);
    }
    int heldCalls() const { return m_held.size(); }
    void giveUp()
    {
        m_givenUp = true;
        for (const QDBusMessage& call : std::exchange(m_held, {}))
            refuse(call);
    }

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override
    {
        if (m_givenUp)
            refuse(message);
        else
            m_held.push_back(message);
        return true;
    }

private:
    static void refuse(const QDBusMessage& call)
    {
        QDBusConnection::sessionBus().send(
            call.createErrorReply(QStringLiteral("org.freedesktop.Secret.Error.IsLocked"), "dismissed"));
    }

    QList<QDBusMessage> m_held;
    bool m_givenUp = false;
};

class ViewerWithKeyring : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!privatekeyring::inside())
            GTEST_SKIP() << "needs the private session";
        xvnc = std::make_unique<XvncServer>(XvncServer::Options {"1024x768", "secret123456", {}});
        ASSERT_TRUE(xvnc->ok()) << xvnc->error().toStdString();
    }

    // Opens the window; whether it showed "Connecting…" at once, before any event (and so the end of
    // the keyring's patience) could come.
    bool open()
    {
        Mac mac = Mac::makeNew();
        mac.name = "Mac mini";
        mac.address = "127.0.0.1";
        mac.user = "admin";
        mac.screen.port = xvnc->port();
        ViewerDependencies deps {&secrets, &log};
        deps.keyringPatience = 300ms;
        content = std::make_unique<ViewerContent>(mac, 0, std::move(deps));
        content->resize(1024, 640);
        content->show();
        const bool connectingAtOnce = visible("connectingNotice");
        EXPECT_TRUE(QTest::qWaitForWindowExposed(content.get()));
        return connectingAtOnce;
    }
    template <typename T> T* find(const char* name) const { return content->findChild<T*>(name); }
    bool visible(const char* name) const
    {
        auto* w = find<QWidget>(name);
        return w && w->isVisible();
    }
    // The main thread goes on handling events: a timer set now fires soon.
    static bool eventsFlow()
    {
        bool fired = false;
        QTimer::singleShot(0, [&] { fired = true; });
        return QTest::qWaitFor([&] { return fired; }, 5000);
    }
    // Types the password as a user would and presses Connect ("Remember password" is on).
    void signIn()
    {
        auto* password = find<QLineEdit>("signInPassword");
        password->setFocus();
        QTest::keyClicks(password, "secret123456");
        EXPECT_EQ(password->text(), "secret123456");
        EXPECT_TRUE(find<QCheckBox>("signInRemember")->isChecked());
        QTest::mouseClick(find<QPushButton>("signInConnect"), Qt::LeftButton);
    }
    bool connects() const
    {
        return QTest::qWaitFor([&] { return content->session()->phase() == Phase::live(); }, 20000);
    }

    std::unique_ptr<XvncServer> xvnc;
    LibsecretStore secrets;
    RecordingSystemLog log;
    std::unique_ptr<ViewerContent> content;
};

TEST_F(ViewerWithKeyring, ThatNeverAnswersTheFormComesAndTheConnectionGoesOn)
{
    SilentSecretService keyring;
    ASSERT_TRUE(keyring.start());
    EXPECT_TRUE(open());
    // The lookup reaches the keyring and waits there for its answer; the form comes all the same.
    EXPECT_TRUE(QTest::qWaitFor([&] { return keyring.heldCalls() >= 1; }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return visible("signInForm"); }, 10000));
    EXPECT_TRUE(eventsFlow());

    signIn();
    ASSERT_TRUE(connects()) << content->session()->phase().message().value_or("").toStdString();
    EXPECT_TRUE(eventsFlow());
    EXPECT_FALSE(visible("passwordNotKeptNotice")); // the save is still waiting too

    // The keyring gives up at last (a dismissed prompt): the window says the password was not kept.
    keyring.giveUp();
    EXPECT_TRUE(QTest::qWaitFor([&] { return visible("passwordNotKeptNotice"); }, 30000));
    EXPECT_EQ(content->session()->phase(), Phase::live());
}

TEST_F(ViewerWithKeyring, ThatIsMissingThePasswordIsSaidNotToBeKept)
{
    ASSERT_FALSE(QDBusConnection::sessionBus().interface()->isServiceRegistered(secretsName).value());
    open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return visible("signInForm"); }, 10000));
    signIn();
    ASSERT_TRUE(connects()) << content->session()->phase().message().value_or("").toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return visible("passwordNotKeptNotice"); }, 30000));
}

} // namespace
