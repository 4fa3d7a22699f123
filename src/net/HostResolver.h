#pragma once
// Resolves host names on a pool of threads, so the probe thread never waits for the system resolver.
// A lookup cannot be interrupted: one that hangs holds its thread until the resolver gives up. The pool
// is therefore wide, so a few hanging names never hold up the others; only beyond `maxThreads` lookups
// at once does a name wait for a free thread. Idle threads end after a while. Callers that probe one
// name often join their own requests for it (one lookup per name at a time).
#include "net/SocketAddress.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class HostResolver {
public:
    using Callback = std::function<void(std::vector<SocketAddress>)>;

    explicit HostResolver(int maxThreads = 128);
    ~HostResolver(); // does not wait for lookups in progress; their callbacks still run
    HostResolver(const HostResolver&) = delete;
    HostResolver& operator=(const HostResolver&) = delete;

    // `done` runs once on a pool thread with the addresses (empty when the name does not resolve).
    void resolve(const std::string& host, Callback done);

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
};
