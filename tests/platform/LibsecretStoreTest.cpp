// LibsecretStore against the real Secret Service (gnome-keyring in a private D-Bus session).
#include "platform/LibsecretStore.h"

#include "support/PrivateKeyring.h"
#include "support/SecretStoreCalls.h"

namespace {

const QString service = QStringLiteral("com.cobaltreed.Tidewell.viewer");

TEST(LibsecretStore, RunsAgainstAPrivateKeyring)
{
    privatekeyring::expectInnerRunPasses("LibsecretStoreWithout*:LibsecretStoreWith.*", "LibsecretStoreWith");
}

// Runs first: the private bus has no secret service yet, and every call must fail quietly.
TEST(LibsecretStoreWithoutService, FailsQuietlyAndSaysSo)
{
    if (!privatekeyring::inside())
        GTEST_SKIP() << "needs the private keyring session";
    LibsecretStore store;
    EXPECT_EQ(secretcalls::save(store, service, "admin@mini.local", "pw"), false);
    EXPECT_EQ(secretcalls::load(store, service, "admin@mini.local"), std::make_optional(std::optional<QString>()));
    EXPECT_TRUE(secretcalls::remove(store, service, "admin@mini.local"));
}

class LibsecretStoreWith : public privatekeyring::Suite {
protected:
    // What a load said: the password, none, or "(no answer)".
    std::optional<QString> loaded(const QString& account)
    {
        return secretcalls::load(store, service, account).value_or(QStringLiteral("(no answer)"));
    }

    LibsecretStore store;
};

TEST_F(LibsecretStoreWith, SavesLoadsReplacesAndRemoves)
{
    EXPECT_EQ(loaded("admin@mini.local"), std::nullopt);
    EXPECT_EQ(secretcalls::save(store, service, "admin@mini.local", "first"), true);
    EXPECT_EQ(secretcalls::save(store, service, "admin@mini.local", QString::fromUtf8("zweite Lösung ✓")), true);
    EXPECT_EQ(loaded("admin@mini.local"), QString::fromUtf8("zweite Lösung ✓"));
    EXPECT_TRUE(secretcalls::remove(store, service, "admin@mini.local"));
    EXPECT_EQ(loaded("admin@mini.local"), std::nullopt);
    EXPECT_TRUE(secretcalls::remove(store, service, "admin@mini.local")); // absent: no error
}

TEST_F(LibsecretStoreWith, ServiceAndAccountBothKeyTheItem)
{
    secretcalls::save(store, service, "admin@mini.local", "a");
    secretcalls::save(store, service, "admin@studio.local", "b");
    secretcalls::save(store, "other.service", "admin@mini.local", "c");
    EXPECT_EQ(loaded("admin@mini.local"), "a");
    EXPECT_EQ(loaded("admin@studio.local"), "b");
    EXPECT_EQ(secretcalls::load(store, "other.service", "admin@mini.local"), std::optional<QString>("c"));
    EXPECT_EQ(loaded("admin@mini"), std::nullopt);
    EXPECT_EQ(loaded("Admin@mini.local"), std::nullopt);
}

TEST_F(LibsecretStoreWith, AnEmptyPasswordIsAPassword)
{
    secretcalls::save(store, service, "@mini.local", "");
    EXPECT_EQ(loaded("@mini.local"), QString(""));
}

// Calls made one after the other take effect in that order, answered or not: a delete never
// overtakes the save that follows it.
TEST_F(LibsecretStoreWith, CallsTakeEffectInTheOrderMade)
{
    std::vector<QString> answers;
    store.save(service, "admin@mini.local", "old", {});
    store.remove(service, "admin@mini.local", {});
    store.save(service, "admin@mini.local", "new", {});
    store.load(service, "admin@mini.local", [&](std::optional<QString> p) { answers.push_back(p.value_or("none")); });
    store.remove(service, "admin@mini.local", {});
    store.load(service, "admin@mini.local", [&](std::optional<QString> p) { answers.push_back(p.value_or("none")); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.size() == 2; }, secretcalls::limitMs));
    EXPECT_EQ(answers, (std::vector<QString> {"new", "none"}));
}

// Destroying the store with calls still queued drops their answers and returns promptly.
TEST_F(LibsecretStoreWith, GoingAwayDropsWhatIsUnanswered)
{
    {
        LibsecretStore doomed;
        for (int i = 0; i < 20; ++i)
            doomed.save(service, "admin@mini.local", QString::number(i), {});
    }
    QCoreApplication::processEvents();
    // The store that stays serves on; whatever the doomed one saved before it went is one item.
    EXPECT_TRUE(secretcalls::remove(store, service, "admin@mini.local"));
    EXPECT_EQ(loaded("admin@mini.local"), std::nullopt);
}

} // namespace
