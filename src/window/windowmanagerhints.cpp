/*
 * Keeps the skip-taskbar, skip-pager and all-workspaces states on an X11 window across each
 * showing. A WindowManagerHints object, owned by the window, filters its events. On each
 * non-spontaneous Show it writes the states into the native window's properties before mapping and
 * marks a check pending. On the next exposure it reads them back and sends client messages for
 * whatever is missing. It follows the window's handle, filtering the new one whenever it changes.
 */
#include "window/windowmanagerhints.h"

#include "window/x11connection.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

#ifdef HORALO_HAVE_XCB
namespace {

// _NET_WM_DESKTOP for "every workspace".
constexpr quint32 kAllDesktops = 0xFFFFFFFF;
// In these messages 1 means add for _NET_WM_STATE, and 1 as the source marks a normal application.
constexpr quint32 kStateAdd = 1;
constexpr quint32 kSourceApplication = 1;

class WindowManagerHints : public QObject
{
public:
    explicit WindowManagerHints(QWidget *window)
        : QObject(window)
        , m_window(window)
    {
        // Parented to the window, so it is destroyed with it; the filter never consumes an event.
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Spontaneous Show events come from the window system, not from a show call made by the
        // program.
        if (watched == m_window && event->type() == QEvent::Show && !event->spontaneous())
            onShow();
        else if (watched == m_handle && event->type() == QEvent::Expose && m_checkPending
                 && m_handle->isExposed())
            onExposed();
        return false;
    }

private:
    struct Atoms
    {
        xcb_atom_t state, desktop, skipTaskbar, skipPager;
    };
    static Atoms atoms(const X11Connection &x11)
    {
        return {x11.atom("_NET_WM_STATE"), x11.atom("_NET_WM_DESKTOP"),
                x11.atom("_NET_WM_STATE_SKIP_TASKBAR"), x11.atom("_NET_WM_STATE_SKIP_PAGER")};
    }

    // Before the window maps: its initial state. Qt adds its own states
    // (above, modal) to what it finds here when it maps the window.
    void onShow()
    {
        const X11Connection x11 = x11Connection();
        if (!x11 || !m_window->windowHandle())
            return;
        // The native QWindow may have been made anew since the last show; Expose events arrive on
        // it, not on the widget.
        if (m_handle != m_window->windowHandle()) {
            m_handle = m_window->windowHandle();
            m_handle->installEventFilter(this);
        }
        m_checkPending = true;
        const auto id = xcb_window_t(m_handle->winId());
        const Atoms a = atoms(x11);
        // The existing states are kept and only the missing skip atoms are appended, so there are
        // no duplicates and Qt's own states survive.
        QList<quint32> states = x11.property32(id, a.state, XCB_ATOM_ATOM);
        for (const xcb_atom_t skip : {a.skipTaskbar, a.skipPager}) {
            if (!states.contains(skip))
                states.append(skip);
        }
        xcb_change_property(x11.connection, XCB_PROP_MODE_REPLACE, id, a.state, XCB_ATOM_ATOM, 32,
                            uint32_t(states.size()), states.constData());
        // Writes the all-workspaces value as the initial _NET_WM_DESKTOP, replacing any earlier
        // one.
        xcb_change_property(x11.connection, XCB_PROP_MODE_REPLACE, id, a.desktop, XCB_ATOM_CARDINAL,
                            32, 1, &kAllDesktops);
        xcb_flush(x11.connection);
    }

    // On screen, so managed: whatever the window manager did not take from
    // the initial state (the native window may have been made anew after
    // the show) is asked for by message.
    void onExposed()
    {
        // Cleared first, so only the first exposure after each show runs the check.
        m_checkPending = false;
        const X11Connection x11 = x11Connection();
        // An override-redirect window has no manager to ask.
        if (!x11 || m_window->windowFlags().testFlag(Qt::X11BypassWindowManagerHint))
            return;
        const auto id = xcb_window_t(m_handle->winId());
        const Atoms a = atoms(x11);
        const QList<quint32> states = x11.property32(id, a.state, XCB_ATOM_ATOM);
        if (!states.contains(a.skipTaskbar) || !states.contains(a.skipPager))
            x11.sendToManager(id, a.state,
                              {kStateAdd, a.skipTaskbar, a.skipPager, kSourceApplication, 0});
        // Compared with a list of exactly one item, so both an unset property and another desktop
        // send the message.
        if (x11.property32(id, a.desktop, XCB_ATOM_CARDINAL) != QList<quint32> {kAllDesktops})
            x11.sendToManager(id, a.desktop, {kAllDesktops, kSourceApplication, 0, 0, 0});
    }

    QWidget *m_window;
    QWindow *m_handle = nullptr;
    bool m_checkPending = false;
};

} // namespace
#endif

void keepWindowManagerHints(QWidget *window)
{
#ifdef HORALO_HAVE_XCB
    // Created only on a live X11 connection; the window owns it from then on.
    if (window && x11Connection())
        new WindowManagerHints(window);
#else
    Q_UNUSED(window);
#endif
}
