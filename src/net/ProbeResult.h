#pragma once
// How one reachability probe ended, kept so the user can be told why a service did not answer.
#include <cerrno>

struct ProbeResult {
    enum class Outcome {
        answered,
        nameNotFound, // the resolver knows no address for the host
        refused,      // the host is there, nothing listens on the port
        noAnswer,     // nothing came back within the time limit
        noRoute,      // this computer has no way to the host's network or the host itself
        failed,       // anything else; `error` says what
    };

    Outcome outcome = Outcome::noAnswer;
    int error = 0; // the errno behind `failed`, or 0

    bool answered() const { return outcome == Outcome::answered; }
    bool operator==(const ProbeResult&) const = default;

    // The outcome a failed connect() or SO_ERROR value stands for.
    static ProbeResult fromConnectError(int error)
    {
        switch (error) {
        case ECONNREFUSED:
            return {Outcome::refused};
        case ETIMEDOUT:
            return {Outcome::noAnswer};
        case EHOSTUNREACH:
        case ENETUNREACH:
            return {Outcome::noRoute};
        default:
            return {Outcome::failed, error};
        }
    }
};
