#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <system_error>

#include <sys/types.h>

namespace sys {

// Replaces the file at `path` with `bytes` so that a reader, a crash or a full disk sees either the old
// file or the whole new one: the bytes go to a new file in the same folder, are synced, and that file is
// renamed over the old one. A symbolic link at `path` is followed, so the file it names is replaced. A
// replaced file keeps those of its permission bits that `permissions` allows; a new one gets
// `permissions` & 0666 less the umask.
// Returns the system's reason for the first step that failed (nothing is left behind then), or no error.
std::error_code writeFileAtomically(const std::string& path, std::string_view bytes, mode_t permissions = 07777);

// Removes the temporary files that writes to `path` left behind when the process was killed between
// writing and renaming, once they are older than `age` (a write in progress keeps its file for far
// less). Other files in the folder are never touched.
void removeStaleTemporaryFiles(const std::string& path, std::chrono::seconds age);

} // namespace sys
