#include "store/ServiceUrl.h"

#include "model/AddressRules.h"

#include <arpa/inet.h>

namespace {

// RFC 3986 unreserved characters stay; every other byte of the UTF-8 form is percent-encoded, so
// "@", ":" and "/" in a user name can never change the structure of the URL.
QString encodedUser(const QString& user)
{
    return QString::fromLatin1(user.toUtf8().toPercentEncoding());
}

// An IPv6 zone ("fe80::1%en0") is written with its "%" encoded, as RFC 6874 asks.
QString bracketedIfIPv6(const QString& host)
{
    if (!host.contains(u':'))
        return host;
    QString literal = host;
    literal.replace(u'%', QStringLiteral("%25"));
    return u'[' + literal + u']';
}

// Whether the URL's host is the host it was built from. Qt writes an IPv4 address given in a short,
// octal or hexadecimal form ("127.1") in dotted decimal, which is the address the resolver finds for
// it too; but Qt also reads a few names as numbers that the resolver takes for names ("0b1", binary),
// and such a URL would reach another host than the probes do.
bool namesHost(const QUrl& url, const QString& host)
{
    const QString written = url.host(QUrl::FullyDecoded);
    if (host.contains(u':') || written.compare(host, Qt::CaseInsensitive) == 0)
        return true;
    in_addr meant {}, read {};
    return inet_aton(host.toLatin1().constData(), &meant) == 1
        && inet_pton(AF_INET, written.toLatin1().constData(), &read) == 1 && meant.s_addr == read.s_addr;
}

} // namespace

std::optional<QUrl> serviceURL(Service service, const Mac& mac)
{
    if (!isSetUp(mac))
        return std::nullopt;
    QString text = urlScheme(service) + QStringLiteral("://");
    if (const QString user = trimmedWhiteSpace(mac.user); !user.isEmpty())
        text += encodedUser(user) + u'@';
    const QString host = hostName(mac.address);
    text += bracketedIfIPv6(host);
    if (const int port = effectivePort(mac.config(service), service); port != defaultPort(service))
        text += u':' + QString::number(port);
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || !namesHost(url, host))
        return std::nullopt;
    return url;
}
