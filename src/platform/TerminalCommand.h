#pragma once
// How to run a command in the user's terminal emulator: $TERMINAL, Debian's x-terminal-emulator, or
// the first well-known terminal on PATH, each with the option that makes it run the arguments that
// follow as a command (no shell is involved).
#include <QStringList>

#include <optional>

// The whole command line (terminal program first, then its options, then `command`), or nothing when
// no terminal is installed.
std::optional<QStringList> terminalCommandLine(const QStringList& command);
