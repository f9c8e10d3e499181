/*
 * Wraps the application's xcb connection for window manager requests. x11Connection finds the
 * connection and the first screen's root. atom interns names through a process-wide cache,
 * property32 reads lists of 32-bit items, managerSupports checks _NET_SUPPORTED, and sendToManager
 * posts client messages to the root. Every request goes through the connection and root filled in
 * by x11Connection.
 */
#include "window/x11connection.h"

#ifdef HORALO_HAVE_XCB
#include <QByteArray>
#include <QGuiApplication>
#include <QHash>

#include <cstdlib>
#include <cstring>

X11Connection x11Connection()
{
    X11Connection x11;
    // Off xcb, or without a connection or screen, the result keeps a null connection and so tests
    // false.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return x11;
    auto *native = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    x11.connection = native ? native->connection() : nullptr;
    if (!x11.connection)
        return x11;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(x11.connection)).data;
    if (!screen) {
        x11.connection = nullptr;
        return x11;
    }
    x11.root = screen->root;
    return x11;
}

xcb_atom_t X11Connection::atom(const char *name) const
{
    // A static cache shared by every X11Connection value and keyed by the name alone. Failed
    // lookups, which return XCB_ATOM_NONE, are not stored, so they are asked again the next time.
    static QHash<QByteArray, xcb_atom_t> interned;
    const QByteArray key(name);
    if (const auto found = interned.constFind(key); found != interned.constEnd())
        return found.value();
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    if (atom != XCB_ATOM_NONE)
        interned.insert(key, atom);
    return atom;
}

QList<quint32> X11Connection::property32(xcb_window_t window, xcb_atom_t property,
                                         xcb_atom_t type) const
{
    QList<quint32> items;
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection, 0, window, property, type, 0, 1024);
    xcb_get_property_reply_t *reply = xcb_get_property_reply(connection, cookie, nullptr);
    // An unset property, or one of another type or format, leaves the list empty.
    if (reply && reply->format == 32 && reply->type == type) {
        const auto *data = static_cast<const quint32 *>(xcb_get_property_value(reply));
        // The value length is in bytes, so dividing by 4 gives the item count: 8 bytes hold two
        // atoms.
        const int count = xcb_get_property_value_length(reply) / 4;
        items.reserve(count);
        for (int i = 0; i < count; ++i)
            items.append(data[i]);
    }
    std::free(reply);
    return items;
}

bool X11Connection::managerSupports(const char *name) const
{
    return property32(root, atom("_NET_SUPPORTED"), XCB_ATOM_ATOM).contains(atom(name));
}

void X11Connection::sendToManager(xcb_window_t window, xcb_atom_t type,
                                  const quint32 (&data)[5]) const
{
    xcb_client_message_event_t event {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    for (int i = 0; i < 5; ++i)
        event.data.data32[i] = data[i];
    // Sent to the root window with the substructure masks, where a window manager takes requests;
    // the flush sends it at once.
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
    xcb_flush(connection);
}
#endif
