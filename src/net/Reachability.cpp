#include "net/Reachability.h"

#include "net/NetLog.h"
#include "net/OpenFileLimit.h"
#include "net/ProbeLoop.h"

#include <cmath>

namespace {

// A pass over a large list (1,000 Macs x 3 services) keeps this many sockets open at once.
constexpr std::size_t wantedProbeSockets = 3000;
constexpr std::size_t wantedOpenFileLimit = 4096;
// File descriptors left for the rest of the program: windows, files, the viewer's connections.
constexpr std::size_t reservedDescriptors = 256;

int probeSocketBudget()
{
    const std::size_t limit = raiseOpenFileLimit(wantedOpenFileLimit);
    const std::size_t budget = limit > reservedDescriptors + 16 ? limit - reservedDescriptors : 16;
    if (budget < wantedProbeSockets)
        qCWarning(netLog,
            "The open-file limit of %zu leaves room for only %zu reachability probes at once; "
            "the others wait their turn, so checking many Macs takes longer.",
            limit, budget);
    return static_cast<int>(budget);
}

// The one probe thread of the program, started with the first probe and stopped at exit.
ProbeLoop& sharedLoop()
{
    static ProbeLoop loop(probeSocketBudget());
    return loop;
}

} // namespace

namespace Reachability {

void probe(const QString& host, qint64 port, double timeoutSeconds, std::function<void(ProbeResult)> done)
{
    const double seconds = std::isfinite(timeoutSeconds) ? std::clamp(timeoutSeconds, 0.0, 3600.0) : 0.0;
    sharedLoop().submit({host.toStdString(), port,
        std::chrono::duration_cast<ProbeLoop::Clock::duration>(std::chrono::duration<double>(seconds)),
        std::move(done)});
}

} // namespace Reachability
