#pragma once
// Whether a TCP port answers: one connection attempt, no byte sent or read, an established handshake is
// the whole proof.
#include <QString>

#include <functional>

namespace Reachability {

// Tries one TCP connection to host:port and reports whether the handshake completed within
// `timeoutSeconds`. `done` is called exactly once, never from inside probe(), on the shared probe
// thread: keep it short and hand the answer on to your own thread. False for a refused or failed
// connection, a name that does not resolve, the deadline, and a port outside 1..65535 (then without any
// socket). The connection is closed before `done` runs. Numeric hosts never touch the resolver; names
// are resolved off the probe thread, and a resolver that hangs still gives false at the deadline.
// Thread-safe; probes run concurrently without a thread each.
void probe(const QString& host, qint64 port, double timeoutSeconds, std::function<void(bool)> done);

} // namespace Reachability
