// Error texts and the authentication-type tests of the public API.
#include "rfb/Connection.h"

namespace rfb {

bool Error::shouldDisplayToUser() const
{
    // A server that simply hangs up between messages is the plain end of a session; one that hangs up
    // in the middle of something says why in `detail`.
    return kind != Kind::closed || !detail.empty();
}

std::string Error::localizedDescription() const
{
    const auto withDetail = [this](std::string sentence) {
        if (detail.empty())
            return sentence + ".";
        return sentence + ": " + detail + (detail.back() == '.' ? "" : ".");
    };
    switch (kind) {
    case Kind::authentication:
        return detail.empty() ? "The user name or password was not accepted." : withDetail("Sign-in failed");
    case Kind::connectionRefused:
        return "The computer refused the connection. Check that Screen Sharing is turned on.";
    case Kind::hostNotFound:
        return withDetail("The computer’s address could not be found");
    case Kind::timeout:
        return "The computer did not answer in time.";
    case Kind::closed:
        return withDetail("The computer closed the connection");
    case Kind::protocol:
        return withDetail("The computer sent data that could not be understood");
    case Kind::unsupportedSecurity:
        return withDetail("The computer asks for a sign-in method that is not supported");
    case Kind::serverRefused:
        return withDetail("The computer refused the connection");
    case Kind::network:
        return withDetail("The network connection failed");
    }
    return "The connection failed.";
}

bool requiresUsername(AuthenticationType type) { return type == AuthenticationType::appleDiffieHellman; }

bool requiresPassword(AuthenticationType type) { return type != AuthenticationType::none; }

} // namespace rfb
