// The tray panel opened with 10, 100 and 1,000 Macs, each count in a fresh process on a private Xvfb
// (the real X11 platform, so painting and flushing are what a user gets). For each count: how long the
// application object takes to build, the time from the toggle to the first flushed frame in which a
// row's title has been painted, the frame's size, the resident memory before and after the open and after
// paging through the whole list (which builds every row), and the time a page takes.
// Run by hand:  build/default/bench/ui/panel_open_bench [counts…]
#include "app/TidewellApp.h"
#include "model/ListFile.h"
#include "support/LoopbackPorts.h"
#include "support/XvfbDisplay.h"
#include "ui/menu/MacList.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

namespace {

double residentMegabytes()
{
    QFile statm("/proc/self/statm");
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

// A mix of what lists hold: most Macs set up with their services, some with pinned screens, a few
// not set up yet. Every address is loopback, and the ports are ours: one accepts, one refuses.
QList<Mac> macList(int count, int onlinePort, int refusedPort)
{
    QList<Mac> macs;
    for (int i = 0; i < count; ++i) {
        Mac mac = Mac::makeNew();
        mac.name = QStringLiteral("Mac number %1").arg(i + 1);
        if (i % 10 != 9)
            mac.address = QStringLiteral("127.0.0.1");
        mac.screen.port = i % 2 ? onlinePort : refusedPort;
        mac.ssh.port = refusedPort;
        mac.files.port = refusedPort;
        mac.files.enabled = i % 4 != 0;
        mac.pinnedScreens = i % 3 == 0 ? 2 : 0;
        macs.append(mac);
    }
    return macs;
}

// Stops the clock at the end of the event-loop turn in which a row's title was first painted: the
// turn's paint is flushed to the X server before the next turn begins.
class FirstTitlePaint : public QObject {
public:
    explicit FirstTitlePaint(std::function<void()> done)
        : m_done(std::move(done))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!m_seen && event->type() == QEvent::Paint && watched->objectName() == QLatin1String("rowTitle")
            && !static_cast<QLabel*>(watched)->text().isEmpty()) {
            m_seen = true;
            QTimer::singleShot(0, this, m_done);
        }
        return false;
    }

private:
    std::function<void()> m_done;
    bool m_seen = false;
};

int runChild(int argc, char** argv, int count)
{
    QApplication application(argc, argv);
    ListeningPort online;
    RefusingPort refused;
    QTemporaryDir home;
    const QString listFile = home.filePath("macs.json");
    QFile file(listFile);
    if (!online.ok() || !refused.ok() || !file.open(QIODevice::WriteOnly)
        || file.write(writeMacList(macList(count, online.port(), refused.port()))) <= 0)
        return 1;
    file.close();

    MacStoreOptions options;
    options.listFile = listFile;
    QElapsedTimer clock;
    clock.start();
    TidewellApp app(options, WindowContent {});
    const double buildMs = clock.nsecsElapsed() / 1e6;

    double idleMb = 0;
    double openMs = 0;
    FirstTitlePaint painted([&] {
        openMs = clock.nsecsElapsed() / 1e6;
        // Memory once the open has settled (the first pass's statuses included), then after paging
        // through the whole list, which builds every row.
        QTimer::singleShot(1000, &application, [&] {
            const QSize size = app.panel().size();
            const double openMb = residentMegabytes();
            QScrollBar* bar = app.panel().findChild<MacList*>()->verticalScrollBar();
            QElapsedTimer paging;
            paging.start();
            int pages = 0;
            for (; bar->value() < bar->maximum(); ++pages) {
                bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
                app.panel().repaint();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // as a turn of the loop would
            }
            std::printf("%6d Macs  build %6.1f ms  open→frame %6.1f ms  panel %d × %d  RSS idle %5.1f MB"
                        "  open %5.1f MB  paged to the end %5.1f MB (%.1f ms a page)\n",
                count, buildMs, openMs, size.width(), size.height(), idleMb, openMb, residentMegabytes(),
                pages ? paging.nsecsElapsed() / 1e6 / pages : 0.0);
            std::fflush(stdout);
            QApplication::quit();
        });
    });
    application.installEventFilter(&painted);
    // Let the start settle (the first probe pass included) before the toggle, as a user would.
    QTimer::singleShot(3000, &application, [&] {
        idleMb = residentMegabytes();
        clock.restart();
        app.panel().toggle(std::nullopt, QPoint(640, 10));
    });
    return QApplication::exec();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && QByteArray(argv[1]) == "--child")
        return runChild(argc, argv, QByteArray(argv[2]).toInt());

    QCoreApplication application(argc, argv);
    QList<int> counts;
    for (int i = 1; i < argc; ++i)
        counts.append(QByteArray(argv[i]).toInt());
    if (counts.isEmpty())
        counts = {10, 100, 1000};
    XvfbDisplay xvfb("1280x1000x24");
    if (!xvfb.ok()) {
        std::fprintf(stderr, "no Xvfb: %s\n", qPrintable(xvfb.error()));
        return 1;
    }
    for (const int count : counts) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", xvfb.display());
        env.insert("QT_QPA_PLATFORM", "xcb");
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {"--child", QString::number(count)});
        if (!child.waitForFinished(120000)) {
            child.kill();
            child.waitForFinished();
        }
        std::fputs(child.readAllStandardOutput().constData(), stdout);
        if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
            std::fprintf(stderr, "%d Macs: the child failed\n", count);
    }
    return 0;
}
