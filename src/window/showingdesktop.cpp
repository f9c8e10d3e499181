/*
 * Under XCB, a single watcher tracks the root window's _NET_SHOWING_DESKTOP and emits changed when
 * its value flips. Each guarded clock window listens to it: when the desktop is shown and the
 * manager has unmapped a visible clock, the guard sets Qt::X11BypassWindowManagerHint and shows
 * the window again; when showing ends, it clears the flag. keepThroughShowingDesktop attaches a
 * guard only when an X connection exists; in other builds it does nothing.
 */
#include "window/showingdesktop.h"

#include "window/x11connection.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdlib>

#ifdef HORALO_HAVE_XCB
namespace {

// Follows the root window's _NET_SHOWING_DESKTOP.
class ShowingDesktopWatcher : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    static ShowingDesktopWatcher *instance()
    {
        // Made once and parented to the application, so one filter and one root selection serve
        // every window.
        static auto *watcher = new ShowingDesktopWatcher(qApp);
        return watcher;
    }

    bool isShowing() const { return m_showing; }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        // Masking off the high bit, which X sets for events sent by clients, lets such property
        // notifications match too.
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
            return false;
        const auto *notify = reinterpret_cast<const xcb_property_notify_event_t *>(event);
        if (notify->window == m_x11.root && notify->atom == m_atom) {
            // After the current event: the handlers re-create windows.
            QTimer::singleShot(0, this, &ShowingDesktopWatcher::update);
        }
        // Returning false leaves the event for Qt to process as usual.
        return false;
    }

signals:
    void changed(bool showing);

private:
    explicit ShowingDesktopWatcher(QObject *parent)
        : QObject(parent)
        , m_x11(x11Connection())
    {
        // With no X connection there is no atom and no filter, and isShowing stays false.
        if (!m_x11)
            return;
        m_atom = m_x11.atom("_NET_SHOWING_DESKTOP");
        // Property changes of the root window, added to what Qt listens to.
        xcb_get_window_attributes_reply_t *attributes = xcb_get_window_attributes_reply(
            m_x11.connection, xcb_get_window_attributes(m_x11.connection, m_x11.root), nullptr);
        // The event mask is OR'd with the one already selected so that Qt's own selection stays;
        // if the query fails, only property changes are selected.
        const uint32_t mask =
            (attributes ? attributes->your_event_mask : 0) | XCB_EVENT_MASK_PROPERTY_CHANGE;
        // XCB replies are allocated with malloc, hence free.
        std::free(attributes);
        xcb_change_window_attributes(m_x11.connection, m_x11.root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_x11.connection);
        m_showing = readShowing();
        qApp->installNativeEventFilter(this);
    }

    bool readShowing() const
    {
        const QList<quint32> value = m_x11.property32(m_x11.root, m_atom, XCB_ATOM_CARDINAL);
        // A missing or zero property means the desktop is not being shown.
        return !value.isEmpty() && value.first() != 0;
    }

    void update()
    {
        const bool showing = readShowing();
        // changed is emitted only when the value really flips, since notifications can repeat.
        if (showing == m_showing)
            return;
        m_showing = showing;
        emit changed(showing);
    }

    X11Connection m_x11;
    xcb_atom_t m_atom = XCB_ATOM_NONE;
    bool m_showing = false;
};

// Takes one clock window out of the window manager's hands while the
// desktop is shown, if the manager hid it.
class ShowingDesktopGuard : public QObject
{
public:
    // Parented to the window, the guard is deleted with it.
    explicit ShowingDesktopGuard(QWidget *window)
        : QObject(window)
        , m_window(window)
    {
        connect(ShowingDesktopWatcher::instance(), &ShowingDesktopWatcher::changed, this,
                &ShowingDesktopGuard::follow);
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A clock shown while the desktop is shown may be kept hidden too.
        if (watched == m_window && event->type() == QEvent::Show && !event->spontaneous()
            && ShowingDesktopWatcher::instance()->isShowing())
            QTimer::singleShot(0, this, [this] { follow(true); });
        return false;
    }

private:
    void follow(bool showing)
    {
        const bool bypassing = m_window->windowFlags().testFlag(Qt::X11BypassWindowManagerHint);
        // Only a visible window that the server no longer reports as viewable is switched.
        if (showing && !bypassing && m_window->isVisible() && !isViewable())
            setBypassing(true);
        else if (!showing && bypassing)
            setBypassing(false);
    }

    bool isViewable() const
    {
        const X11Connection x11 = x11Connection();
        const QWindow *handle = m_window->windowHandle();
        // Without a connection or native window it reports viewable, so nothing is changed.
        if (!x11 || !handle)
            return true;
        xcb_get_window_attributes_reply_t *reply = xcb_get_window_attributes_reply(
            x11.connection,
            xcb_get_window_attributes(x11.connection, xcb_window_t(handle->winId())), nullptr);
        // A failed query also counts as viewable.
        const bool viewable = !reply || reply->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(reply);
        return viewable;
    }

    void setBypassing(bool on)
    {
        // Changing the flag hides the window and gives it a new native one.
        const QPoint at = m_window->pos();
        m_window->setWindowFlag(Qt::X11BypassWindowManagerHint, on);
        m_window->show();
        m_window->move(at);
        m_window->raise();
    }

    QWidget *m_window;
};

} // namespace
#endif

void keepThroughShowingDesktop(QWidget *window)
{
#ifdef HORALO_HAVE_XCB
    // The guard is owned by the window, so no pointer needs to be kept.
    if (window && x11Connection())
        new ShowingDesktopGuard(window);
#else
    Q_UNUSED(window);
#endif
}

#ifdef HORALO_HAVE_XCB
#include "showingdesktop.moc"
#endif
