// Grouping advertised services into Macs: one per host, whatever the interfaces and protocols.
#include "store/NearbyMacs.h"

#include <gtest/gtest.h>

namespace {

// The arguments follow the field order of AdvertisedService, which is filled by position. The
// model stays empty except for device information.
AdvertisedService advertised(const QString& key, const QString& type, const QString& name, const QString& host,
    quint16 port, const QString& model = {})
{
    return {key, type, name, host, port, model};
}

TEST(NearbyMacs, GroupsServicesByHostAndTakesTheModelFromDeviceInfo)
{
    NearbyMacs nearby;
    nearby.add(advertised("1", "_smb._tcp", "Studio", "Studio.local", 445));
    nearby.add(advertised("2", "_rfb._tcp", "Studio", "studio.local", 5900));
    nearby.add(advertised("3", "_rfb._tcp", "Studio", "studio.local", 5900)); // the same over IPv6
    // This one carries no host, so only the name "Studio" can tie it to the services above.
    nearby.add(advertised("4", "_device-info._tcp", "Studio", "", 0, "Macmini9,1"));
    // Device information alone makes no Mac: nothing else is advertised for this host.
    nearby.add(advertised("5", "_device-info._tcp", "Printer", "printer.local", 0, "MacPro7,1"));
    nearby.add(advertised("6", "_ssh._tcp", "Attic", "attic.local", 22));
    nearby.add(advertised("7", "_rfb._tcp", "Broken", "", 5900)); // never resolved to a host

    const QList<NearbyMac> macs = nearby.macs();
    // Seven advertisements come down to two hosts, since Printer offers no service to connect to
    // and Broken has no host.
    ASSERT_EQ(macs.size(), 2);
    // Attic comes first although it was added after Studio; the indexes below rely on this order.
    EXPECT_EQ(macs[0].name, "Attic");
    // No device information was added for Attic, so it gets the symbol of an unknown model.
    EXPECT_EQ(macs[0].symbol, "desktopcomputer");
    EXPECT_EQ(macs[1].name, "Studio");
    // The file sharing entry, added first, spells it "Studio.local"; the spelling of the _rfb
    // entries wins.
    EXPECT_EQ(macs[1].hostName, "studio.local") << "as Screen Sharing spells it";
    // The list comparison depends on order: screen precedes files although _smb was added first,
    // and the two _rfb entries count once.
    EXPECT_EQ(macs[1].services, (QList<Service> {Service::screen, Service::files}));
    EXPECT_EQ(macs[1].symbol, "macmini");

    // Removal goes by key: "3" still advertises the same service, so screen stays until that is
    // gone too.
    nearby.remove("2");
    EXPECT_EQ(nearby.macs()[1].services, (QList<Service> {Service::screen, Service::files}));
    nearby.remove("3");
    EXPECT_EQ(nearby.macs()[1].services, (QList<Service> {Service::files}));
    // This was the last service of Studio. Its device information, key "4", is still there but
    // does not keep the Mac in the list.
    nearby.remove("1");
    nearby.remove("unknown");
    EXPECT_EQ(nearby.macs().size(), 1);
}

// The address rules read "root@other.local" as the host "other.local", "files.local/share" as
// "files.local": a record made from such an advertisement would reach another host than the one that
// announced itself, and would never count as listed. Such services are not offered.
TEST(NearbyMacs, AHostThatTheAddressRulesReadAsAnotherHostIsNotOffered)
{
    const char* const hosts[] {"root@other.local", "files.local/share", "x://studio.local", "[::1]", " studio.local"};
    for (const char* host : hosts) {
        SCOPED_TRACE(host);
        NearbyMacs nearby;
        nearby.add(advertised("1", "_ssh._tcp", "Mac", host, 22));
        // An ordinary host beside the odd one shows that only the odd one is left out, not the
        // whole list.
        nearby.add(advertised("2", "_rfb._tcp", "Studio", "studio.local", 5900));
        const QList<NearbyMac> macs = nearby.macs();
        ASSERT_EQ(macs.size(), 1);
        EXPECT_EQ(macs[0].hostName, "studio.local");
    }
}

TEST(NearbyMacs, ModelNamesGiveTheirSymbols)
{
    // Several models share the beginning "Mac", so "Mac13,1" must not be taken for a MacBook, a
    // Macmini or a MacPro. An empty model gets the desktop symbol.
    const std::pair<const char*, const char*> cases[] {
        {"MacBookPro18,3", "laptopcomputer"}, {"MacBookAir10,1", "laptopcomputer"}, {"Macmini9,1", "macmini"},
        {"MacPro7,1", "server.rack"}, {"Xserve3,1", "server.rack"}, {"iMac21,1", "desktopcomputer"},
        {"Mac13,1", "desktopcomputer"}, {"", "desktopcomputer"},
    };
    for (const auto& [model, symbol] : cases)
        EXPECT_EQ(symbolForModel(model), symbol) << model;
}

TEST(NearbyMacs, ARecordTakesTheServicesSeenAndTheirUnusualPorts)
{
    NearbyMac nearby {"Studio", "studio.local", {Service::screen, Service::ssh},
        {{Service::screen, 5900}, {Service::ssh, 2222}}, "laptopcomputer"};
    const Mac mac = nearby.toMac();
    EXPECT_FALSE(mac.id.isNull());
    EXPECT_EQ(mac.name, "Studio");
    EXPECT_EQ(mac.address, "studio.local");
    EXPECT_EQ(mac.symbol, "laptopcomputer");
    // Port 5900 is the default for the screen service, so the record stores no port; 2222 is not
    // the default for SSH and is kept.
    EXPECT_EQ(mac.screen, (ServiceConfig {true, std::nullopt}));
    EXPECT_EQ(mac.ssh, (ServiceConfig {true, 2222}));
    EXPECT_FALSE(mac.files.enabled);
    EXPECT_EQ(mac.pinnedScreens, 0);
}

TEST(NearbyMacs, AHostIsListedWhateverTheLetterCaseUserOrTrailingDot)
{
    Mac listed = Mac::makeNew();
    // One address differs from "studio.local" in three ways at once: a user, capitals and a final
    // dot.
    listed.address = "alice@Studio.Local.";
    const NearbyMac studio {"Studio", "studio.local", {Service::screen}, {}, "macmini"};
    const NearbyMac attic {"Attic", "attic.local", {Service::ssh}, {}, "macmini"};
    EXPECT_TRUE(isListed(studio, {listed}));
    EXPECT_FALSE(isListed(attic, {listed}));
    EXPECT_FALSE(isListed(studio, {}));
}

} // namespace
