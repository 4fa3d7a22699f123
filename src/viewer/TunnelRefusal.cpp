/*
 * Sorts ssh's written output into a kind of refusal by looking for fixed English phrases, then
 * turns the kind into a translated sentence. sentence() calls of() for the kind and falls back to
 * the last line of the output when no phrase matched. Both work on the text alone and keep no
 * state. The search is case-sensitive, so the phrases must match ssh's wording exactly.
 */
#include "viewer/TunnelRefusal.h"

#include <QStringList>

namespace {

bool has(const std::string& words, const char* phrase)
{
    return words.find(phrase) != std::string::npos;
}

// ssh's last line that says something (the ones before it are often warnings).
QString lastLine(const std::string& words)
{
    // ssh's final newline makes no empty last entry here, and trimmed() takes off the carriage
    // return that ssh may put before it.
    const QStringList lines = QString::fromStdString(words).split(u'\n', Qt::SkipEmptyParts);
    return lines.isEmpty() ? QString() : lines.last().trimmed();
}

} // namespace

// The first match wins, so the order of the tests is part of the result: one output can hold
// phrases of several kinds.
TunnelRefusal TunnelRefusalText::of(const std::string& words)
{
    // The tunnel's own channel failing comes first: ssh itself got in.
    if (has(words, "administratively prohibited"))
        return TunnelRefusal::forwardingForbidden;
    // Stays ahead of the "Connection refused" test: "open failed: connect failed: Connection
    // refused" means the screen port refused, not SSH. It stays behind the test above because a
    // forbidden forwarding also says "open failed".
    if (has(words, "open failed") || has(words, "stdio forwarding failed"))
        return TunnelRefusal::screenNotAnswering;
    // Must precede the unknown-key test, because ssh ends its report of a changed key with "Host
    // key verification failed" as well.
    if (has(words, "REMOTE HOST IDENTIFICATION HAS CHANGED") || has(words, "Host key for")
        || has(words, "has changed and you have requested strict checking"))
        return TunnelRefusal::hostKeyChanged;
    if (has(words, "host key is known for") || has(words, "Host key verification failed"))
        return TunnelRefusal::hostKeyUnknown;
    if (has(words, "Permission denied") || has(words, "Too many authentication failures"))
        return TunnelRefusal::permissionDenied;
    if (has(words, "No route to host") || has(words, "Network is unreachable"))
        return TunnelRefusal::noRoute;
    if (has(words, "Connection refused"))
        return TunnelRefusal::sshRefused;
    if (has(words, "timed out"))
        return TunnelRefusal::timedOut;
    if (has(words, "Could not resolve hostname"))
        return TunnelRefusal::hostNotFound;
    return TunnelRefusal::other;
}

QString TunnelRefusalText::sentence(const std::string& words)
{
    // There is no default case, so the compiler can warn when a new kind has no sentence.
    switch (of(words)) {
    case TunnelRefusal::hostKeyUnknown:
        return tr("ssh does not know this Mac's host key yet: connect once in a terminal to check and "
                  "accept it.");
    case TunnelRefusal::hostKeyChanged:
        return tr("This Mac's SSH host key is not the one ssh knows: connect once in a terminal to see "
                  "why.");
    case TunnelRefusal::permissionDenied:
        return tr("The Mac's SSH server did not accept your keys (permission denied); the viewer never "
                  "types a password, so sign in once in a terminal or add your key to the Mac.");
    case TunnelRefusal::noRoute:
        return tr("There is no route from this computer to the Mac's SSH server.");
    case TunnelRefusal::sshRefused:
        return tr("The Mac refused SSH; check that Remote Login is turned on.");
    case TunnelRefusal::timedOut:
        return tr("The Mac's SSH server did not answer in time.");
    case TunnelRefusal::hostNotFound:
        return tr("ssh could not find the Mac's address.");
    case TunnelRefusal::forwardingForbidden:
        return tr("The Mac's SSH server does not forward connections, so it cannot carry Screen Sharing.");
    case TunnelRefusal::screenNotAnswering:
        return tr("SSH reached the Mac, but Screen Sharing did not answer there; check that it is turned "
                  "on.");
    case TunnelRefusal::other:
        break;
    }
    const QString line = lastLine(words);
    return line.isEmpty() ? tr("The SSH tunnel to the Mac failed.")
                          : tr("The SSH tunnel to the Mac failed: %1").arg(line);
}
