#pragma once

#include <string>

namespace sys {

// Renames `from` to `to` unless something already has the name `to`: then nothing moves and the answer
// is EEXIST. Returns errno of a failure, or 0.
int renameWithoutReplacing(const std::string& from, const std::string& to);

} // namespace sys
