/*
 * Drives an X session by running command-line tools as child processes and parsing what they
 * print. Window lookups go through visibleWindows(), which both the docked-icon search and the
 * wait for trayer's window rely on; it asks xdotool anew each time, so a result is only a
 * snapshot. Long-running programs start in a TestProcess owned by the caller, which decides when
 * they stop.
 */
#include "support/XSession.h"

#include "support/TestProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QTest>

// The exit code is dropped, so to a caller a search that matches nothing and a run that failed
// without output look alike.
QByteArray xdotool(const QString& display, const QStringList& args)
{
    QByteArray out;
    runCommand("xdotool", args, &out, 10000, {"DISPLAY=" + display});
    return out.trimmed();
}

QList<WindowGeometry> visibleWindows(const QString& display, const QString& name)
{
    QList<WindowGeometry> windows;
    for (const QByteArray& id : xdotool(display, {"search", "--onlyvisible", "--name", ".*"}).split('\n')) {
        // Splitting empty output still gives one empty id, which is skipped before it costs
        // another xdotool run.
        if (id.isEmpty() || xdotool(display, {"getwindowname", id}) != name.toUtf8())
            continue;
        QHash<QByteArray, int> values;
        for (const QByteArray& line : xdotool(display, {"getwindowgeometry", "--shell", id}).split('\n')) {
            const QList<QByteArray> pair = line.split('=');
            if (pair.size() == 2)
                values.insert(pair[0], pair[1].toInt());
        }
        windows.append({id.toLongLong(), QRect(values["X"], values["Y"], values["WIDTH"], values["HEIGHT"])});
    }
    return windows;
}

std::optional<QRect> dockedIcon(const QString& display)
{
    for (const WindowGeometry& w : visibleWindows(display, "Tidewell")) {
        // Size tells the icon from a main window of the same title: 32 by 32 passes, 900 by 600
        // does not.
        if (w.rect.width() <= 64 && w.rect.height() <= 64)
            return w.rect;
    }
    return std::nullopt;
}

bool startWindowManager(TestProcess& process, const QString& display, const QString& home)
{
    if (!process.start("openbox", {"--sm-disable"},
            {"DISPLAY=" + display, "HOME=" + home, "XDG_CONFIG_HOME=" + home + "/config"}))
        return false;
    // A running window manager names its check window on the root window.
    return QTest::qWaitFor(
        [&] {
            QByteArray out;
            runCommand("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}, &out, 5000, {"DISPLAY=" + display});
            return out.contains("window id");
        },
        10000);
}

bool startTrayer(TestProcess& process, const QString& display, const QStringList& extraArgs)
{
    // A tray started while the window manager is still setting up may never map its window: try again.
    for (int attempt = 0; attempt < 4; ++attempt) {
        process.stop();
        if (!process.start("trayer",
                QStringList {"--edge", "top", "--align", "right", "--widthtype", "request", "--height", "32",
                    "--SetDockType", "true"}
                    + extraArgs,
                {"DISPLAY=" + display}))
            return false;
        // Four attempts of 3 s each: a panel that never shows costs about 12 s before the result
        // is false.
        if (QTest::qWaitFor([&] { return !visibleWindows(display, "panel").isEmpty(); }, 3000))
            return true;
    }
    return false;
}

ProgramHome::ProgramHome()
{
    // The XDG rules want the runtime folder open to its owner alone (mode 0700); the data and
    // config folders are only named, not created here.
    QDir().mkpath(m_root.filePath("runtime"));
    QFile::setPermissions(m_root.filePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QStringList ProgramHome::environment() const
{
    return {"HOME=" + m_root.path(), "XDG_DATA_HOME=" + m_root.filePath("data"),
        "XDG_CONFIG_HOME=" + m_root.filePath("config"), "XDG_RUNTIME_DIR=" + m_root.filePath("runtime")};
}

QString tidewellProgram()
{
    // From a test in /b/tests/unit this resolves to /b/src/app/tidewell, so test binaries must sit
    // two levels below the build root.
    return QCoreApplication::applicationDirPath() + "/../../src/app/tidewell";
}

bool startTidewell(TestProcess& process, const QString& display, const ProgramHome& home,
    const QStringList& arguments, const QStringList& extraEnv)
{
    // Naming xcb keeps Qt on X11 even when the tests run from a Wayland session.
    return process.start(tidewellProgram(), arguments,
        QStringList {"DISPLAY=" + display, "QT_QPA_PLATFORM=xcb"} + home.environment() + extraEnv);
}
