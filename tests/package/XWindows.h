#pragma once

#include <QImage>
#include <QPoint>
#include <QStringList>

// What a user sees on the X display the test runs on.
namespace PackageTest {

// The titles of the windows the window manager manages, in its order.
QStringList ClientWindowTitles();

// The whole screen.
QImage GrabScreen();

// What a user does with the mouse and keyboard, through the XTEST extension:
// false when the X libraries are not installed.
bool XInputAvailable();
void ClickAt(QPoint ScreenPosition);
// The left button pressed at From, moved to To and let go there.
void DragTo(QPoint From, QPoint To);
// A letter key, with Control held when Control is set.
void PressKey(char Letter, bool Control);

} // namespace PackageTest
