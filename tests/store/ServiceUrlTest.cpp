// The service URL as a table: scheme, encoded user, bracketed IPv6 host, port only when not the default.
#include "store/ServiceUrl.h"

#include "model/AddressRules.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

struct UrlCase {
    const char* what;
    Service service;
    const char* address;
    const char* user;
    std::optional<qint64> port;
    const char* expected; // nullptr: no URL
};

const UrlCase urlCases[] = {
    {"plain user, IPv4, no port", Service::screen, "100.64.0.7", "ana", {}, "vnc://ana@100.64.0.7"},
    {"default port is never written", Service::ssh, "100.64.0.7", "ana", 22, "ssh://ana@100.64.0.7"},
    {"other port is written", Service::ssh, "100.64.0.7", "ana", 2222, "ssh://ana@100.64.0.7:2222"},
    {"port of another service's default", Service::files, "studio.local", "", 22, "smb://studio.local:22"},
    {"port 0 means the default", Service::screen, "studio.local", "", 0, "vnc://studio.local"},
    {"port 70000 means the default", Service::files, "studio.local", "", 70000, "smb://studio.local"},
    {"IPv6 in brackets", Service::ssh, "::1", "", {}, "ssh://[::1]"},
    {"bracketed IPv6 with port", Service::screen, "[fd7a:115c::5]", "ana", 5901,
        "vnc://ana@[fd7a:115c::5]:5901"},
    {"IPv6 zone with its % encoded", Service::files, "[fe80::1%en0]", "", {}, "smb://[fe80::1%25en0]"},
    {"host names are never bracketed", Service::ssh, "studio.local", "", {}, "ssh://studio.local"},
    {"host from a pasted URL", Service::screen, " vnc://bob@studio.local/ ", "ana", {},
        "vnc://ana@studio.local"},
    {"user of spaces only: no user part", Service::ssh, "studio.local", "   ", {}, "ssh://studio.local"},
    {"user is trimmed", Service::ssh, "studio.local", " ana ", {}, "ssh://ana@studio.local"},
    {"space inside a user", Service::ssh, "studio.local", "ana maria", {}, "ssh://ana%20maria@studio.local"},
    {"unreserved characters stay", Service::ssh, "studio.local", "a.b-c_d~E9", {},
        "ssh://a.b-c_d~E9@studio.local"},
    {"delimiters in a user are encoded", Service::ssh, "studio.local", "a@b:c/d?e#f", {},
        "ssh://a%40b%3Ac%2Fd%3Fe%23f@studio.local"},
    {"sub-delimiters are encoded", Service::ssh, "studio.local", "!$&'()*+,;=%", {},
        "ssh://%21%24%26%27%28%29%2A%2B%2C%3B%3D%25@studio.local"},
    {"non-ASCII user as UTF-8 bytes", Service::ssh, "studio.local", "José", {},
        "ssh://Jos%C3%A9@studio.local"},
    {"address with a port suffix is not set up", Service::ssh, "studio.local:22", "ana", {}, nullptr},
    {"invalid user", Service::ssh, "studio.local", "-oProxyCommand=x", {}, nullptr},
    {"empty address", Service::screen, "  ", "", {}, nullptr},
    // Qt's URL parser refuses a DNS label that ends in "-", which the address rules accept.
    {"label ending in - makes no URL", Service::ssh, "mac-", "", {}, nullptr},
    // Qt writes a host that is an IPv4 address in a short or hexadecimal form as the resolver reads
    // it; one it reads as a number the resolver does not ("0b1", binary) would name another host.
    {"short IPv4 form in dotted decimal", Service::ssh, "127.1", "", {}, "ssh://127.0.0.1"},
    {"hexadecimal IPv4 in dotted decimal", Service::screen, "0x7f.0.0.1", "", {}, "vnc://127.0.0.1"},
    {"a name Qt reads as a binary number makes no URL", Service::ssh, "0b1", "", {}, nullptr},
};

class ServiceUrlTest : public testing::TestWithParam<UrlCase> { };

} // namespace

TEST_P(ServiceUrlTest, buildsTheExpectedUrl)
{
    const UrlCase& c = GetParam();
    Mac mac = Mac::makeNew();
    mac.address = QString::fromUtf8(c.address);
    mac.user = QString::fromUtf8(c.user);
    mac.config(c.service).port = c.port;
    const std::optional<QUrl> url = serviceURL(c.service, mac);
    if (!c.expected) {
        EXPECT_FALSE(url.has_value()) << url->toString(QUrl::FullyEncoded).toStdString();
        return;
    }
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(url->toString(QUrl::FullyEncoded), QString::fromUtf8(c.expected));
    // The encoding is lossless: the URL gives back the user name as typed (trimmed).
    EXPECT_EQ(url->userName(), trimmedWhiteSpace(mac.user));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ServiceUrlTest, testing::ValuesIn(urlCases), [](const testing::TestParamInfo<UrlCase>& info) {
        std::string name = info.param.what;
        for (char& c : name)
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });
