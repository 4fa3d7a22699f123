#pragma once
// Resolves host names on a small, bounded pool of threads, so the probe thread never waits for the
// system resolver. Requests for a name that is already being looked up join that lookup. A lookup
// cannot be interrupted: a resolver that hangs holds one pool thread until it gives up, and callers
// simply stop waiting for it (they ignore answers that come after their own deadline).
#include "net/SocketAddress.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class HostResolver {
public:
    using Callback = std::function<void(std::vector<SocketAddress>)>;

    explicit HostResolver(int maxThreads = 4);
    ~HostResolver(); // does not wait for lookups in progress; their callbacks still run
    HostResolver(const HostResolver&) = delete;
    HostResolver& operator=(const HostResolver&) = delete;

    // `done` runs once on a pool thread with the addresses (empty when the name does not resolve).
    void resolve(const std::string& host, Callback done);

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
};
