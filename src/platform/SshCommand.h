#pragma once
// The ssh command line for an ssh:// URL, for running in a terminal when no handler takes such URLs:
// each part a separate argument, the host after "--" so it can never pass for an option. OpenSSH 9.2
// does not read every URL form itself (it rejects "ssh://user@[::1]" and zoned IPv6 hosts), so the URL
// is taken apart here.
#include <QStringList>
#include <QUrl>

// Whether ssh runs with this user name given on its command line. It refuses names that could mean
// something to a shell (quotes, ";", "&", "|", redirections, brackets, braces), a leading "-", a "-"
// right after white space, and a trailing backslash, and ends at once with an error.
bool sshAcceptsUser(const QString& user);

// `ssh [-l user] [-p port] -- host`; nothing when ssh would refuse the user name.
std::optional<QStringList> sshCommand(const QUrl& url);
