#pragma once

#include <QImage>
#include <QStringList>

// What a user sees on the X display the test runs on.
namespace PackageTest {

// The titles of the windows the window manager manages, in its order.
QStringList ClientWindowTitles();

// The whole screen.
QImage GrabScreen();

} // namespace PackageTest
