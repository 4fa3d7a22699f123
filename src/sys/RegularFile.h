#pragma once

#include <cstdint>
#include <limits>
#include <string>

namespace sys {

// What reading a file found. Only a regular file is opened, so a FIFO, a device or a socket at the
// path is never waited on nor disturbed; a symbolic link counts as what it names.
struct RegularFileContents {
    // missing: no such file or folder; tooLarge: more bytes than the reader takes
    enum class Status { read, missing, notRegular, failed, tooLarge };
    Status status = Status::missing;
    int error = 0;     // errno of the failure, for `failed`
    std::string bytes; // the whole file, for `read`
    std::uint64_t size = 0; // the file's size, for `read` and `tooLarge`
};

// A file of more than `maxBytes` is not read at all (nor one that grows past it while being read).
RegularFileContents readRegularFile(
    const std::string& path, std::uint64_t maxBytes = std::numeric_limits<std::uint64_t>::max());

} // namespace sys
