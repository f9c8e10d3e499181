/*
 * Asks an X11 window manager to leave a window out of taskbars and pagers by sending a
 * _NET_WM_STATE client message to the root window; off xcb it does nothing.
 */
#include "window/taskbarhint.h"

#include <QGuiApplication>
#include <QWidget>

#ifdef HORALO_HAVE_XCB
#include <xcb/xcb.h>

#include <cstring>

namespace {

xcb_atom_t internAtom(xcb_connection_t *connection, const char *name)
{
    // Each call is a round trip to the server that waits for the reply; a missing reply yields
    // XCB_ATOM_NONE.
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

} // namespace
#endif

void keepOffTaskbar(QWidget *window)
{
#ifdef HORALO_HAVE_XCB
    // Only the xcb platform has an X connection to send on.
    if (!window || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen)
        return;

    // _NET_WM_STATE client message: add both states, sent by a normal application.
    xcb_client_message_event_t event {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = xcb_window_t(window->winId());
    event.type = internAtom(connection, "_NET_WM_STATE");
    // The first item, 1, adds the states. The next two name the states, and the fourth, 1, marks a
    // normal application as the source.
    event.data.data32[0] = 1;
    event.data.data32[1] = internAtom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
    event.data.data32[2] = internAtom(connection, "_NET_WM_STATE_SKIP_PAGER");
    event.data.data32[3] = 1;
    // Sent to the root window with the substructure masks, the form a window manager listens for;
    // the flush makes it leave at once.
    xcb_send_event(connection, 0, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
    xcb_flush(connection);
#else
    Q_UNUSED(window);
#endif
}
