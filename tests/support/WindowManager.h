// The window manager as a user meets it (for the tests under openbox).

#pragma once

#include <QPoint>
#include <QSize>

class QWidget;

// Whether windows are on an X display, with a window manager to frame them.
bool UnderAWindowManager();

// Waits until the window manager has framed the top-level Window and Qt knows
// the frame; at once off X. Where Qt missed the frame and Nudge is set, the
// window, in the normal state, is moved a pixel and back through the window
// manager, which tells Qt its frame; otherwise the window is left untouched.
void WaitForFrame(QWidget *Window, bool Nudge = false);

// Moves and sizes Window as a user drags it: through the window manager, the
// frame's top-left corner at FramePosition.
void MoveResizeAsUser(QWidget *Window, QPoint FramePosition, QSize Size);
