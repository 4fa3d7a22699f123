#pragma once
// The -displayfd start shared by the private X servers: the server picks a free display number itself
// and writes it to an inherited pipe once it is ready, so no test guesses a number that may be taken.
#include <QString>

#include <functional>

// `start` launches the server, passing the descriptor it is given as -displayfd (the descriptor is
// inheritable; both process classes keep such descriptors open in the child). Returns the display
// (e.g. ":57"), or an empty string with `error` set: "pipe failed", "<name> did not start", or
// "<name> reported no display: " followed by `output()`.
QString startOnFreeDisplay(const QString& name, const std::function<bool(const QString& fd)>& start,
    const std::function<QString()>& output, QString& error);
