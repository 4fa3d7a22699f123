// Our viewer on slot 1 against TigerVNC's vncviewer on one Xvnc whose 3840 × 1080 framebuffer holds two
// monitors, case by case: each viewer's own monitor animated with whole fills, a 200 × 100 box animated
// on it, both monitors animated, only the other monitor animated, and the first case again over a
// 20 Mbit/s link with a 40 ms round trip (built here: see SlowLink). Each viewer's own monitor is the
// one it shows: ours the second (slot 1), vncviewer, which shows the framebuffer unscaled from its
// top left corner, the first. The animation draws 60 frames a second, each in a colour of its own.
//
// For each viewer process: CPU time per second, frames drawn per second (ours counted in the process,
// vncviewer's as the updates the server sent it, each of which it draws), bytes the server sent,
// peak resident memory, and afterwards, with the animation slowed to four frames a second, the median
// delay from a frame being drawn on the server to its colour showing in the viewer's window. Both are pinned to the same two cores and draw on a private Xvfb;
// they take turns for several rounds and the medians are compared, so a machine that gets busier
// during the run favours neither. The ratios are printed against the goals.
// Run by hand:  build/default/bench/viewer/viewer_vs_vncviewer [seconds per turn] [rounds] [case name part]
// (it makes a network namespace of its own: run as root, or it re-runs itself under unshare -r -n).
#include "Animation.h"
#include "SlowLink.h"
#include "support/NetworkNamespace.h"
#include "support/SpawnedProcess.h"
#include "support/XvfbDisplay.h"
#include "support/XvncMonitors.h"
#include "support/XvncServer.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <sched.h>
#include <unistd.h>
#include <vector>

namespace {

// --- the driver ---

double cpuSeconds(pid_t pid)
{
    QFile stat(QString("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    // utime and stime are fields 14 and 15 of the whole line, 12 and 13 after the name.
    return (fields.value(11).toDouble() + fields.value(12).toDouble()) / double(sysconf(_SC_CLK_TCK));
}

// The process's peak resident set (VmHWM) in MiB, or -1 once it is gone.
double peakRssMebibytes(pid_t pid)
{
    QFile status(QString("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpression line("^VmHWM:\\s+(\\d+) kB", QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = line.match(QString::fromLatin1(status.readAll()));
    return match.hasMatch() ? match.captured(1).toDouble() / 1024 : -1;
}

qint64 readCount(const QString& path)
{
    QFile file(path);
    qint64 count = 0;
    if (file.open(QIODevice::ReadOnly))
        file.read(reinterpret_cast<char*>(&count), sizeof count);
    return count;
}

// What the server sent its last client that went away: TigerVNC logs the updates and, under
// "Total:", the bytes.
struct ServerStats {
    double updates = -1;
    double bytes = -1;
};

QString logText(const QString& serverLog)
{
    QFile file(serverLog);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The statistics the server logs for the client that goes away after `before` were logged.
ServerStats nextClientStats(const QString& serverLog, qsizetype before)
{
    QString text;
    for (int i = 0; i < 50 && (text = logText(serverLog)).count("Framebuffer updates:") <= before; ++i)
        QThread::msleep(100);
    if (text.count("Framebuffer updates:") <= before)
        return {};
    const qsizetype start = text.lastIndexOf("Framebuffer updates:");
    if (start < 0)
        return {};
    const QString last = text.mid(start);
    ServerStats stats;
    stats.updates = QRegularExpression("Framebuffer updates: (\\d+)").match(last).captured(1).toDouble();
    const QRegularExpressionMatch total
        = QRegularExpression("Total:[^\\n]*\\n[^\\n]*?([\\d.]+) ([kKMG]?)(i?)B \\(").match(last);
    if (total.hasMatch()) {
        const double base = total.captured(3).isEmpty() ? 1000 : 1024;
        const QString unit = total.captured(2).toLower();
        const int power = unit.isEmpty() ? 0 : int(QString("kmg").indexOf(unit)) + 1;
        stats.bytes = total.captured(1).toDouble() * std::pow(base, power);
    }
    return stats;
}

struct Result {
    double cpuPerSecond = 0;
    double framesPerSecond = -1;
    double bytesPerSecond = -1;
    double peakRssMebibytes = -1;
    double latencyMs = -1;
};

struct Viewer {
    QString name;
    int visibleMonitorX; // the framebuffer column where the monitor it shows starts
    bool ours;
    // Where a point of the monitor it shows lands in its window.
    QPoint shown(QPoint onMonitor) const { return ours ? onMonitor * 2 / 3 : onMonitor; }
};

enum class Areas { ownMonitor, box, bothMonitors, otherMonitor };

struct Case {
    const char* name;
    Areas areas;
    bool slowLink;
};

const QPoint probeOnMonitor(960, 540); // the middle of the monitor and of the box

std::vector<QRect> animatedAreas(Areas areas, const Viewer& viewer)
{
    const int own = viewer.visibleMonitorX, other = own == 0 ? 1920 : 0;
    switch (areas) {
    case Areas::ownMonitor:
        return {{own, 0, 1920, 1080}};
    case Areas::box:
        return {{own + 860, 490, 200, 100}};
    case Areas::bothMonitors:
        return {{0, 0, 3840, 1080}};
    case Areas::otherMonitor:
        return {{other, 0, 1920, 1080}};
    }
    return {};
}

struct Server {
    XvncServer& xvnc;
    QString address;
    int netns; // -1: ours
};

Result measure(const Viewer& viewer, const Case& c, const Server& server, const QString& xvfbDisplay,
    const QString& cores, const QString& frameFile, int seconds)
{
    Animator animator(server.xvnc.display(), animatedAreas(c.areas, viewer), server.netns);
    const QString port = QString::number(server.xvnc.port());
    const QStringList env {"DISPLAY=" + xvfbDisplay, "QT_QPA_PLATFORM=xcb"};
    SpawnedProcess process;
    const QString log = frameFile + ".log";
    const bool started = viewer.ours
        ? process.start("taskset", {"-c", cores, QCoreApplication::applicationDirPath() + "/viewer_vs_vncviewer_ours", server.address, port, frameFile}, env, log)
        : process.start("taskset", {"-c", cores, "vncviewer", server.address + "::" + port, "-Shared", "-RemoteResize=0",
                                       "-geometry", "1280x720+0+0"},
              env, log);
    if (!started) {
        std::fprintf(stderr, "could not start %s\n", qPrintable(viewer.name));
        return {};
    }
    QThread::sleep(3); // connect and settle
    const double cpu0 = cpuSeconds(process.pid());
    const qint64 frames0 = viewer.ours ? readCount(frameFile) : 0;
    QThread::sleep(seconds);
    const double cpu1 = cpuSeconds(process.pid());
    const qint64 frames1 = viewer.ours ? readCount(frameFile) : 0;
    Result result;
    // The delay of a change on a screen that otherwise stands still, as when typing: four changes a
    // second for a few seconds. (In a stream of 60 a second, a viewer that draws 30 shows every other
    // frame, half a server frame late on average.)
    size_t sparseFrames = 0;
    if (c.areas != Areas::otherMonitor) {
        const size_t before = animator.framesDrawn();
        animator.setInterval(std::chrono::milliseconds(250));
        QThread::msleep(300);
        LatencyProbe probe(xvfbDisplay, viewer.shown(probeOnMonitor), animator);
        QThread::sleep(4);
        result.latencyMs = probe.medianMilliseconds();
        sparseFrames = animator.framesDrawn() - before;
    }
    result.peakRssMebibytes = peakRssMebibytes(process.pid());
    const qsizetype logged = logText(server.xvnc.logPath()).count("Framebuffer updates:");
    process.stop();
    result.cpuPerSecond = (cpu1 - cpu0) / seconds;
    const ServerStats stats = nextClientStats(server.xvnc.logPath(), logged);
    // The sparse changes of the latency measurement came one update each; their bytes, a few percent,
    // stay in.
    result.bytesPerSecond = stats.bytes / (seconds + 3);
    result.framesPerSecond
        = viewer.ours ? double(frames1 - frames0) / seconds : (stats.updates - double(sparseFrames)) / (seconds + 3);
    return result;
}

double median(std::vector<Result> results, double Result::*field)
{
    std::sort(results.begin(), results.end(), [&](const Result& a, const Result& b) { return a.*field < b.*field; });
    return results[results.size() / 2].*field;
}

// Two cores this process may run on, the last ones.
QString twoCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    sched_getaffinity(0, sizeof set, &set);
    QStringList cores;
    for (int cpu = CPU_SETSIZE - 1; cpu >= 0 && cores.size() < 2; --cpu)
        if (CPU_ISSET(cpu, &set))
            cores.prepend(QString::number(cpu));
    return cores.join(',');
}

QString ratio(double ours, double theirs)
{
    return ours >= 0 && theirs > 0 ? QString::number(ours / theirs, 'f', 2) : QString("—");
}

QString verdict(bool met)
{
    return met ? "met" : "NOT met";
}

} // namespace

int main(int argc, char** argv)
{
    if (!inPrivateNetworkNamespace()) {
        std::vector<char*> args {const_cast<char*>("unshare"), const_cast<char*>("-r"), const_cast<char*>("-n"),
            const_cast<char*>("sh"), const_cast<char*>("-c"),
            const_cast<char*>("ip link set lo up && export TIDEWELL_PRIVATE_NETNS=1 && exec \"$0\" \"$@\"")};
        for (int i = 0; i < argc; ++i)
            args.push_back(argv[i]);
        args.push_back(nullptr);
        execvp("unshare", args.data());
        std::perror("unshare");
        return 1;
    }
    const int seconds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    const QString only = argc > 3 ? QString(argv[3]) : QString(); // the cases whose names contain it

    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    XvfbDisplay xvfb("1920x1200x24");
    if (!xvfb.ok()) {
        std::fprintf(stderr, "Xvfb: %s\n", qPrintable(xvfb.error()));
        return 1;
    }
    std::string error;
    const QStringList shared {"-AlwaysShared"};
    XvncServer local({}, "127.0.0.1", shared);
    if (!local.ok() || !addSecondMonitor(local.port(), &error)) {
        std::fprintf(stderr, "Xvnc: %s %s\n", qPrintable(local.error()), error.c_str());
        return 1;
    }
    SlowLink link;
    if (!link.start(20e6, std::chrono::milliseconds(20), &error)) {
        std::fprintf(stderr, "slow link: %s\n", error.c_str());
        return 1;
    }
    std::unique_ptr<XvncServer> far = link.inServerNamespace(
        [&] { return std::make_unique<XvncServer>(XvncServer::Options {}, SlowLink::serverAddress, shared); });
    if (!far->ok() || !addSecondMonitor(far->port(), &error, SlowLink::serverAddress)) {
        std::fprintf(stderr, "Xvnc behind the slow link: %s %s\n", qPrintable(far->error()), error.c_str());
        return 1;
    }

    const Viewer ours {"Tidewell, slot 1", 1920, true}, theirs {"TigerVNC vncviewer", 0, false};
    const Case cases[] = {
        {"own monitor animated", Areas::ownMonitor, false},
        {"200x100 box animated", Areas::box, false},
        {"both monitors animated", Areas::bothMonitors, false},
        {"other monitor animated", Areas::otherMonitor, false},
        {"20 Mbit/s 40 ms, own animated", Areas::ownMonitor, true},
    };
    const QString cores = twoCores();
    const QString frameFile = dir.filePath("frames");
    std::printf("3840x1080 framebuffer, two monitors, 60 frames/s animated; both viewers on cores %s; "
                "medians of %d rounds of %d s\n",
        qPrintable(cores), rounds, seconds);
    std::printf("%-31s %-9s %9s %8s %11s %9s %11s\n", "case", "viewer", "CPU s/s", "frames/s", "KiB in/s",
        "peak MiB", "latency ms");
    struct Row {
        const Case* c;
        Result ours, theirs;
    };
    std::vector<Row> rows;
    for (const Case& c : cases) {
        if (!QString(c.name).contains(only))
            continue;
        const Server server = c.slowLink ? Server {*far, SlowLink::serverAddress, link.serverNamespace()}
                                         : Server {local, "127.0.0.1", -1};
        std::vector<Result> a, b;
        for (int round = 0; round < rounds; ++round) {
            a.push_back(measure(ours, c, server, xvfb.display(), cores, frameFile, seconds));
            b.push_back(measure(theirs, c, server, xvfb.display(), cores, frameFile, seconds));
        }
        Row row {&c, {}, {}};
        for (auto [results, into] : {std::pair {&a, &row.ours}, std::pair {&b, &row.theirs}})
            *into = Result {median(*results, &Result::cpuPerSecond), median(*results, &Result::framesPerSecond),
                median(*results, &Result::bytesPerSecond), median(*results, &Result::peakRssMebibytes),
                median(*results, &Result::latencyMs)};
        for (const auto& [viewer, r] : {std::pair {"Tidewell", row.ours}, std::pair {"vncviewer", row.theirs}})
            std::printf("%-31s %-9s %9.3f %8.1f %11.1f %9.1f %11.1f\n", c.name, viewer, r.cpuPerSecond,
                r.framesPerSecond, r.bytesPerSecond / 1024, r.peakRssMebibytes, r.latencyMs);
        std::fflush(stdout);
        rows.push_back(row);
    }

    std::printf("\nratios ours/vncviewer and goals\n%-31s %6s %7s %6s %6s %8s   %s\n", "case", "CPU", "frames",
        "bytes", "RSS", "latency", "goals");
    for (const Row& row : rows) {
        const Result &o = row.ours, &t = row.theirs;
        QStringList goals;
        const bool animated = row.c->areas != Areas::otherMonitor;
        if (row.c->areas == Areas::box)
            goals << "CPU ≤ 1×: " + verdict(o.cpuPerSecond <= t.cpuPerSecond);
        else if (row.c->areas != Areas::otherMonitor && !row.c->slowLink)
            goals << "CPU ≤ 0.5×: " + verdict(o.cpuPerSecond <= 0.5 * t.cpuPerSecond);
        if (animated && row.c->areas != Areas::box)
            goals << "29–30 frames/s: " + verdict(o.framesPerSecond >= 29 && o.framesPerSecond <= 30.5);
        goals << "RSS ≤ 45 MiB: " + verdict(o.peakRssMebibytes <= 45);
        if (animated)
            goals << "latency ≤ 1×: " + verdict(o.latencyMs >= 0 && o.latencyMs <= t.latencyMs);
        std::printf("%-31s %6s %7s %6s %6s %8s   %s\n", row.c->name, qPrintable(ratio(o.cpuPerSecond, t.cpuPerSecond)),
            qPrintable(ratio(o.framesPerSecond, t.framesPerSecond)), qPrintable(ratio(o.bytesPerSecond, t.bytesPerSecond)),
            qPrintable(ratio(o.peakRssMebibytes, t.peakRssMebibytes)), qPrintable(ratio(o.latencyMs, t.latencyMs)),
            qPrintable(goals.join("; ")));
    }
    return 0;
}
