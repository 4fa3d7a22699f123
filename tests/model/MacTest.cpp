/*
 * Checks the fixed values behind the three services and the rules of a Mac record. The services
 * are walked through allServices, whose order the collected lists and enabledServices both have to
 * follow. The last test settles which port is used when a record holds none or an unusable one.
 */
#include "model/Mac.h"

#include <gtest/gtest.h>

TEST(Service, constantsFollowTheFixedOrder)
{
    QStringList strings, schemes, names;
    QList<int> ports;
    for (Service service : allServices) {
        strings << serviceString(service);
        schemes << urlScheme(service);
        names << serviceDisplayName(service);
        ports << defaultPort(service);
    }
    EXPECT_EQ(strings, QStringList({"screen", "ssh", "files"}));
    EXPECT_EQ(schemes, QStringList({"vnc", "ssh", "smb"}));
    EXPECT_EQ(names, QStringList({"Screen Sharing", "Remote Login", "File Sharing"}));
    EXPECT_EQ(ports, QList<int>({5900, 22, 445}));
}

TEST(Mac, newRecordHasTheDefaultsAndAFreshId)
{
    const Mac first = Mac::makeNew();
    const Mac second = Mac::makeNew();
    EXPECT_FALSE(first.id.isNull());
    EXPECT_NE(first.id, second.id);
    EXPECT_TRUE(first.name.isEmpty() && first.address.isEmpty() && first.user.isEmpty());
    EXPECT_EQ(first.symbol, "desktopcomputer");
    for (Service service : allServices)
        EXPECT_EQ(first.config(service), (ServiceConfig {true, std::nullopt}));
    EXPECT_EQ(first.pinnedScreens, 0);
}

TEST(Mac, configSelectsTheServiceAndEnabledServicesKeepsTheOrder)
{
    Mac mac = Mac::makeNew();
    EXPECT_EQ(mac.enabledServices(), QList<Service>({Service::screen, Service::ssh, Service::files}));
    // config hands out a reference into the record, so a change through it shows in mac.ssh and in
    // enabledServices.
    mac.config(Service::ssh).enabled = false;
    EXPECT_FALSE(mac.ssh.enabled);
    EXPECT_EQ(mac.enabledServices(), QList<Service>({Service::screen, Service::files}));
    mac.config(Service::screen).enabled = false;
    mac.config(Service::files).enabled = false;
    EXPECT_TRUE(mac.enabledServices().isEmpty());
}

TEST(Mac, effectivePortFallsBackToTheDefaultOutsideTheValidRange)
{
    const struct {
        // 64 bits wide, so the table can hold 1 << 40, which falls back to 22 like the other ports
        // outside 1 to 65535.
        std::optional<qint64> port;
        int expected;
    } cases[] = {
        {std::nullopt, 22},
        {0, 22},
        {-1, 22},
        {65536, 22},
        {qint64(1) << 40, 22},
        {1, 1},
        {2222, 2222},
        {65535, 65535},
    };
    for (const auto& c : cases) {
        // -999 stands for an empty port in the message.
        EXPECT_EQ(effectivePort(ServiceConfig {true, c.port}, Service::ssh), c.expected)
            << "port " << c.port.value_or(-999);
    }
}
