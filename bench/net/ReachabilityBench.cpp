// Availability passes over 1,000 set-up Macs x 3 services, each Mac on its own loopback address: its
// screen port listens, its ssh port refuses, its files port drops SYNs (a full accept queue), taking
// turns with `nmap -sT -n -Pn` over the same 3,000 targets for a few rounds, so a machine that gets
// busier meanwhile weighs on both. Prints the median wall and CPU time (user and system) of each and
// their ratios, then the peak thread count and the longest main-thread stall of one more pass, watched
// apart so the watching costs the measured passes nothing. Only 127.20.0.0/16 is ever contacted.
// Usage: reachability_bench [rounds]
#include "model/ListFile.h"
#include "net/OpenFileLimit.h"
#include "store/MacStore.h"
#include "support/LoopbackPorts.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <random>
#include <sys/resource.h>

namespace {

constexpr int macCount = 1000;

QString addressOf(int index)
{
    return QStringLiteral("127.20.%1.%2").arg(index / 250).arg(index % 250 + 1);
}

struct Targets {
    std::deque<ListeningPort> listening;
    std::deque<RefusingPort> refusing;
    std::deque<DroppingPort> dropping;
    int listeningPort = 0, refusingPort = 0, droppingPort = 0;
};

// The same three port numbers on every address, so nmap can scan one port list over all hosts.
bool makeTargets(Targets& targets)
{
    std::mt19937 random(std::random_device {}());
    for (int attempt = 0; attempt < 20; ++attempt) {
        targets = {};
        targets.listeningPort = 20000 + int(random() % 20000);
        targets.refusingPort = targets.listeningPort + 1;
        targets.droppingPort = targets.listeningPort + 2;
        bool ok = true;
        for (int i = 0; i < macCount && ok; ++i) {
            const std::string address = addressOf(i).toStdString();
            ok = targets.listening.emplace_back(address, targets.listeningPort).ok()
                && targets.refusing.emplace_back(address, targets.refusingPort).ok()
                && targets.dropping.emplace_back(address, targets.droppingPort).ok();
        }
        if (ok)
            return true;
    }
    return false;
}

struct Cpu {
    double user = 0, system = 0;

    double total() const { return user + system; }
    Cpu operator-(const Cpu& before) const { return {user - before.user, system - before.system}; }
};

Cpu cpuTime(int who)
{
    rusage usage {};
    getrusage(who, &usage);
    return {usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6,
        usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6};
}

// What one run of a scanner cost.
struct Run {
    double wall = 0;
    Cpu cpu;
};

template <typename Field> double median(std::vector<Run> runs, Field field)
{
    std::sort(runs.begin(), runs.end(), [&](const Run& a, const Run& b) { return field(a) < field(b); });
    const size_t middle = runs.size() / 2;
    return runs.size() % 2 ? field(runs[middle]) : (field(runs[middle - 1]) + field(runs[middle])) / 2;
}

void printMedians(const char* title, const std::vector<Run>& runs)
{
    std::printf("%s, median of %zu runs\n", title, runs.size());
    std::printf("  wall time            %.3f s\n", median(runs, [](const Run& r) { return r.wall; }));
    std::printf("  CPU time             %.3f s (user %.3f s, system %.3f s)\n",
        median(runs, [](const Run& r) { return r.cpu.total(); }),
        median(runs, [](const Run& r) { return r.cpu.user; }),
        median(runs, [](const Run& r) { return r.cpu.system; }));
}

int threadCount()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("Threads:"))
            return line.mid(8).trimmed().toInt();
    }
    return 0;
}

// Work a pass sets off may outlast it (answers posted to the main thread, lookups it starts): its
// CPU time counts until this long after the pass.
constexpr std::chrono::seconds settleTime {1};

void processEventsFor(std::chrono::milliseconds duration)
{
    bool over = false;
    QTimer::singleShot(duration, [&] { over = true; });
    while (!over)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void runPass(MacStore& store)
{
    bool done = false;
    store.refreshAvailability([&] { done = true; });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

Run timedPass(MacStore& store)
{
    Run run;
    const Cpu before = cpuTime(RUSAGE_SELF);
    QElapsedTimer wall;
    wall.start();
    runPass(store);
    run.wall = wall.nsecsElapsed() / 1e9;
    processEventsFor(settleTime);
    run.cpu = cpuTime(RUSAGE_SELF) - before;
    return run;
}

Run nmapRun(const QString& nmap, const QStringList& arguments, qsizetype* openPorts)
{
    QProcess scan;
    scan.setProcessChannelMode(QProcess::MergedChannels);
    Run run;
    const Cpu before = cpuTime(RUSAGE_CHILDREN);
    QElapsedTimer wall;
    wall.start();
    scan.start(nmap, arguments);
    scan.waitForFinished(-1);
    run.wall = wall.nsecsElapsed() / 1e9;
    run.cpu = cpuTime(RUSAGE_CHILDREN) - before;
    *openPorts = scan.readAll().count("/open/");
    return run;
}

struct Watched {
    double longestStallMs = 0;
    int peakThreads = 0;
};

// One more pass, its main thread watched with a 1 ms timer: any gap beyond its interval is a stall.
Watched watchedPass(MacStore& store)
{
    Watched figures;
    QElapsedTimer sinceTick;
    QTimer watch;
    watch.setTimerType(Qt::PreciseTimer);
    watch.setInterval(1);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        figures.longestStallMs = std::max(figures.longestStallMs, sinceTick.nsecsElapsed() / 1e6 - 1.0);
        figures.peakThreads = std::max(figures.peakThreads, threadCount());
        sinceTick.restart();
    });
    sinceTick.start();
    watch.start();
    runPass(store);
    watch.stop();
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    std::printf("open-file limit: %zu\n", raiseOpenFileLimit(16384));
    Targets targets;
    if (!makeTargets(targets)) {
        std::fprintf(stderr, "could not bind the loopback targets\n");
        return 1;
    }
    QTemporaryDir dir;
    QList<Mac> macs;
    QByteArray hostList;
    for (int i = 0; i < macCount; ++i) {
        Mac mac = Mac::makeNew();
        mac.name = QStringLiteral("Mac %1").arg(i);
        mac.address = addressOf(i);
        mac.screen.port = targets.listeningPort;
        mac.ssh.port = targets.refusingPort;
        mac.files.port = targets.droppingPort;
        macs.append(mac);
        hostList += addressOf(i).toLatin1() + '\n';
    }
    QFile list(dir.filePath(QStringLiteral("macs.json")));
    list.open(QIODevice::WriteOnly);
    list.write(writeMacList(macs));
    list.close();

    MacStoreOptions options;
    options.listFile = list.fileName();
    options.pollInterval = std::chrono::hours(1);
    const int threadsBefore = threadCount();
    MacStore store(options); // its first pass starts the probe thread
    while (store.isRefreshing())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);

    const QString nmap = QStandardPaths::findExecutable(QStringLiteral("nmap"));
    QFile hosts(dir.filePath(QStringLiteral("hosts.txt")));
    hosts.open(QIODevice::WriteOnly);
    hosts.write(hostList);
    hosts.close();
    const QString ports = QStringLiteral("%1,%2,%3")
                              .arg(targets.listeningPort)
                              .arg(targets.refusingPort)
                              .arg(targets.droppingPort);
    const QStringList nmapArguments {"-sT", "-n", "-Pn", "-p", ports, "-iL", hosts.fileName(), "-oG", "-"};

    std::vector<Run> ours, theirs;
    qsizetype openPorts = 0;
    for (int round = 0; round < rounds; ++round) {
        ours.push_back(timedPass(store));
        std::printf("round %d: Tidewell %.3f s wall, %.3f s CPU", round + 1, ours.back().wall,
            ours.back().cpu.total());
        if (!nmap.isEmpty()) {
            theirs.push_back(nmapRun(nmap, nmapArguments, &openPorts));
            std::printf("; nmap %.3f s wall, %.3f s CPU", theirs.back().wall, theirs.back().cpu.total());
        }
        std::printf("\n");
        std::fflush(stdout);
    }
    int online = 0, exact = 0;
    for (const Availability& availability : store.availability()) {
        online += !availability.open.isEmpty();
        exact += availability.open == QSet<Service> {Service::screen};
    }
    std::printf("Tidewell pass: %d Macs x 3 services (1/3 listening, 1/3 refused, 1/3 dropped)\n", macCount);
    printMedians("Tidewell", ours);
    std::printf("  results              %d online, %d with exactly Screen Sharing open\n", online, exact);
    if (nmap.isEmpty()) {
        std::printf("nmap: not installed\n");
    } else {
        printMedians("nmap -sT -n -Pn over the same targets", theirs);
        std::printf("  open ports found     %lld\n", static_cast<long long>(openPorts));
        const auto ratio = [&](auto field) { return median(ours, field) / median(theirs, field); };
        std::printf("Tidewell / nmap        wall time %.2f, CPU time %.2f\n",
            ratio([](const Run& r) { return r.wall; }), ratio([](const Run& r) { return r.cpu.total(); }));
    }
    const Watched watched = watchedPass(store);
    std::printf("A watched pass\n");
    std::printf("  threads              %d before the store, peak %d during the pass\n", threadsBefore,
        watched.peakThreads);
    std::printf("  longest main stall   %.1f ms\n", watched.longestStallMs);
    return 0;
}
