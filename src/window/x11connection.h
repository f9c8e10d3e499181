#pragma once

// The application's own X11 connection, for the few requests to the window
// manager that Qt does not make itself. Present only in builds with xcb, and
// only answers while the application runs on the xcb platform.
#ifdef HORALO_HAVE_XCB
#include <xcb/xcb.h>

#include <QList>

struct X11Connection
{
    xcb_connection_t *connection = nullptr;
    xcb_window_t root = XCB_WINDOW_NONE;

    explicit operator bool() const { return connection != nullptr; }

    // The atom of a name, interned once per process.
    xcb_atom_t atom(const char *name) const;
    // A property of 32-bit items (atoms, cardinals); empty when it is unset.
    QList<quint32> property32(xcb_window_t window, xcb_atom_t property, xcb_atom_t type) const;
    // Whether the window manager lists the atom of `name` in _NET_SUPPORTED.
    bool managerSupports(const char *name) const;
    // A client message about `window` to the root window, as the window
    // manager expects its requests.
    void sendToManager(xcb_window_t window, xcb_atom_t type, const quint32 (&data)[5]) const;
};

// The connection, or a false one when the application is not on xcb.
X11Connection x11Connection();
#endif
