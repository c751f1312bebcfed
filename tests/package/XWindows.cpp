/*
 * Reads window titles and pixels from the X display and plays mouse and keyboard input into it.
 * Titles come over a short-lived XCB connection, while clicks, drags and keys share one Xlib
 * connection, opened on first use and kept. Without that connection the input calls do nothing, so
 * a test has to ask for it first. They return once the requests are sent, not once a window has
 * reacted.
 */
#include "XWindows.h"

#include <cstdlib>
#include <QGuiApplication>
#include <QLibrary>
#include <QPixmap>
#include <QScreen>
#include <xcb/xcb.h>

namespace PackageTest {

namespace {

xcb_atom_t Atom(xcb_connection_t *Connection, const char *Name)
{
    // The 0 lets the server create a missing atom, so XCB_ATOM_NONE comes back only when the
    // request fails.
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        Connection, xcb_intern_atom(Connection, 0, uint16_t(strlen(Name)), Name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return atom;
}

QByteArray Property(xcb_connection_t *Connection, xcb_window_t Window, xcb_atom_t Name,
                    xcb_atom_t Type)
{
    // The length counts 32-bit units, so a value is cut after 262144 bytes. A missing property,
    // one of another type and a failed request all give an empty array.
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        Connection, xcb_get_property(Connection, 0, Window, Name, Type, 0, 1 << 16), nullptr);
    QByteArray value;
    if (reply)
        value = QByteArray(static_cast<const char *>(xcb_get_property_value(reply)),
                           xcb_get_property_value_length(reply));
    free(reply);
    return value;
}

// libX11 and libXtst, loaded when first needed: the tests build without their
// development files.
struct XInput
{
    XInput()
    {
        X11.setFileNameAndVersion(QStringLiteral("X11"), 6);
        XTest.setFileNameAndVersion(QStringLiteral("Xtst"), 6);
        const auto openDisplay =
            reinterpret_cast<void *(*)(const char *)>(X11.resolve("XOpenDisplay"));
        Flush = reinterpret_cast<int (*)(void *)>(X11.resolve("XFlush"));
        KeysymToKeycode = reinterpret_cast<unsigned char (*)(void *, unsigned long)>(
            X11.resolve("XKeysymToKeycode"));
        Motion = reinterpret_cast<int (*)(void *, int, int, int, unsigned long)>(
            XTest.resolve("XTestFakeMotionEvent"));
        Button = reinterpret_cast<int (*)(void *, unsigned, int, unsigned long)>(
            XTest.resolve("XTestFakeButtonEvent"));
        Key = reinterpret_cast<int (*)(void *, unsigned, int, unsigned long)>(
            XTest.resolve("XTestFakeKeyEvent"));
        // Display is set only when every function was found, so a non-null Display also vouches
        // for the pointers.
        if (openDisplay && Flush && KeysymToKeycode && Motion && Button && Key)
            Display = openDisplay(nullptr);
    }

    QLibrary X11, XTest;
    void *Display = nullptr;
    int (*Flush)(void *) = nullptr;
    unsigned char (*KeysymToKeycode)(void *, unsigned long) = nullptr;
    int (*Motion)(void *, int, int, int, unsigned long) = nullptr;
    int (*Button)(void *, unsigned, int, unsigned long) = nullptr;
    int (*Key)(void *, unsigned, int, unsigned long) = nullptr;
};

XInput &Input()
{
    // Built once: a failed load or connection is not tried again in this process.
    static XInput input;
    return input;
}

} // namespace

bool XInputAvailable()
{
    return Input().Display != nullptr;
}

void ClickAt(QPoint ScreenPosition)
{
    XInput &x = Input();
    if (!x.Display)
        return;
    x.Motion(x.Display, -1, ScreenPosition.x(), ScreenPosition.y(), 0);
    x.Button(x.Display, 1, 1, 0);
    x.Button(x.Display, 1, 0, 0);
    // Xlib buffers requests; without the flush they could stay in this process.
    x.Flush(x.Display);
}

void DragTo(QPoint From, QPoint To)
{
    XInput &x = Input();
    if (!x.Display)
        return;
    // The X server spaces the steps out, as a hand would: Designer starts a
    // drag only on movement after the press.
    constexpr int steps = 10;
    constexpr unsigned long stepMilliseconds = 50;
    x.Motion(x.Display, -1, From.x(), From.y(), 0);
    x.Button(x.Display, 1, 1, stepMilliseconds);
    for (int i = 1; i <= steps; ++i) {
        // Multiplying before dividing makes the last step land exactly on To: from x 100 to 125,
        // step 1 gives 103 (102.5 rounded) and step 10 gives 125.
        const QPoint at = From + (To - From) * i / steps;
        x.Motion(x.Display, -1, at.x(), at.y(), stepMilliseconds);
    }
    x.Button(x.Display, 1, 0, stepMilliseconds);
    // The delays add up to 600 ms, which the server works through while this call already returns.
    x.Flush(x.Display);
}

void PressKey(char Letter, bool Control)
{
    XInput &x = Input();
    if (!x.Display)
        return;
    const unsigned control = x.KeysymToKeycode(x.Display, 0xffe3); // Control_L
    // A Latin-1 character is its own keysym; the cast keeps codes above 127 from turning negative.
    // Shift is not pressed, so 'A' presses the same key as 'a'.
    const unsigned key = x.KeysymToKeycode(x.Display, static_cast<unsigned char>(Letter));
    if (Control)
        x.Key(x.Display, control, 1, 0);
    x.Key(x.Display, key, 1, 0);
    x.Key(x.Display, key, 0, 0);
    // Released last, so that Control covers the letter's press and release.
    if (Control)
        x.Key(x.Display, control, 0, 0);
    x.Flush(x.Display);
}

QStringList ClientWindowTitles()
{
    QStringList titles;
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        // xcb_connect returns an object even on failure, and it has to be released.
        xcb_disconnect(connection);
        return titles;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const QByteArray clients =
        Property(connection, root, Atom(connection, "_NET_CLIENT_LIST"), XCB_ATOM_WINDOW);
    const xcb_atom_t name = Atom(connection, "_NET_WM_NAME");
    const xcb_atom_t utf8 = Atom(connection, "UTF8_STRING");
    // Each window takes 4 bytes, so 12 bytes are three windows. The pointer looks into clients,
    // which must stay unchanged through the loop.
    const auto *windows = reinterpret_cast<const xcb_window_t *>(clients.constData());
    // A window without a UTF-8 title, or closed since the list was read, still adds an empty
    // string.
    for (qsizetype i = 0; i < clients.size() / qsizetype(sizeof(xcb_window_t)); ++i)
        titles << QString::fromUtf8(Property(connection, windows[i], name, utf8));
    xcb_disconnect(connection);
    return titles;
}

QImage GrabScreen()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->grabWindow(0).toImage() : QImage();
}

} // namespace PackageTest
