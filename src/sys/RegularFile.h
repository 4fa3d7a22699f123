#pragma once

#include <string>

namespace sys {

// What reading a file found. Only a regular file is opened, so a FIFO, a device or a socket at the
// path is never waited on nor disturbed; a symbolic link counts as what it names.
struct RegularFileContents {
    enum class Status { read, missing, notRegular, failed }; // missing: no such file or folder
    Status status = Status::missing;
    int error = 0;     // errno of the failure, for `failed`
    std::string bytes; // the whole file, for `read`
};

RegularFileContents readRegularFile(const std::string& path);

} // namespace sys
