// What an error says about itself, and the authentication-type tests of the public API.
#include "rfb/Connection.h"
#include "rfb/Limits.h"

namespace rfb {

const size_t Error::maxCredentialBytes = limits::appleCredentialFieldBytes - 1; // the rest is its NUL

bool Error::shouldDisplayToUser() const
{
    // A server that simply hangs up between messages is the plain end of a session; one that hangs up
    // in the middle of something says why in `cause` or `detail`.
    return kind != Kind::closed || cause != Cause::unspecified || !detail.empty();
}

bool requiresUsername(AuthenticationType type) { return type == AuthenticationType::appleDiffieHellman; }

bool requiresPassword(AuthenticationType type) { return type != AuthenticationType::none; }

} // namespace rfb
