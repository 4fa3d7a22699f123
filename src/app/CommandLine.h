#pragma once
// The program's options: --help and --version print and end the program at once; --autostart marks a
// start from the login entry. Anything else, arguments that are not options too, is an error, said on
// stderr in the user's language, with exit status 2.
#include <optional>

struct CommandLine {
    bool autostart = false;
    std::optional<int> exitCode; // set when the program should end now with this status
};

// Needs only the application's name and version to be set; no QCoreApplication instance.
CommandLine readCommandLine(int argc, char** argv);
