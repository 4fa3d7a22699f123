// One availability pass over 1,000 set-up Macs x 3 services, each Mac on its own loopback address: its
// screen port listens, its ssh port refuses, its files port drops SYNs (a full accept queue). Prints
// wall time, CPU time, peak thread count and the longest main-thread stall of the pass, then times
// `nmap -sT -n -Pn` over the same 3,000 targets. Only 127.20.0.0/16 is ever contacted.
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

#include <cstdio>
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

double cpuSeconds(int who)
{
    rusage usage {};
    getrusage(who, &usage);
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec
        + usage.ru_stime.tv_usec / 1e6;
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

struct PassFigures {
    double wall = 0, cpu = 0, longestStallMs = 0;
    int peakThreads = 0, online = 0, exact = 0;
};

// Runs one pass and watches the main thread with a 1 ms timer: any gap beyond its interval is a stall.
PassFigures measurePass(MacStore& store)
{
    PassFigures figures;
    QElapsedTimer sinceTick;
    QTimer watch;
    watch.setTimerType(Qt::PreciseTimer);
    watch.setInterval(1);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        figures.longestStallMs = std::max(figures.longestStallMs, sinceTick.nsecsElapsed() / 1e6 - 1.0);
        figures.peakThreads = std::max(figures.peakThreads, threadCount());
        sinceTick.restart();
    });
    const double cpuBefore = cpuSeconds(RUSAGE_SELF);
    QElapsedTimer wall;
    wall.start();
    sinceTick.start();
    watch.start();
    bool done = false;
    store.refreshAvailability([&] { done = true; });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    figures.wall = wall.nsecsElapsed() / 1e9;
    figures.cpu = cpuSeconds(RUSAGE_SELF) - cpuBefore;
    watch.stop();
    for (const Availability& availability : store.availability()) {
        figures.online += !availability.open.isEmpty();
        figures.exact += availability.open == QSet<Service> {Service::screen};
    }
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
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

    const PassFigures pass = measurePass(store);
    std::printf("Tidewell pass: %d Macs x 3 services (1/3 listening, 1/3 refused, 1/3 dropped)\n", macCount);
    std::printf("  wall time            %.3f s\n", pass.wall);
    std::printf("  CPU time             %.3f s\n", pass.cpu);
    std::printf("  threads              %d before the store, peak %d during the pass\n", threadsBefore,
        pass.peakThreads);
    std::printf("  longest main stall   %.1f ms\n", pass.longestStallMs);
    std::printf(
        "  results              %d online, %d with exactly Screen Sharing open\n", pass.online, pass.exact);

    const QString nmap = QStandardPaths::findExecutable(QStringLiteral("nmap"));
    if (nmap.isEmpty()) {
        std::printf("nmap: not installed\n");
        return 0;
    }
    QFile hosts(dir.filePath(QStringLiteral("hosts.txt")));
    hosts.open(QIODevice::WriteOnly);
    hosts.write(hostList);
    hosts.close();
    const QString ports = QStringLiteral("%1,%2,%3")
                              .arg(targets.listeningPort)
                              .arg(targets.refusingPort)
                              .arg(targets.droppingPort);
    QProcess scan;
    scan.setProcessChannelMode(QProcess::MergedChannels);
    const double childCpuBefore = cpuSeconds(RUSAGE_CHILDREN);
    QElapsedTimer wall;
    wall.start();
    scan.start(nmap, {"-sT", "-n", "-Pn", "-p", ports, "-iL", hosts.fileName(), "-oG", "-"});
    scan.waitForFinished(-1);
    const double nmapWall = wall.nsecsElapsed() / 1e9;
    const QByteArray output = scan.readAll();
    std::printf("nmap -sT -n -Pn over the same %d targets\n", macCount * 3);
    std::printf("  wall time            %.3f s\n", nmapWall);
    std::printf("  CPU time             %.3f s\n", cpuSeconds(RUSAGE_CHILDREN) - childCpuBefore);
    std::printf("  open ports found     %lld\n", static_cast<long long>(output.count("/open/")));
    std::printf("Tidewell / nmap wall time: %.2f\n", pass.wall / nmapWall);
    return 0;
}
