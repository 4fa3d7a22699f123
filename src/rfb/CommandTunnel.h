#pragma once
// The RFB stream over another program's standard input and output (`ssh -W host:port`, for one):
// started without a shell, each argument as it is, in a session of its own so it can never prompt on a
// terminal. Its stderr is collected (the last few KiB) so that a refusal can be told in its own words;
// nothing listens on a local port. The program is ended, by its own process handle, when the
// connection ends.
#include "rfb/Connection.h"
#include "sys/FileDescriptor.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rfb {

class CommandTunnel {
public:
    // Starts `command` (argv[0] looked up in PATH). Throws nothing; on failure returns nullptr and sets
    // `error`.
    static std::unique_ptr<CommandTunnel> start(const std::vector<std::string>& command, std::optional<Error>& error);
    ~CommandTunnel(); // ends the program if it still runs
    CommandTunnel(const CommandTunnel&) = delete;
    CommandTunnel& operator=(const CommandTunnel&) = delete;

    // Our end of the stream: a non-blocking, close-on-exec stream socket. Taken once.
    sys::FileDescriptor takeStream();

    // Call once the stream is closed. Waits briefly for the program to end by itself (at once when
    // `stopping`), ends it otherwise, and says how the connection ended: a program that failed on its
    // own (non-zero exit) with words on stderr replaces a plain end, a timeout or a network error with a
    // `tunnel` error carrying those words; anything the RFB server said stays as it is.
    std::optional<Error> finish(bool stopping, std::optional<Error> streamError);

private:
    struct Process;
    explicit CommandTunnel(std::unique_ptr<Process> process);
    std::unique_ptr<Process> m_process;
};

} // namespace rfb
