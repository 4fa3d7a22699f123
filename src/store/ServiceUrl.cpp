#include "store/ServiceUrl.h"

#include "model/AddressRules.h"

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

} // namespace

std::optional<QUrl> serviceURL(Service service, const Mac& mac)
{
    if (!isSetUp(mac))
        return std::nullopt;
    QString text = urlScheme(service) + QStringLiteral("://");
    if (const QString user = trimmedWhiteSpace(mac.user); !user.isEmpty())
        text += encodedUser(user) + u'@';
    text += bracketedIfIPv6(hostName(mac.address));
    if (const int port = effectivePort(mac.config(service), service); port != defaultPort(service))
        text += u':' + QString::number(port);
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}
