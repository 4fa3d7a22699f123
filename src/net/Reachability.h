#pragma once
// Whether a TCP port answers: one connection attempt, no byte sent or read, an established handshake is
// the whole proof.
#include "net/ProbeResult.h"

#include <QString>

#include <functional>

namespace Reachability {

// Tries one TCP connection to host:port and reports whether the handshake completed within
// `timeoutSeconds`, and if not, why. `done` is called exactly once, never from inside probe(), on the
// shared probe thread: keep it short and hand the answer on to your own thread. A port outside
// 1..65535 fails at once (EINVAL) without any socket. The connection is closed before `done` runs.
// Numeric hosts never touch the resolver; names are resolved off the probe thread, and a resolver that
// hangs still gives no answer at the deadline.
// Thread-safe; probes run concurrently without a thread each.
void probe(const QString& host, qint64 port, double timeoutSeconds, std::function<void(ProbeResult)> done);

} // namespace Reachability
