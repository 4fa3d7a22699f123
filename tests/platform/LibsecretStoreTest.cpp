// LibsecretStore against the real Secret Service (gnome-keyring in a private D-Bus session).
#include "platform/LibsecretStore.h"

#include "support/PrivateKeyring.h"

namespace {

const QString service = QStringLiteral("com.cobaltreed.Tidewell.viewer");

TEST(LibsecretStore, RunsAgainstAPrivateKeyring)
{
    privatekeyring::expectInnerRunPasses("LibsecretStoreWithout*:LibsecretStoreWith.*", "LibsecretStoreWith");
}

// Runs first: the private bus has no secret service yet, and every call must fail quietly.
TEST(LibsecretStoreWithoutService, FailsSilently)
{
    if (!privatekeyring::inside())
        GTEST_SKIP() << "needs the private keyring session";
    LibsecretStore store;
    store.save(service, "admin@mini.local", "pw");
    EXPECT_EQ(store.load(service, "admin@mini.local"), std::nullopt);
    store.remove(service, "admin@mini.local");
}

class LibsecretStoreWith : public privatekeyring::Suite {
protected:
    LibsecretStore store;
};

TEST_F(LibsecretStoreWith, SavesLoadsReplacesAndRemoves)
{
    EXPECT_EQ(store.load(service, "admin@mini.local"), std::nullopt);
    store.save(service, "admin@mini.local", "first");
    store.save(service, "admin@mini.local", QString::fromUtf8("zweite Lösung ✓"));
    EXPECT_EQ(store.load(service, "admin@mini.local"), QString::fromUtf8("zweite Lösung ✓"));
    store.remove(service, "admin@mini.local");
    EXPECT_EQ(store.load(service, "admin@mini.local"), std::nullopt);
    store.remove(service, "admin@mini.local"); // absent: no error
}

TEST_F(LibsecretStoreWith, ServiceAndAccountBothKeyTheItem)
{
    store.save(service, "admin@mini.local", "a");
    store.save(service, "admin@studio.local", "b");
    store.save("other.service", "admin@mini.local", "c");
    EXPECT_EQ(store.load(service, "admin@mini.local"), "a");
    EXPECT_EQ(store.load(service, "admin@studio.local"), "b");
    EXPECT_EQ(store.load("other.service", "admin@mini.local"), "c");
    EXPECT_EQ(store.load(service, "admin@mini"), std::nullopt);
    EXPECT_EQ(store.load(service, "Admin@mini.local"), std::nullopt);
}

TEST_F(LibsecretStoreWith, AnEmptyPasswordIsAPassword)
{
    store.save(service, "@mini.local", "");
    EXPECT_EQ(store.load(service, "@mini.local"), QString(""));
}

} // namespace
