#include "viewer/ConnectionErrorText.h"

#include "ui/common/DisplayText.h"
#include "viewer/TunnelRefusal.h"

#include <algorithm>

namespace {

// "The computer closed the connection: connection reset by peer." The library's details are lower-case
// clauses; a system text ("Connection reset by peer") is made one.
QString withDetail(const QString& sentence, const std::string& clause)
{
    QString detail = QString::fromStdString(clause);
    while (detail.endsWith('.'))
        detail.chop(1);
    if (detail.isEmpty())
        return sentence + '.';
    // Only a capital that merely starts a sentence: "Diffie-Hellman" and "EMFILE" keep theirs.
    const QStringView firstWord = QStringView(detail).left(detail.indexOf(' '));
    if (detail.size() > 1 && detail[0].isUpper()
        && std::none_of(firstWord.begin() + 1, firstWord.end(), [](QChar c) { return c.isUpper(); }))
        detail[0] = detail[0].toLower();
    return sentence + ": " + detail + '.';
}

} // namespace

// The server's own words, in quotation marks, with a full stop after them unless they end a sentence
// themselves.
QString ConnectionErrorText::quoted(const std::string& reason)
{
    const QString words = literalText(QString::fromStdString(reason));
    const bool ended = words.endsWith('.') || words.endsWith('!') || words.endsWith('?') || words.endsWith(u'…');
    return tr("\u201C%1\u201D").arg(words) + (ended ? "" : ".");
}

QString ConnectionErrorText::ofCause(rfb::Error::Cause cause)
{
    using Cause = rfb::Error::Cause;
    switch (cause) {
    case Cause::unspecified:
        return {};
    case Cause::needsPassword:
        return tr("This computer needs a password.");
    case Cause::needsUsernameAndPassword:
        return tr("This computer needs a user name and password.");
    case Cause::credentialTooLong:
        return tr("The user name and the password can each be at most %1 bytes long.")
            .arg(rfb::Error::maxCredentialBytes);
    case Cause::endedMidMessage:
        return tr("The computer closed the connection: it stopped in the middle of a message.");
    case Cause::stoppedReceiving:
        return tr("The network connection failed: the computer stopped receiving.");
    case Cause::noAddress:
        return tr("The computer\u2019s address could not be found: no address given.");
    }
    return {};
}

QString ConnectionErrorText::of(const rfb::Error& error)
{
    using Kind = rfb::Error::Kind;
    if (const QString sentence = ofCause(error.cause); !sentence.isEmpty())
        return sentence;
    switch (error.kind) {
    case Kind::authentication:
        if (!error.serverReason.empty())
            return tr("The user name or password was not accepted. The computer said %1").arg(quoted(error.serverReason));
        return tr("The user name or password was not accepted.");
    case Kind::connectionRefused:
        return tr("The computer refused the connection; check that Screen Sharing is turned on.");
    case Kind::hostNotFound:
        return withDetail(tr("The computer\u2019s address could not be found"), error.detail);
    case Kind::timeout:
        return tr("The computer did not answer in time.");
    case Kind::closed:
        return withDetail(tr("The computer closed the connection"), error.detail);
    case Kind::protocol:
        return withDetail(tr("The computer sent data that could not be understood"), error.detail);
    case Kind::unsupportedSecurity:
        return withDetail(tr("The computer asks for a sign-in method that is not supported"), error.detail);
    case Kind::serverRefused:
        // TigerVNC's (and others') lockout after too many connections that did not sign in: say what
        // it means and what to do, since the words alone read like a fault of the password.
        if (QString::fromStdString(error.serverReason).contains(QLatin1String("too many"), Qt::CaseInsensitive))
            return tr("The computer is turning connections from here away for a while, because too many of "
                      "them ended without signing in (it said \u201C%1\u201D). Wait a minute, then choose "
                      "Reconnect.")
                .arg(literalText(QString::fromStdString(error.serverReason)));
        if (!error.serverReason.empty())
            return tr("The computer refused the connection, saying %1").arg(quoted(error.serverReason));
        return withDetail(tr("The computer refused the connection"), error.detail);
    case Kind::network:
        return withDetail(tr("The network connection failed"), error.detail);
    case Kind::tunnel:
        return TunnelRefusalText::sentence(error.detail);
    }
    return tr("The connection failed.");
}
