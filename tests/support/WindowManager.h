// The window manager as a user meets it (for the tests under openbox).

#pragma once

#include <QPoint>
#include <QSize>

class QWidget;

// Whether windows are on an X display, with a window manager to frame them.
bool UnderAWindowManager();

// Waits until the window manager has framed the top-level Window and Qt knows
// the frame; at once off X.
void WaitForFrame(QWidget *Window);

// Moves and sizes Window as a user drags it: through the window manager, the
// frame's top-left corner at FramePosition.
void MoveResizeAsUser(QWidget *Window, QPoint FramePosition, QSize Size);
