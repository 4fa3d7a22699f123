/*
 * Builds ssh's argument list from the decoded parts of a URL, checking the user name first so that
 * a refused name gives no command at all.
 */
#include "platform/SshCommand.h"

#include <optional>

namespace {

// ssh decides per byte in the C locale: only ASCII white space counts.
bool isAsciiSpace(QChar c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

} // namespace

bool sshAcceptsUser(const QString& user)
{
    if (user.startsWith(u'-') || user.endsWith(u'\\'))
        return false;
    static const QString shellCharacters = QStringLiteral("'`\";&<>|(){}");
    for (qsizetype i = 0; i < user.size(); ++i) {
        if (shellCharacters.contains(user[i]))
            return false;
        // "a -b" is refused here while "a b" passes; the bounds test lets a trailing space
        // through, as nothing follows it.
        if (isAsciiSpace(user[i]) && i + 1 < user.size() && user[i + 1] == u'-')
            return false;
    }
    return true;
}

std::optional<QStringList> sshCommand(const QUrl& url)
{
    QStringList command {QStringLiteral("ssh")};
    if (const QString user = url.userName(QUrl::FullyDecoded); !user.isEmpty()) {
        if (!sshAcceptsUser(user))
            return std::nullopt;
        command << QStringLiteral("-l") << user;
    }
    // QUrl::port() is -1 when the URL names no port; "-p" is then left out and ssh picks the port
    // itself.
    if (const int port = url.port(); port > 0)
        command << QStringLiteral("-p") << QString::number(port);
    command << QStringLiteral("--") << url.host(QUrl::FullyDecoded);
    return command;
}
