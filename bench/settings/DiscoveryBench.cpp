// The cost of finding Macs on the network. A real avahi-daemon on loopback advertises 200 services
// (67 hosts); the benchmark prints the program's CPU time while no settings window is open, the longest
// main-thread stall while the window is open and the services arrive, and the CPU time once the window
// is closed again. It runs itself again inside a loopback-only network namespace, so no multicast
// leaves the machine.
#include "support/AvahiDaemon.h"
#include "support/TemporaryListFile.h"
#include "platform/AvahiBrowser.h"
#include "store/MacStore.h"
#include "ui/settings/NearbyMacsMenu.h"
#include "ui/settings/SettingsView.h"
#include "ui/settings/Sidebar.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr int serviceCount = 200;

// User plus system time of all this process's threads. RUSAGE_SELF leaves out child processes.
double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs the event loop for `ms` and returns the longest gap between two ticks of a 1 ms timer.
qint64 longestStall(int ms)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 longest = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        // The timer's own 1 ms interval is part of the gap, so even an idle loop reports about 1.
        // The first gap counts from the start of the clock.
        longest = std::max(longest, now - last);
        last = now;
    });
    tick.start(1);
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return longest;
}

// The event loop keeps running for the whole period, so timers and socket events still cost what
// they would in an idle program.
double idleCpu(int ms)
{
    const double before = cpuSeconds();
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return cpuSeconds() - before;
}

int nearbyCount(const QMenu& menu)
{
    int count = 0;
    // The menu may hold other entries, so only actions with this object name count; each
    // comparison adds 0 or 1.
    for (const QAction* action : menu.actions())
        count += action->objectName() == "nearbyMacAction";
    return count;
}

} // namespace

int main(int argc, char** argv)
{
    if (!inPrivateNetworkNamespace()) {
        // Replaces this process, so main() starts again from the top inside the namespace. Mapping
        // the user to root with -r lets an ordinary user create one, and its loopback interface
        // starts out down, hence the ip command.
        execlp("unshare", "unshare", "-r", "-n", "sh", "-c",
            "ip link set lo up && export TIDEWELL_PRIVATE_NETNS=1 && exec \"$0\" \"$@\"", argv[0],
            static_cast<char*>(nullptr));
        // Reached only if execlp fails, since on success it does not return.
        std::perror("unshare");
        return 1;
    }
    // Must be set before QApplication is constructed, which is when Qt picks its platform plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    avahitest::pointSystemBusHere();
    if (const QString reason = avahitest::unsupportedReason(); !reason.isEmpty()) {
        std::fprintf(stderr, "cannot run: %s\n", qPrintable(reason));
        return 1;
    }
    avahitest::Daemon daemon;
    if (!daemon.start()) {
        std::fprintf(stderr, "avahi-daemon did not start\n");
        return 1;
    }
    // Owns the publishing processes; publishers only borrows them for the established() check.
    std::vector<std::unique_ptr<TestProcess>> published;
    QList<TestProcess*> publishers;
    const char* types[] = {"_rfb._tcp", "_ssh._tcp", "_smb._tcp"};
    for (int i = 0; i < serviceCount; ++i) {
        // Three consecutive services share a host: 0, 1 and 2 go to mac0 with ports 1000 to 1002,
        // one of each type. The last host, mac66, gets only services 198 and 199.
        const QString host = QStringLiteral("mac%1.local").arg(i / 3);
        published.push_back(
            daemon.publish(QStringLiteral("Mac %1").arg(i / 3), types[i % 3], 1000 + i, host, {}, false));
        if (!published.back()) {
            std::fprintf(stderr, "avahi-publish failed\n");
            return 1;
        }
        publishers.append(published.back().get());
    }
    if (!avahitest::Daemon::established(publishers)) {
        std::fprintf(stderr, "the services were not all established\n");
        return 1;
    }

    TemporaryListFile file;
    MacStoreOptions options = file.options();
    // Hour-long intervals keep repeated polls out of the measured periods.
    options.pollInterval = std::chrono::hours(1);
    options.fastPollInterval = std::chrono::hours(1);
    MacStore store(options);
    SettingsView view(store, {.makeServiceBrowser = [] { return std::make_unique<AvahiBrowser>(); }});
    NearbyMacsMenu& menu = *view.findChild<Sidebar*>()->addMenu();

    // The baseline: the view exists but has not been shown.
    const double closedBefore = idleCpu(5000);
    QElapsedTimer sinceOpen;
    sinceOpen.start();
    view.show();
    qint64 stall = 0;
    // Waits for all 67 hosts, (200 + 2) / 3, for about 30 s at most. The count is checked between
    // 100 ms slices, so foundAfter can be late by about one slice.
    while (nearbyCount(menu) < (serviceCount + 2) / 3 && sinceOpen.elapsed() < 30000)
        stall = std::max(stall, longestStall(100));
    const qint64 foundAfter = sinceOpen.elapsed();
    const int found = nearbyCount(menu);
    // One more second, to catch stalls from work that follows the last host's arrival.
    stall = std::max(stall, longestStall(1000));
    view.hide();
    // The view is hidden but still alive, so this shows what remains running after closing, over
    // the same 5 s as the baseline.
    const double closedAfter = idleCpu(5000);

    std::printf("services advertised:            %d (%d hosts)\n", serviceCount, (serviceCount + 2) / 3);
    std::printf("CPU, window never opened (5 s): %.3f s\n", closedBefore);
    std::printf("hosts listed after opening:     %d in %lld ms\n", found, static_cast<long long>(foundAfter));
    std::printf("longest main-thread stall:      %lld ms\n", static_cast<long long>(stall));
    std::printf("CPU, window closed again (5 s): %.3f s\n", closedAfter);
    // The publishers go before the daemon they are registered with.
    published.clear();
    daemon.stop();
    return 0;
}
