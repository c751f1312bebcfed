// The window manager as a user meets it: waiting for a window's frame, and
// moving a window the way a user drags it (for the tests under openbox).

#include "WindowManager.h"

#include <cstdlib>
#include <cstring>
#include <optional>
#include <QGuiApplication>
#include <QMargins>
#include <QTest>
#include <QWidget>
#include <xcb/xcb.h>

namespace {

xcb_connection_t *XConnection()
{
    const auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t *Connection, const char *Name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        Connection, xcb_intern_atom(Connection, 0, uint16_t(strlen(Name)), Name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return atom;
}

// The frame the window manager has put around a window, as it announces it
// on the window (_NET_FRAME_EXTENTS); none while it has not framed it yet.
std::optional<QMargins> FrameExtents(QWidget *Window)
{
    xcb_connection_t *connection = XConnection();
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection, 0, xcb_window_t(Window->winId()),
                         Atom(connection, "_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 0, 4);
    xcb_get_property_reply_t *reply = xcb_get_property_reply(connection, cookie, nullptr);
    std::optional<QMargins> extents;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) == 16) {
        const auto *v = static_cast<const uint32_t *>(xcb_get_property_value(reply));
        extents = QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));
    }
    free(reply);
    return extents;
}

QMargins QtFrameMargins(QWidget *Window)
{
    const QRect frame = Window->frameGeometry();
    const QRect client = Window->geometry();
    return {client.left() - frame.left(), client.top() - frame.top(),
            frame.right() - client.right(), frame.bottom() - client.bottom()};
}

// A user moves and sizes a window through the window manager, which puts the
// frame where it is dragged: _NET_MOVERESIZE_WINDOW from a pager, with the
// position meant as the frame's top-left corner.
void SendMoveResize(QWidget *Window, QPoint FramePosition, QSize Size)
{
    xcb_connection_t *connection = XConnection();
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = xcb_window_t(Window->winId());
    message.type = Atom(connection, "_NET_MOVERESIZE_WINDOW");
    const uint32_t northWest = XCB_GRAVITY_NORTH_WEST, allFields = 0xf00, fromPager = 2u << 12;
    message.data.data32[0] = northWest | allFields | fromPager;
    message.data.data32[1] = uint32_t(FramePosition.x());
    message.data.data32[2] = uint32_t(FramePosition.y());
    message.data.data32[3] = uint32_t(Size.width());
    message.data.data32[4] = uint32_t(Size.height());
    // The root of the window's own screen: the program may run on any screen of the display.
    xcb_query_tree_reply_t *tree =
        xcb_query_tree_reply(connection, xcb_query_tree(connection, message.window), nullptr);
    const xcb_window_t root = tree ? tree->root : xcb_window_t(XCB_WINDOW_NONE);
    free(tree);
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&message));
    xcb_flush(connection);
}

// Where the window manager's frame of Window stands on the screen, from the
// X server itself.
std::optional<QPoint> FramePosition(QWidget *Window, const QMargins &Extents)
{
    xcb_connection_t *connection = XConnection();
    const xcb_window_t window = xcb_window_t(Window->winId());
    xcb_query_tree_reply_t *tree =
        xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr);
    if (!tree)
        return std::nullopt;
    xcb_translate_coordinates_reply_t *at = xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, window, tree->root, 0, 0), nullptr);
    free(tree);
    if (!at)
        return std::nullopt;
    const QPoint client(at->dst_x, at->dst_y);
    free(at);
    return client - QPoint(Extents.left(), Extents.top());
}

} // namespace

bool UnderAWindowManager()
{
    return QGuiApplication::platformName() == "xcb";
}

void MoveResizeAsUser(QWidget *Window, QPoint FramePosition, QSize Size)
{
    SendMoveResize(Window, FramePosition, Size);
}

// Qt reads a window's frame when the window is moved; when the move that maps
// it comes before the window manager has announced the frame, Qt takes the
// window as unframed until its next move. The simulated user waits for the
// frame, and where Qt missed it, moves the window a pixel and back, as a
// user's hand would, so that Qt's frame geometry shows it.
void WaitForFrame(QWidget *Window, bool Nudge)
{
    if (!UnderAWindowManager())
        return;
    std::optional<QMargins> extents;
    (void)QTest::qWaitFor([&] { return (extents = FrameExtents(Window)).has_value(); }, 20000);
    if (!extents)
        return;
    const auto known = [&] { return QtFrameMargins(Window) == *extents; };
    if (QTest::qWaitFor(known, Nudge ? 3000 : 10000) || !Nudge)
        return;
    // A maximized or minimized window is where the window manager keeps it:
    // only a window in the normal state is moved.
    if (Window->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))
        return;
    const std::optional<QPoint> frame = FramePosition(Window, *extents);
    if (!frame)
        return;
    const QSize size = Window->size();
    SendMoveResize(Window, *frame + QPoint(1, 0), size);
    (void)QTest::qWaitFor(known, 10000);
    SendMoveResize(Window, *frame, size);
    (void)QTest::qWaitFor([&] { return known() && Window->pos() == *frame; }, 10000);
}
