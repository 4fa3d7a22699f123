#pragma once
// Looking at and driving a real X session from a test (xdotool, xwininfo), and starting the real
// program in it with a private home.
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

class TestProcess;

struct WindowGeometry {
    qint64 id = 0;
    QRect rect;
};

// Runs xdotool on `display`; its trimmed output.
QByteArray xdotool(const QString& display, const QStringList& args);

// The mapped windows whose title is exactly `name` (a name search misses embedded tray icons).
QList<WindowGeometry> visibleWindows(const QString& display, const QString& name);

// Tidewell's icon docked in an XEmbed tray: the small "Tidewell" window inside the tray.
std::optional<QRect> dockedIcon(const QString& display);

// Starts openbox (so that a click moves the focus as on a desktop) and waits until it runs.
bool startWindowManager(TestProcess& process, const QString& display, const QString& home);

// Starts trayer, an XEmbed tray, at the top right, 32 pixels high, with `extraArgs`, and waits until its
// window is mapped.
bool startTrayer(TestProcess& process, const QString& display, const QStringList& extraArgs = {});

// A private home, data, config and runtime folder for the program.
class ProgramHome {
public:
    ProgramHome();
    QString path() const { return m_root.path(); }
    QString filePath(const QString& name) const { return m_root.filePath(name); }
    // HOME and the XDG folders, pointing into this home.
    QStringList environment() const;

private:
    QTemporaryDir m_root;
};

// The built tidewell binary.
QString tidewellProgram();

// Starts tidewell on `display` with `home`; `extraEnv` entries are added last.
bool startTidewell(TestProcess& process, const QString& display, const ProgramHome& home,
    const QStringList& arguments = {}, const QStringList& extraEnv = {});
