// Our viewer on slot 1 against TigerVNC's vncviewer, one after the other, on one Xvnc whose 3840 × 1080
// framebuffer (two monitors) changes all the time. For each viewer process: CPU time per second,
// updates the server sent per second, for ours the frames it drew per second, and its peak resident
// memory; then the ratios.
// Both draw on a private Xvfb. The two take turns for several rounds and the medians are compared,
// so a machine that gets busier during the run does not favour one of them.
// Run by hand:  build/default/bench/viewer/viewer_vs_vncviewer [seconds per turn] [rounds]
#include "support/SpawnedProcess.h"
#include "support/XvfbDisplay.h"
#include "support/XvncMonitors.h"
#include "support/fakes/FakeSecretStore.h"
#include "support/fakes/RecordingSystemLog.h"
#include "viewer/ViewerContent.h"
#include "viewer/ViewerCredentials.h"
#include "viewer/ViewerView.h"

#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {

// --- the child: our viewer, counting the frames it draws into a file ---

class FrameCounter : public QObject {
public:
    FrameCounter(ViewerView* view, QString path)
        : m_view(view)
        , m_path(std::move(path))
    {
        view->installEventFilter(this);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            // Replaced whole, so the driver never reads a file truncated but not yet written; renamed
            // rather than saved with QSaveFile, whose sync to disk would be counted as our CPU time.
            const QString temporary = m_path + ".new";
            QFile file(temporary);
            if (file.open(QIODevice::WriteOnly) && file.write(QByteArray::number(m_frames)) > 0) {
                file.close();
                std::rename(qPrintable(temporary), qPrintable(m_path));
            }
        });
        m_timer.start(100);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && m_view->hasPicture())
            ++m_frames;
        return false;
    }

private:
    ViewerView* m_view;
    QString m_path;
    QTimer m_timer;
    qint64 m_frames = 0;
};

int runOurViewer(int argc, char** argv)
{
    // argv: --ours <port> <frame count file>
    QApplication app(argc, argv);
    Mac mac = Mac::makeNew();
    mac.name = "bench";
    mac.address = "127.0.0.1";
    mac.user = "bench";
    mac.screen.port = QString(argv[2]).toInt();
    FakeSecretStore secrets;
    savePassword(secrets, keychainAccount(mac.user, mac), "unused", {});
    RecordingSystemLog log;
    QWidget window;
    window.resize(1280, 720);
    auto* content = new ViewerContent(mac, 1, ViewerDependencies {&secrets, &log}, &window);
    content->resize(1280, 720);
    FrameCounter counter(window.findChild<ViewerView*>("viewerPicture"), argv[3]);
    window.show();
    return app.exec();
}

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
    return file.open(QIODevice::ReadOnly) ? file.readAll().toLongLong() : 0;
}

// The updates the server sent to its last client that went away (TigerVNC logs them at the end).
qint64 lastClientUpdates(const QString& serverLog)
{
    QFile file(serverLog);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    qint64 last = -1;
    const QRegularExpression line("Framebuffer updates: (\\d+)");
    auto it = line.globalMatch(QString::fromUtf8(file.readAll()));
    while (it.hasNext())
        last = it.next().captured(1).toLongLong();
    return last;
}

struct Result {
    double cpuPerSecond = 0;
    double updatesPerSecond = 0;
    double framesPerSecond = -1; // -1: not measurable from outside
    double peakRssMebibytes = -1;
};

Result measure(const QString& program, const QStringList& args, const QStringList& env,
    const QString& serverLog, const QString& frameFile, int seconds)
{
    SpawnedProcess viewer;
    if (!viewer.start(program, args, env)) {
        std::fprintf(stderr, "could not start %s\n", qPrintable(program));
        return {};
    }
    QThread::sleep(3); // connect and settle
    const double cpu0 = cpuSeconds(viewer.pid());
    const qint64 frames0 = frameFile.isEmpty() ? 0 : readCount(frameFile);
    QThread::sleep(seconds);
    const double cpu1 = cpuSeconds(viewer.pid());
    const qint64 frames1 = frameFile.isEmpty() ? 0 : readCount(frameFile);
    const double peakRss = peakRssMebibytes(viewer.pid());
    viewer.stop();
    QThread::msleep(500); // the server logs the client's statistics
    Result result;
    result.cpuPerSecond = (cpu1 - cpu0) / seconds;
    result.peakRssMebibytes = peakRss;
    result.updatesPerSecond = double(lastClientUpdates(serverLog)) / (seconds + 3);
    if (!frameFile.isEmpty())
        result.framesPerSecond = double(frames1 - frames0) / seconds;
    return result;
}

double median(std::vector<Result> results, double Result::*field)
{
    std::sort(results.begin(), results.end(),
        [&](const Result& a, const Result& b) { return a.*field < b.*field; });
    return results[results.size() / 2].*field;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && QByteArray(argv[1]) == "--ours")
        return runOurViewer(argc, argv);
    const int seconds = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 3;

    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    XvfbDisplay xvfb("1920x1200x24");
    if (!xvfb.ok()) {
        std::fprintf(stderr, "Xvfb: %s\n", qPrintable(xvfb.error()));
        return 1;
    }
    const int port = freeLoopbackPort();
    const QString serverLog = dir.filePath("xvnc.log");
    SpawnedProcess xvnc;
    if (!xvnc.start("Xvnc",
            {":" + QString::number(150 + getpid() % 500), "-geometry", "1920x1080", "-depth", "24",
                "-rfbport", QString::number(port), "-interface", "127.0.0.1", "-localhost", "-SecurityTypes",
                "None", "-nolisten", "tcp", "-AlwaysShared"},
            {}, serverLog)) {
        std::fprintf(stderr, "could not start Xvnc\n");
        return 1;
    }
    QThread::sleep(1);
    std::string error;
    if (!addSecondMonitor(uint16_t(port), &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const QString xvncDisplay = ":" + QString::number(150 + getpid() % 500);
    // The whole desktop changes all the time: solid fills alternate with a patterned one.
    SpawnedProcess changer;
    changer.start("sh",
        {"-c",
            "while :; do xsetroot -solid '#a03020'; xsetroot -mod 7 5 -fg '#20a040' -bg '#2040a0'; "
            "xsetroot -solid '#e0e0d0'; done"},
        {"DISPLAY=" + xvncDisplay});

    const QStringList display {"DISPLAY=" + xvfb.display()};
    const QString frameFile = dir.filePath("frames");
    std::vector<Result> ours, theirs;
    std::printf("%-28s %10s %16s %16s %14s\n", "viewer (3840x1080, 2 screens)", "CPU s/s", "updates recv/s",
        "frames drawn/s", "peak RSS MiB");
    for (int round = 0; round < rounds; ++round) {
        ours.push_back(
            measure(QCoreApplication::applicationFilePath(), {"--ours", QString::number(port), frameFile},
                display + QStringList {"QT_QPA_PLATFORM=xcb"}, serverLog, frameFile, seconds));
        theirs.push_back(measure("vncviewer",
            {"127.0.0.1::" + QString::number(port), "-Shared", "-RemoteResize=0", "-geometry",
                "1280x720+0+0"},
            display, serverLog, {}, seconds));
        std::printf("%-28s %10.3f %16.1f %16.1f %14.1f\n", "Tidewell, slot 1", ours.back().cpuPerSecond,
            ours.back().updatesPerSecond, ours.back().framesPerSecond, ours.back().peakRssMebibytes);
        std::printf("%-28s %10.3f %16.1f %16s %14.1f\n", "TigerVNC vncviewer", theirs.back().cpuPerSecond,
            theirs.back().updatesPerSecond, "= updates", theirs.back().peakRssMebibytes);
        std::fflush(stdout);
    }
    changer.stop();

    const double ourCpu = median(ours, &Result::cpuPerSecond),
                 theirCpu = median(theirs, &Result::cpuPerSecond);
    const double ourFrames = median(ours, &Result::framesPerSecond);
    const double theirFrames = median(theirs, &Result::updatesPerSecond);
    const double ourRss = median(ours, &Result::peakRssMebibytes),
                 theirRss = median(theirs, &Result::peakRssMebibytes);
    std::printf("medians of %d rounds: Tidewell CPU %.3f s/s, %.1f frames/s, peak RSS %.1f MiB; vncviewer CPU "
                "%.3f s/s, %.1f frames/s, peak RSS %.1f MiB\n",
        rounds, ourCpu, ourFrames, ourRss, theirCpu, theirFrames, theirRss);
    if (theirCpu > 0 && theirFrames > 0)
        std::printf(
            "ratio ours/vncviewer: CPU %.2f, frames %.2f (vncviewer's frames counted as its updates; it "
            "draws unscaled, we scale 1920x1080 to 1280x720)\n",
            ourCpu / theirCpu, ourFrames / theirFrames);
    return 0;
}
