/*
 * Adds two atoms to a window's _NET_WM_STATE property over Qt's own X11 connection, before the
 * window is mapped. It reads the present list, appends what is missing and writes the whole list
 * back, so repeated calls add no duplicates. Each atom lookup and the read wait for the server's
 * answer.
 */
#include "app/SkipTaskbarHint.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {
// xcb replies are allocated with malloc, so they are released with free() rather than delete.
template <typename Reply>
using ReplyPointer = std::unique_ptr<Reply, decltype(&std::free)>;

xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    const ReplyPointer<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}
} // namespace

void skipTaskbarAndPager(QWidget* window)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    // The offscreen platform answers too, without a connection.
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    // A visible window is left alone: once it is mapped, its state is the window manager's to
    // change.
    if (!connection || QGuiApplication::platformName() != QLatin1String("xcb") || !window
        || window->isVisible())
        return;
    const auto id = xcb_window_t(window->winId());
    const xcb_atom_t state = atom(connection, "_NET_WM_STATE");
    const xcb_atom_t wanted[] = {
        atom(connection, "_NET_WM_STATE_SKIP_TASKBAR"), atom(connection, "_NET_WM_STATE_SKIP_PAGER")};
    if (state == XCB_ATOM_NONE)
        return;

    // Keep the states already asked for (Qt adds its own when it maps the window, keeping these).
    std::vector<xcb_atom_t> states;
    const ReplyPointer<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, id, state, XCB_ATOM_ATOM, 0, 1024), nullptr),
        &std::free);
    if (reply && reply->type == XCB_ATOM_ATOM && reply->format == 32) {
        const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
        // The length is in bytes: two states give 8 / 4 = 2 atoms.
        states.assign(values, values + xcb_get_property_value_length(reply.get()) / sizeof(xcb_atom_t));
    }
    for (const xcb_atom_t add : wanted) {
        // A failed lookup gives XCB_ATOM_NONE, which is skipped so that the other state can still
        // be set.
        if (add != XCB_ATOM_NONE && std::find(states.begin(), states.end(), add) == states.end())
            states.push_back(add);
    }
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32,
        uint32_t(states.size()), states.data());
    // xcb buffers requests; this sends the change now.
    xcb_flush(connection);
}
