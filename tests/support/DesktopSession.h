#pragma once
// What the tests on real desktops share: a private session bus, a way to run compositors that refuse
// to run as root, and the status notifier and dbusmenu calls a tray host makes.
#include "model/Mac.h"

#include <QDBusConnection>
#include <QList>
#include <QString>
#include <QStringList>

class ProgramHome;
class TestProcess;

// The commands a desktop test needs that are not installed, space-separated; empty when all are.
QString missingPrograms(const QStringList& programs);

// Starts `program` so that it does not run as root: as it is when the test is not root, else as user
// 1000 of a user namespace of its own (which maps that user to ours, so it owns our files). sway and
// KWin refuse to start as root; a plain user namespace is enough for them, also inside the test run's
// own namespace.
bool startUnprivileged(
    TestProcess& process, const QString& program, const QStringList& args, const QStringList& env);

// A headless sway with one 1280 × 800 output and no Xwayland, its config and sockets in `home`, started
// as by startUnprivileged with `env` added; true once its IPC and Wayland sockets are there.
bool startHeadlessSway(TestProcess& sway, const ProgramHome& home, const QStringList& env = {});

// Writes `macs` as the list file of the program run with `home`.
bool writeProgramList(const ProgramHome& home, const QList<Mac>& macs);
// A set-up Mac on 127.0.0.1 whose services answer nowhere (port 1), with Screen Sharing and Remote
// Login on and `pinnedScreens` pinned screens.
Mac unreachableLoopbackMac(const QString& name, int pinnedScreens);

// A session bus of the test's own (a dbus-daemon on a socket in `home`'s runtime folder), so the tray
// hosts and Tidewell meet only each other.
class PrivateSessionBus {
public:
    explicit PrivateSessionBus(const QString& name);
    ~PrivateSessionBus();
    bool start(const ProgramHome& home, const QStringList& env = {});
    QString address() const { return m_address; }
    QStringList environment() const { return {"DBUS_SESSION_BUS_ADDRESS=" + m_address}; }
    QDBusConnection connection() const;

private:
    QString m_name;
    QString m_address;
    TestProcess* m_daemon;
};

// One entry of a dbusmenu layout, with the properties a host shows.
struct MenuEntry {
    int id = 0;
    QString label;
    bool visible = true;
    bool enabled = true;
    bool separator = false;
    QList<MenuEntry> children;

    // The visible children's labels (separators as "-").
    QStringList shownLabels() const;
    // The visible child whose label starts with `prefix`, or nullptr.
    const MenuEntry* shownChild(const QString& prefix) const;
};

// The items registered with the bus's StatusNotifierWatcher ("service/path").
QStringList registeredStatusNotifierItems(const QDBusConnection& bus);
// Whether a tray has registered its host with the bus's StatusNotifierWatcher: what items wait for.
bool statusNotifierHostRegistered(const QDBusConnection& bus);
// Calls a method of the item ("Activate", "SecondaryActivate", "ContextMenu") with a position.
bool callStatusNotifierItem(
    const QDBusConnection& bus, const QString& item, const QString& method, int x, int y);
// The item's menu (its Menu property, then GetLayout of the whole tree), or an entry with id -1.
MenuEntry statusNotifierMenu(const QDBusConnection& bus, const QString& item);
// What a host sends when the user chooses the entry `id`.
bool clickStatusNotifierMenuEntry(const QDBusConnection& bus, const QString& item, int id);
