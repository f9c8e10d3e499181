#include "window/systemmove.h"

#include "window/x11connection.h"

#include <QGuiApplication>
#include <QPoint>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <cmath>
#include <cstdlib>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

#ifdef HORALO_HAVE_XCB
namespace {

constexpr quint32 kMove = 8;
constexpr quint32 kCancel = 11;
constexpr quint32 kLeftButton = 1;
constexpr quint32 kSourceApplication = 1;

// Qt keeps each screen's top-left corner in device pixels and scales the
// rest of it by the screen's pixel ratio.
QPoint devicePoint(const QWidget *window, const QPoint &global)
{
    const QScreen *screen = window->screen();
    if (!screen)
        return global;
    const QPoint origin = screen->geometry().topLeft();
    const qreal ratio = screen->devicePixelRatio();
    const QPoint offset = global - origin;
    return origin
        + QPoint(int(std::lround(offset.x() * ratio)), int(std::lround(offset.y() * ratio)));
}

} // namespace
#endif

bool startSystemMove(QWidget *window, const QPoint &global)
{
    QWindow *handle = window ? window->windowHandle() : nullptr;
    // A window out of the window manager's hands is moved by its owner.
    if (!handle || window->windowFlags().testFlag(Qt::X11BypassWindowManagerHint))
        return false;
#ifdef HORALO_HAVE_XCB
    if (const X11Connection x11 = x11Connection()) {
        if (!x11.managerSupports("_NET_WM_MOVERESIZE"))
            return false;
        const QPoint at = devicePoint(window, global);
        // The window manager takes the pointer over; our implicit grab from
        // the press would keep it from doing so.
        xcb_ungrab_pointer(x11.connection, XCB_CURRENT_TIME);
        x11.sendToManager(
            xcb_window_t(handle->winId()), x11.atom("_NET_WM_MOVERESIZE"),
            {quint32(at.x()), quint32(at.y()), kMove, kLeftButton, kSourceApplication});
        return true;
    }
#endif
    Q_UNUSED(global);
    return handle->startSystemMove();
}

void cancelSystemMove(QWidget *window)
{
#ifdef HORALO_HAVE_XCB
    QWindow *handle = window ? window->windowHandle() : nullptr;
    if (const X11Connection x11 = x11Connection(); x11 && handle)
        x11.sendToManager(xcb_window_t(handle->winId()), x11.atom("_NET_WM_MOVERESIZE"),
                          {0, 0, kCancel, 0, kSourceApplication});
#else
    Q_UNUSED(window);
#endif
}

bool leftButtonDown()
{
#ifdef HORALO_HAVE_XCB
    if (const X11Connection x11 = x11Connection()) {
        xcb_query_pointer_reply_t *reply = xcb_query_pointer_reply(
            x11.connection, xcb_query_pointer(x11.connection, x11.root), nullptr);
        const bool down = reply && (reply->mask & XCB_BUTTON_MASK_1);
        std::free(reply);
        return down;
    }
#endif
#ifdef Q_OS_WIN
    const int button = GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
    return (GetAsyncKeyState(button) & 0x8000) != 0;
#else
    return QGuiApplication::mouseButtons().testFlag(Qt::LeftButton);
#endif
}
