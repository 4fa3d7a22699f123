/*
 * Answers on demand whether a tray is present and emits signals when one arrives, over two
 * independent channels. The D-Bus side asks the watcher service with blocking calls and listens
 * for its registration and for new hosts. The X11 side interns two atoms at construction, which
 * the later selection query and the native event filter both rely on; without an X11 connection
 * they stay 0 and that side reports no tray. Both channels end in the same trayAppeared signal,
 * which says only that asking again is worthwhile.
 */
#include "platform/TrayWatch.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusServiceWatcher>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <algorithm>
#include <memory>

namespace {

const QString watcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString watcherPath = QStringLiteral("/StatusNotifierWatcher");

// A property of the watcher, read with one call (a QDBusInterface would introspect it first).
QVariant watcherProperty(const QString& name)
{
    // The call blocks its thread for at most 2000 ms, so a watcher that hangs delays the caller
    // but cannot stop it for good.
    QDBusMessage call = QDBusMessage::createMethodCall(
        watcherService, watcherPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    // Get takes an interface name and then a property name; the watcher's interface has the same
    // name as its service.
    call << watcherService << name;
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 2000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    // Get wraps its value in a D-Bus variant, which is unpacked here. On an error the caller gets
    // an invalid QVariant instead, which converts to false or to an empty list.
    return reply.arguments().first().value<QDBusVariant>().variant();
}

xcb_connection_t* x11Connection()
{
    // The native interface is null when Qt runs on another platform, such as Wayland, so callers
    // must expect a null connection.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// The screen number of $DISPLAY (":0.1" is screen 1), the one whose tray we dock in.
int displayScreen()
{
    const QString display = qEnvironmentVariable("DISPLAY");
    const qsizetype colon = display.lastIndexOf(u':');
    // Searching only after the last colon keeps dots in a host name out of it: "a.b:0" has no dot
    // after the colon and gives 0, while "a.b:0.1" gives 1.
    const qsizetype dot = display.indexOf(u'.', colon + 1);
    return dot < 0 ? 0 : display.mid(dot + 1).toInt();
}

xcb_atom_t internAtom(xcb_connection_t* connection, const QByteArray& name)
{
    // xcb replies are allocated with malloc and belong to the caller, hence free as the deleter.
    // The 0 after the connection makes the server create a missing atom, so the name can be
    // watched before any tray has used it.
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, name.size(), name.constData()), nullptr),
        &free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

xcb_window_t rootWindow(xcb_connection_t* connection)
{
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // If the server has fewer screens than the number asks for, the iterator runs out and the
    // result is XCB_WINDOW_NONE.
    for (int i = 0; i < displayScreen() && it.rem > 0; ++i)
        xcb_screen_next(&it);
    return it.rem > 0 ? it.data->root : xcb_window_t(XCB_WINDOW_NONE);
}

} // namespace

TrayWatch::TrayWatch(QObject* parent)
    : QObject(parent)
    , m_watcherService(new QDBusServiceWatcher(watcherService, QDBusConnection::sessionBus(),
          QDBusServiceWatcher::WatchForRegistration, this))
{
    connect(m_watcherService, &QDBusServiceWatcher::serviceRegistered, this, [this] {
        // Emitted first, so that directly connected slots can register their items again before
        // others react to the tray.
        emit statusNotifierWatcherAppeared();
        emit trayAppeared();
    });
    // A watcher that is already there announces each host that registers with it.
    QDBusConnection::sessionBus().connect(watcherService, watcherPath, watcherService,
        QStringLiteral("StatusNotifierHostRegistered"), this, SIGNAL(trayAppeared()));
    watchXembedManagers();
}

TrayWatch::~TrayWatch()
{
    // The application object may already be gone when this runs, and then there is no filter list
    // left to leave.
    if (m_managerAtom && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool TrayWatch::statusNotifierWatcherPresent() const
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    // The connection test must come first, because interface() returns null on a bus that is not
    // connected.
    return bus.isConnected() && bus.interface()->isServiceRegistered(watcherService);
}

bool TrayWatch::statusNotifierHostPresent() const
{
    return statusNotifierWatcherPresent() && watcherProperty(QStringLiteral("IsStatusNotifierHostRegistered")).toBool();
}

bool TrayWatch::ownItemRegistered() const
{
    if (!statusNotifierWatcherPresent())
        return false;
    // The closing slash keeps connection ":1.4" from matching an item of ":1.42". The dash after
    // the process id does the same for 123 and 1234.
    const QString connection = QDBusConnection::sessionBus().baseService() + u'/';
    const QString itemName = QStringLiteral("org.kde.StatusNotifierItem-%1-").arg(QCoreApplication::applicationPid());
    const QStringList items = watcherProperty(QStringLiteral("RegisteredStatusNotifierItems")).toStringList();
    return std::any_of(items.cbegin(), items.cend(),
        [&](const QString& item) { return item.startsWith(connection) || item.startsWith(itemName); });
}

bool TrayWatch::xembedTrayPresent() const
{
    xcb_connection_t* connection = x11Connection();
    if (!connection || !m_trayAtom)
        return false;
    // A tray owns this selection for as long as it runs, so an owner of none means no tray is
    // docked on this screen now. The reply costs a round trip to the X server.
    const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&free)> reply(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, m_trayAtom), nullptr),
        &free);
    return reply && reply->owner != XCB_WINDOW_NONE;
}

void TrayWatch::watchXembedManagers()
{
    xcb_connection_t* connection = x11Connection();
    if (!connection)
        return;
    const xcb_window_t root = rootWindow(connection);
    m_trayAtom = internAtom(connection, "_NET_SYSTEM_TRAY_S" + QByteArray::number(displayScreen()));
    m_managerAtom = internAtom(connection, "MANAGER");
    if (root == XCB_WINDOW_NONE || !m_trayAtom || !m_managerAtom)
        return;
    // A new tray announces itself with a MANAGER client message to the root window's structure
    // listeners. Add that to what this connection already listens for there.
    const std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&free)> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, root), nullptr), &free);
    // Setting the event mask replaces this client's whole mask on the window. Without the old
    // bits, Qt, which shares the connection, would stop getting the root window events it asked
    // for.
    const uint32_t mask = (attributes ? attributes->your_event_mask : 0) | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    // xcb only queues the request; the flush sends it now rather than with some later one.
    xcb_flush(connection);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

bool TrayWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks events sent by another client, as MANAGER messages are, so it must be
    // masked off before comparing.
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
        return false;
    const auto* client = static_cast<const xcb_client_message_event_t*>(message);
    // The second data word names the selection that got a new owner; comparing it leaves out
    // managers of other selections, such as the tray of another screen.
    if (client->type == m_managerAtom && client->format == 32 && client->data.data32[1] == m_trayAtom)
        emit trayAppeared();
    return false; // Qt's own tray code listens for it too
}
