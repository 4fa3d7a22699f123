#pragma once

#include <string>
#include <string_view>
#include <system_error>

namespace sys {

// Replaces the file at `path` with `bytes` so that a reader, a crash or a full disk sees either the old
// file or the whole new one: the bytes go to a new file in the same folder, are synced, and that file is
// renamed over the old one. A symbolic link at `path` is followed, so the file it names is replaced. A
// replaced file keeps its permission bits; a new one gets 0666 less the umask.
// Returns the system's reason for the first step that failed (nothing is left behind then), or no error.
std::error_code writeFileAtomically(const std::string& path, std::string_view bytes);

} // namespace sys
