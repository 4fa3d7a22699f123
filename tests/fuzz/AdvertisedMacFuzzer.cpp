// libFuzzer target for services advertised on the local network, followed from the resolved record to
// what is opened: the record (TXT data parsed by Avahi itself), the nearby Mac and the list record
// made from it, its service URLs and both ssh command lines. Nothing an announcement carries may
// reach a command line as an option or a control character, a URL must read back as the same host,
// and a record that is set up must name the host that was advertised.
// (The terminal that runs the ssh command line only goes before it; which one is the desktop's.)
//
// Input: records one after another, each a type byte, a big-endian port, the instance name and the
// host name (each ended by a NUL), a length byte and that many bytes of TXT data in wire form.
#include "Require.h"
#include "model/AddressRules.h"
#include "platform/AvahiRecord.h"
#include "platform/SshCommand.h"
#include "store/NearbyMacs.h"
#include "store/ServiceUrl.h"
#include "viewer/SshTunnelCommand.h"

#include <avahi-common/strlst.h>

#include <QSet>

#include <arpa/inet.h>

#include <cstdint>
#include <span>
#include <string>

namespace {

bool hasControlCharacter(const QString& argument)
{
    return std::any_of(argument.cbegin(), argument.cend(),
        [](QChar c) { return c.category() == QChar::Other_Control || c.category() == QChar::Other_Format; });
}

// The command ends in "--" and `host`, and nothing else in it is "--" or carries a control character.
void requireHostLast(const QStringList& command, const QString& host)
{
    FUZZ_REQUIRE(command.size() >= 3 && command.count(QStringLiteral("--")) == 1);
    FUZZ_REQUIRE(command[command.size() - 2] == QLatin1String("--") && command.last() == host);
    FUZZ_REQUIRE(std::none_of(command.cbegin(), command.cend(), hasControlCharacter));
}

class Records {
public:
    explicit Records(std::span<const uint8_t> input) : m_input(input) { }

    bool next(NearbyMacs& nearby)
    {
        if (m_input.size() < 3)
            return false;
        static const char* const types[] {"_rfb._tcp", "_ssh._tcp", "_smb._tcp", "_device-info._tcp", "_http._tcp"};
        const char* type = types[m_input[0] % std::size(types)];
        const auto port = std::uint16_t(m_input[1] << 8 | m_input[2]);
        m_input = m_input.subspan(3);
        const std::string name = text();
        const std::string host = text();
        const size_t txtSize = m_input.empty() ? 0 : std::min<size_t>(m_input[0], m_input.size() - 1);
        AvahiStringList* txt = nullptr;
        if (!m_input.empty()) {
            if (avahi_string_list_parse(m_input.data() + 1, txtSize, &txt) < 0)
                txt = nullptr;
            m_input = m_input.subspan(1 + txtSize);
        }
        nearby.add(advertisedService(
            QString::number(m_count++), type, name.c_str(), host.c_str(), port, txt));
        avahi_string_list_free(txt);
        return true;
    }

private:
    std::string text()
    {
        const auto end = std::find(m_input.begin(), m_input.end(), uint8_t(0));
        std::string field(m_input.begin(), end);
        m_input = m_input.subspan(std::min<size_t>(field.size() + 1, m_input.size()));
        return field;
    }

    std::span<const uint8_t> m_input;
    int m_count = 0;
};

// Qt writes IP addresses in their usual form: a host that reads as IPv4 in one of inet_aton's forms
// ("0", "127.1", "0x7f.0.0.1") in dotted decimal, IPv6 compressed ("::0" as "::"). Either must be
// the address that the host as written stands for, with the same zone.
bool sameHost(const QString& written, const QString& host)
{
    if (written.compare(host, Qt::CaseInsensitive) == 0)
        return true;
    in_addr meant {}, read {};
    if (inet_aton(host.toLatin1().constData(), &meant) == 1)
        return inet_pton(AF_INET, written.toLatin1().constData(), &read) == 1 && meant.s_addr == read.s_addr;
    const auto ipv6 = [](const QString& text) {
        in6_addr address {};
        const QString zone = text.section(u'%', 1);
        const bool valid = inet_pton(AF_INET6, text.section(u'%', 0, 0).toLatin1().constData(), &address) == 1;
        return std::make_tuple(valid, QByteArray(reinterpret_cast<const char*>(&address), sizeof address), zone);
    };
    const auto [meantValid, meantAddress, meantZone] = ipv6(host);
    const auto [readValid, readAddress, readZone] = ipv6(written);
    return meantValid && readValid && meantAddress == readAddress && meantZone == readZone;
}

void checkUrl(Service service, const Mac& mac, const QUrl& url)
{
    FUZZ_REQUIRE(url.scheme() == urlScheme(service) && url.userName().isEmpty());
    FUZZ_REQUIRE(url.port(defaultPort(service)) == effectivePort(mac.config(service), service));
    // What is handed to xdg-open is the URL's text: it must read back as the same URL.
    FUZZ_REQUIRE(QUrl(url.toString(QUrl::FullyEncoded), QUrl::StrictMode) == url);
    FUZZ_REQUIRE(sameHost(url.host(QUrl::FullyDecoded), hostName(mac.address)));
    if (service == Service::ssh) {
        const std::optional<QStringList> command = sshCommand(url);
        FUZZ_REQUIRE(command.has_value());
        requireHostLast(*command, url.host(QUrl::FullyDecoded));
    }
}

void checkMac(const NearbyMac& nearby)
{
    FUZZ_REQUIRE(!nearby.services.isEmpty() && !nearby.hostName.isEmpty());
    const Mac mac = nearby.toMac();
    FUZZ_REQUIRE(mac.address == nearby.hostName && mac.name == nearby.name && mac.user.isEmpty());
    FUZZ_REQUIRE(isListed(nearby, {mac}));
    for (Service service : allServices)
        FUZZ_REQUIRE(mac.config(service).enabled == nearby.services.contains(service));
    if (!isSetUp(mac))
        return;
    FUZZ_REQUIRE(hostName(mac.address) == nearby.hostName);
    for (Service service : allServices) {
        if (const std::optional<QUrl> url = serviceURL(service, mac))
            checkUrl(service, mac, *url);
    }
    const std::optional<std::vector<std::string>> tunnel = sshTunnelCommand(mac, {QStringLiteral("ssh")});
    FUZZ_REQUIRE(tunnel.has_value());
    QStringList tunnelArguments;
    for (const std::string& argument : *tunnel)
        tunnelArguments << QString::fromStdString(argument);
    requireHostLast(tunnelArguments, nearby.hostName);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    NearbyMacs nearby;
    Records records({data, size});
    while (records.next(nearby)) { }
    const QList<NearbyMac> macs = nearby.macs();
    QSet<QString> hosts;
    for (const NearbyMac& mac : macs) {
        checkMac(mac);
        hosts.insert(mac.hostName.toCaseFolded());
    }
    FUZZ_REQUIRE(hosts.size() == macs.size()); // one Mac per host, letter case aside
    return 0;
}
