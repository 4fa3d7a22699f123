// Error texts and the authentication-type tests of the public API.
#include "rfb/Connection.h"

namespace rfb {

namespace {

bool endsWithPunctuation(const std::string& s)
{
    for (const char* mark : { ".", "!", "?", "\u2026" }) {
        const std::string_view m(mark);
        if (s.size() >= m.size() && s.compare(s.size() - m.size(), m.size(), m) == 0)
            return true;
    }
    return false;
}

// "The computer closed the connection: it stopped in the middle of a message." Our details are
// lower-case clauses; a system text ("Connection reset by peer") is made one.
std::string withDetail(const std::string& sentence, std::string detail)
{
    while (!detail.empty() && detail.back() == '.')
        detail.pop_back();
    if (detail.empty())
        return sentence + ".";
    if (detail.size() > 1 && detail[0] >= 'A' && detail[0] <= 'Z' && detail[1] >= 'a' && detail[1] <= 'z')
        detail[0] = char(detail[0] - 'A' + 'a');
    return sentence + ": " + detail + ".";
}

// The server's own words, in quotation marks, with a full stop after them unless they end a sentence
// themselves.
std::string quoted(const std::string& reason)
{
    return "\u201C" + reason + "\u201D" + (endsWithPunctuation(reason) ? "" : ".");
}

} // namespace

bool Error::shouldDisplayToUser() const
{
    // A server that simply hangs up between messages is the plain end of a session; one that hangs up
    // in the middle of something says why in `detail`.
    return kind != Kind::closed || !detail.empty();
}

std::string Error::localizedDescription() const
{
    switch (kind) {
    case Kind::authentication:
        // The library's own reasons are whole sentences ("This computer needs a password.").
        if (!serverReason.empty())
            return "The user name or password was not accepted. The computer said " + quoted(serverReason);
        return detail.empty() ? "The user name or password was not accepted." : detail;
    case Kind::connectionRefused:
        return "The computer refused the connection; check that Screen Sharing is turned on.";
    case Kind::hostNotFound:
        return withDetail("The computer\u2019s address could not be found", detail);
    case Kind::timeout:
        return "The computer did not answer in time.";
    case Kind::closed:
        return withDetail("The computer closed the connection", detail);
    case Kind::protocol:
        return withDetail("The computer sent data that could not be understood", detail);
    case Kind::unsupportedSecurity:
        return withDetail("The computer asks for a sign-in method that is not supported", detail);
    case Kind::serverRefused:
        if (!serverReason.empty())
            return "The computer refused the connection, saying " + quoted(serverReason);
        return withDetail("The computer refused the connection", detail);
    case Kind::network:
        return withDetail("The network connection failed", detail);
    case Kind::tunnel:
        return withDetail("The tunnel to the computer failed", detail);
    }
    return "The connection failed.";
}

bool requiresUsername(AuthenticationType type) { return type == AuthenticationType::appleDiffieHellman; }

bool requiresPassword(AuthenticationType type) { return type != AuthenticationType::none; }

} // namespace rfb
