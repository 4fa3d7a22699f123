// What a flooding server costs the viewer: for each kind of flood (cursor shapes, clipboard texts,
// resizes, bells, tiny rectangles) a viewer window on Qt's offscreen platform is connected to a
// hostile loopback server that sends that kind without pause for a while. Each kind runs in a fresh
// process, so its peak resident set is its own. Printed per kind: messages and MiB received, the
// resident set before the flood and at its peak, and the longest gap between ticks of a 10 ms timer
// on the main thread while the flood ran.
#include "platform/SystemLog.h"
#include "support/ResidentMemory.h"
#include "support/fakes/FakeSecretStore.h"
#include "support/rfb/FloodingServer.h"
#include "viewer/ViewerContent.h"
#include "viewer/ViewerCredentials.h"
#include "viewer/ViewerSession.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>

namespace {

class ForgettingLog final : public SystemLog {
    void info(const QString&, const QString&, const QString&) override { }
};

constexpr double mib = 1024.0 * 1024.0;

// One kind in this process: prints one line of the table.
int floodOnce(const rfbtest::flood::Kind& kind, int seconds)
{
    rfbtest::FloodingServer server(64, 64, kind.messages, kind.last);
    Mac mac = Mac::makeNew();
    mac.address = "127.0.0.1";
    mac.user = "bench";
    mac.screen.port = server.port();
    FakeSecretStore secrets;
    savePassword(secrets, keychainAccount(mac.user, mac), "unused", {});
    ForgettingLog log;
    QWidget window;
    window.resize(1280, 720);
    auto* content = new ViewerContent(mac, 0, ViewerDependencies {&secrets, &log}, &window);
    content->resize(1280, 720);
    window.show();
    window.activateWindow(); // the remote clipboard is taken while the window is active

    // Live once the first pixel has come; the server then waits for go().
    QElapsedTimer clock;
    clock.start();
    while (content->session()->phase() != Phase::live()) {
        if (clock.elapsed() > 20000) {
            std::printf("| %s | never live |\n", kind.name.c_str());
            return 1;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }

    const int64_t before = statusBytes("VmRSS:");
    qint64 longestGap = 0;
    QElapsedTimer sinceTick;
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    QObject::connect(
        &ticks, &QTimer::timeout, [&] { longestGap = std::max(longestGap, sinceTick.restart()); });
    server.go();
    sinceTick.start();
    ticks.start(10);
    QTimer::singleShot(seconds * 1000, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    ticks.stop();
    const uint64_t sent = server.sent();
    uint64_t bytes = 0;
    for (size_t i = 0; i < sent; ++i)
        bytes += kind.messages[i % kind.messages.size()].size();
    const int64_t peak = peakResidentBytes();
    std::printf("| %s | %llu | %.0f | %.1f | %.1f | %.1f | %lld |\n", kind.name.c_str(),
        static_cast<unsigned long long>(sent), double(bytes) / mib, double(before) / mib, double(peak) / mib,
        double(peak - before) / mib, static_cast<long long>(longestGap));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // argv: [seconds per kind] [--kind <name>]
    const int seconds = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
    const std::vector<rfbtest::flood::Kind> kinds = rfbtest::flood::kinds();
    if (argc == 4 && QByteArray(argv[2]) == "--kind") {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        for (const rfbtest::flood::Kind& kind : kinds)
            if (kind.name == argv[3])
                return floodOnce(kind, seconds);
        return 1;
    }
    QCoreApplication app(argc, argv);
    std::printf("%d s of each flood, each in a fresh process\n\n", seconds);
    std::printf("| flood | messages | MiB in | RSS before MiB | peak RSS MiB | peak − before MiB | longest "
                "main-thread gap ms |\n|---|---|---|---|---|---|---|\n");
    std::fflush(stdout);
    for (const rfbtest::flood::Kind& kind : kinds) {
        QProcess one;
        one.setProcessChannelMode(QProcess::ForwardedChannels);
        one.start(QString::fromLocal8Bit(argv[0]),
            {QString::number(seconds), "--kind", QString::fromStdString(kind.name)});
        if (!one.waitForFinished(seconds * 1000 + 120000)) {
            one.kill(); // our own child, by its process
            one.waitForFinished();
        }
        if (one.exitStatus() != QProcess::NormalExit || one.exitCode() != 0)
            std::printf("| %s | failed |\n", kind.name.c_str());
        std::fflush(stdout);
    }
    return 0;
}
