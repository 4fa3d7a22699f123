/*
 * Starts the processes a desktop test needs and plays the tray host's side over D-Bus.
 * PrivateSessionBus sets its address in start(), so connection() is of use only after that. The
 * tray functions work on whichever connection they are passed, and each D-Bus call blocks for up
 * to five seconds. An item string is split into service and path, the item's Menu property leads
 * to its menu, and the GetLayout reply is unpacked into a MenuEntry tree whose ids a click sends
 * back. Failures come back as empty, false or id -1.
 */
#include "support/DesktopSession.h"

#include "model/ListFile.h"
#include "support/TestProcess.h"
#include "support/XSession.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>

#include <unistd.h>

QString missingPrograms(const QStringList& programs)
{
    QStringList missing;
    for (const QString& program : programs) {
        if (QStandardPaths::findExecutable(program).isEmpty())
            missing.append(program);
    }
    return missing.join(u' ');
}

bool writeProgramList(const ProgramHome& home, const QList<Mac>& macs)
{
    // QFile creates the file but not its folders. A failed mkpath needs no check here, since the
    // open below then fails too.
    QDir().mkpath(home.filePath("data/Tidewell"));
    QFile list(home.filePath("data/Tidewell/macs.json"));
    return list.open(QIODevice::WriteOnly) && list.write(writeMacList(macs)) > 0;
}

Mac unreachableLoopbackMac(const QString& name, int pinnedScreens)
{
    Mac mac = Mac::makeNew();
    mac.name = name;
    mac.address = "127.0.0.1";
    mac.screen.port = 1; // nothing listens on these loopback ports
    mac.ssh.port = 1;
    mac.files.enabled = false;
    mac.pinnedScreens = pinnedScreens;
    return mac;
}

bool startUnprivileged(
    TestProcess& process, const QString& program, const QStringList& args, const QStringList& env)
{
    // The effective user id decides, as that is the identity the child would run with.
    if (::geteuid() != 0)
        return process.start(program, args, env);
    // The "--" ends unshare's own options, so the program's arguments reach it unread.
    return process.start(
        "unshare", QStringList {"--map-user=1000", "--map-group=1000", "--", program} + args, env);
}

bool startHeadlessSway(TestProcess& sway, const ProgramHome& home, const QStringList& env)
{
    QFile config(home.filePath("sway.conf"));
    if (!config.open(QIODevice::WriteOnly))
        return false;
    config.write("output HEADLESS-1 resolution 1280x800 position 0 0\nxwayland disable\n");
    // Closing flushes the buffered text, so sway finds the whole file when it starts.
    config.close();
    if (!startUnprivileged(sway, "sway", {"-c", config.fileName()},
            home.environment()
                + QStringList {"WLR_BACKENDS=headless", "WLR_RENDERER=pixman", "WLR_HEADLESS_OUTPUTS=1",
                    "WLR_LIBINPUT_NO_DEVICES=1", "XDG_SESSION_TYPE=wayland", "WAYLAND_DISPLAY=", "DISPLAY="}
                + env))
        return false;
    const QDir runtime(home.filePath("runtime"));
    return QTest::qWaitFor(
        [&] {
            // Sockets are listed only with QDir::System. The one-character wildcard matches
            // wayland-1 but not wayland-1.lock, so a count of 2 means one IPC and one Wayland
            // socket. The runtime folder must hold no older ones: a third match would keep this
            // false until the timeout.
            return runtime.entryList({"sway-ipc.*.sock", "wayland-?"}, QDir::System).size() == 2;
        },
        20000);
}

PrivateSessionBus::PrivateSessionBus(const QString& name)
    : m_name(name)
    , m_daemon(new TestProcess)
{ }

PrivateSessionBus::~PrivateSessionBus()
{
    // Qt keeps named connections in a process-wide table. Dropping this one while the daemon still
    // runs lets a later bus reuse the name without being given the old connection.
    QDBusConnection::disconnectFromBus(m_name);
    delete m_daemon;
}

bool PrivateSessionBus::start(const ProgramHome& home, const QStringList& env)
{
    const QString socket = home.filePath("runtime/bus");
    m_address = "unix:path=" + socket;
    // With --nofork the daemon stays the process that m_daemon started instead of moving to a
    // background child.
    if (!m_daemon->start("dbus-daemon", {"--session", "--nofork", "--address=" + m_address},
            home.environment() + env + QStringList {"NO_AT_BRIDGE=1"}))
        return false;
    // The socket file has to exist before the first connection is tried, hence the order of the
    // two conditions.
    return QTest::qWaitFor([&] { return QFile::exists(socket); }, 10000) && connection().isConnected();
}

QDBusConnection PrivateSessionBus::connection() const
{
    // connectToBus returns the existing connection when the name is already known, so repeated
    // calls share one.
    return QDBusConnection::connectToBus(m_address, m_name);
}

QStringList MenuEntry::shownLabels() const
{
    QStringList labels;
    for (const MenuEntry& child : children) {
        if (child.visible)
            labels.append(child.separator ? QStringLiteral("-") : child.label);
    }
    return labels;
}

// The result points into this entry's children, so it is valid only while the entry lives and that
// list is unchanged. With several matches the first wins.
const MenuEntry* MenuEntry::shownChild(const QString& prefix) const
{
    for (const MenuEntry& child : children) {
        if (child.visible && !child.separator && child.label.startsWith(prefix))
            return &child;
    }
    return nullptr;
}

namespace {
// Get wraps the value in a D-Bus variant, which is unwrapped here. A failure gives an invalid
// QVariant, which the callers turn into an empty list or false, the same as a real empty answer.
QVariant watcherProperty(const QDBusConnection& bus, const QString& name)
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        "org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher", "org.freedesktop.DBus.Properties", "Get");
    call << QString("org.kde.StatusNotifierWatcher") << name;
    const QDBusMessage reply = bus.call(call, QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return reply.arguments().first().value<QDBusVariant>().variant();
}
} // namespace

QStringList registeredStatusNotifierItems(const QDBusConnection& bus)
{
    return watcherProperty(bus, "RegisteredStatusNotifierItems").toStringList();
}

bool statusNotifierHostRegistered(const QDBusConnection& bus)
{
    return watcherProperty(bus, "IsStatusNotifierHostRegistered").toBool();
}

namespace {
// "service/path" (GNOME's AppIndicator writes "service@/path"), or a bare service with the usual path.
std::pair<QString, QString> itemAddress(const QString& item)
{
    // For example, ":1.42@/org/app" becomes ":1.42" and "/org/app"; the path keeps its leading
    // slash, which D-Bus requires.
    const qsizetype slash = item.indexOf(u'/');
    if (slash < 0)
        return {item, QStringLiteral("/StatusNotifierItem")};
    QString service = item.left(slash);
    if (service.endsWith(u'@'))
        service.chop(1);
    return {service, item.mid(slash)};
}

// Reads one layout node: id, property map, then an array of variants that each hold a child node
// of the same shape. Extraction moves through the argument, so the order must match the wire; an
// empty array ends the recursion.
MenuEntry readEntry(const QDBusArgument& argument)
{
    MenuEntry entry;
    QVariantMap properties;
    argument.beginStructure();
    argument >> entry.id >> properties;
    argument.beginArray();
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        entry.children.append(readEntry(child.variant().value<QDBusArgument>()));
    }
    argument.endArray();
    argument.endStructure();
    // Double underscores are parked as \x01 first, so removing the mnemonic marks spares them:
    // "_Save__as" turns into "Save\x01as", then "Save_as".
    QString label = properties.value("label").toString();
    // dbusmenu marks a mnemonic with one underscore; two stand for an underscore.
    label.replace(QStringLiteral("__"), QStringLiteral("\x01")).remove(u'_').replace(u'\x01', u'_');
    entry.label = label;
    // dbusmenu lets a program leave out properties that have their default value, so a missing
    // "visible" or "enabled" counts as true.
    entry.visible = properties.value("visible", true).toBool();
    entry.enabled = properties.value("enabled", true).toBool();
    entry.separator = properties.value("type").toString() == QLatin1String("separator");
    return entry;
}

QString menuPath(const QDBusConnection& bus, const QString& item)
{
    const auto [service, path] = itemAddress(item);
    QDBusMessage call
        = QDBusMessage::createMethodCall(service, path, "org.freedesktop.DBus.Properties", "Get");
    call << QString("org.kde.StatusNotifierItem") << QString("Menu");
    const QDBusMessage reply = bus.call(call, QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return reply.arguments().first().value<QDBusVariant>().variant().value<QDBusObjectPath>().path();
}
} // namespace

bool callStatusNotifierItem(
    const QDBusConnection& bus, const QString& item, const QString& method, int x, int y)
{
    const auto [service, path] = itemAddress(item);
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, "org.kde.StatusNotifierItem", method);
    call << x << y;
    return bus.call(call, QDBus::Block, 5000).type() == QDBusMessage::ReplyMessage;
}

MenuEntry statusNotifierMenu(const QDBusConnection& bus, const QString& item)
{
    MenuEntry none;
    // A default MenuEntry has id 0, which is also the id of a layout's root, so failure needs a
    // value of its own.
    none.id = -1;
    const QString path = menuPath(bus, item);
    if (path.isEmpty())
        return none;
    QDBusMessage call = QDBusMessage::createMethodCall(
        itemAddress(item).first, path, "com.canonical.dbusmenu", "GetLayout");
    // Parent 0 is the root, depth -1 asks for all levels, and an empty name list asks for all
    // properties. The reply holds the revision first and the layout second.
    call << 0 << -1 << QStringList();
    const QDBusMessage reply = bus.call(call, QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() < 2)
        return none;
    return readEntry(reply.arguments().at(1).value<QDBusArgument>());
}

bool clickStatusNotifierMenuEntry(const QDBusConnection& bus, const QString& item, int id)
{
    const QString path = menuPath(bus, item);
    QDBusMessage call
        = QDBusMessage::createMethodCall(itemAddress(item).first, path, "com.canonical.dbusmenu", "Event");
    // The QDBusVariant wrapper makes the data argument travel as a variant, as Event's signature
    // demands, instead of as a plain integer. The timestamp must be unsigned 32-bit.
    call << id << QString("clicked") << QVariant::fromValue(QDBusVariant(QVariant(0)))
         << uint(QDateTime::currentSecsSinceEpoch());
    return bus.call(call, QDBus::Block, 5000).type() == QDBusMessage::ReplyMessage;
}
