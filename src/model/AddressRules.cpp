/*
 * Cuts a typed address down to its bare host, then judges host and user name by fixed text rules.
 * isSetUp runs that path: hostName only cuts and never refuses, isValidHost judges what is left
 * and passes text with a colon to isValidIPv6Host, and isValidUser judges the user name
 * separately. The functions share no state and leave the Mac's own texts as typed.
 */
#include "model/AddressRules.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <arpa/inet.h>

namespace {

constexpr qsizetype maxHostLength = 253;
constexpr qsizetype maxUserLength = 64;

bool isAsciiLetterOrDigit(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

bool isAsciiHostCharacter(QChar c)
{
    return isAsciiLetterOrDigit(c) || c == u'.' || c == u'-' || c == u'_';
}

// Every user-perceived character is ASCII; CR LF is one character and counts as ASCII.
bool isAsciiText(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end != -1; end = finder.toNextBoundary()) {
        const QStringView cluster = QStringView(text).sliced(start, end - start);
        const bool ascii = cluster == u"\r\n" || (cluster.size() == 1 && cluster[0].unicode() < 128);
        if (!ascii)
            return false;
        start = end;
    }
    return true;
}

// Control (Cc) and format (Cf) scalars, and unpaired surrogates, which no URL or account can carry.
bool hasControlOrFormatScalar(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t scalar = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            scalar = QChar::surrogateToUcs4(text[i], text[++i]);
        else if (text[i].isSurrogate())
            return true;
        const QChar::Category category = QChar::category(scalar);
        if (category == QChar::Other_Control || category == QChar::Other_Format)
            return true;
    }
    return false;
}

} // namespace

QString trimmedWhiteSpace(const QString& text)
{
    // QChar::isSpace is exactly Unicode White_Space: ASCII 9..13 and 32, U+0085, and the categories
    // Zs, Zl and Zp (U+00A0, U+2028, U+2029, U+3000, ...).
    return text.trimmed();
}

qsizetype graphemeCount(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

QString hostName(const QString& address)
{
    QString host = trimmedWhiteSpace(address);
    if (const qsizetype scheme = host.indexOf(u"://"); scheme != -1)
        host = host.sliced(scheme + 3);
    // This cut must come before the search for "@": in "mac/a@b" the "@" belongs to the path, and
    // the host would otherwise come out as "b".
    for (qsizetype i = 0; i < host.size(); ++i) {
        if (host[i] == u'/' || host[i] == u'?' || host[i] == u'#') {
            host.truncate(i);
            break;
        }
    }
    if (const qsizetype at = host.lastIndexOf(u'@'); at != -1)
        host = host.sliced(at + 1);
    if (host.size() >= 2 && host.startsWith(u'[') && host.endsWith(u']'))
        host = host.sliced(1, host.size() - 2);
    return host;
}

bool isValidHost(const QString& host)
{
    if (host.isEmpty() || graphemeCount(host) > maxHostLength || !isAsciiText(host) || host.startsWith(u'-'))
        return false;
    // A colon is not among the host name characters, so the check below would refuse every IPv6
    // literal that is not caught here.
    if (host.contains(u':'))
        return isValidIPv6Host(host);
    return std::all_of(host.cbegin(), host.cend(), isAsciiHostCharacter);
}

bool isValidIPv6Host(const QString& host)
{
    QString address = host;
    // inet_pton takes no zone, so "fe80::1%eth0" is split into "fe80::1" and "eth0"; a "%" with
    // nothing after it is refused.
    if (const qsizetype percent = host.indexOf(u'%'); percent != -1) {
        const QString zone = host.sliced(percent + 1);
        if (zone.isEmpty() || !std::all_of(zone.cbegin(), zone.cend(), isAsciiLetterOrDigit))
            return false;
        address.truncate(percent);
    }
    // The shortest literal, "::", has two colons, while "mac:5900" has one and stops here.
    if (address.count(u':') < 2)
        return false;
    // inet_pton reads a C string: anything beyond printable ASCII would be mangled on the way there.
    if (!std::all_of(
            address.cbegin(), address.cend(), [](QChar c) { return c.unicode() > 32 && c.unicode() < 127; }))
        return false;
    in6_addr parsed {};
    return inet_pton(AF_INET6, address.toLatin1().constData(), &parsed) == 1;
}

bool isValidUser(const QString& user)
{
    const QString trimmed = trimmedWhiteSpace(user);
    // The user name is optional, so a blank one does not keep a Mac from being set up.
    if (trimmed.isEmpty())
        return true;
    // Inner spaces pass, being neither control nor format characters. The limit counts clusters,
    // so the text may hold more than 64 UTF-16 units.
    return graphemeCount(trimmed) <= maxUserLength && !trimmed.startsWith(u'-')
        && !hasControlOrFormatScalar(trimmed);
}

bool isSetUp(const Mac& mac)
{
    return isValidHost(hostName(mac.address)) && isValidUser(mac.user);
}

QString displayName(const Mac& mac)
{
    const QString name = trimmedWhiteSpace(mac.name);
    return name.isEmpty() ? hostName(mac.address) : name;
}
