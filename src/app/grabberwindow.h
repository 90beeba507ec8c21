#pragma once
// Whether the grabber of the tested application is running: a top-level
// window of the X server whose title begins with "Korvex Grabber".

#include <QString>

// Looks through the top-level windows of the X server ADisplay (DISPLAY when
// empty) and the client windows one level below them (a window manager's
// frames); a title is read up to 1024 bytes and compared case-sensitively.
// False when no X server can be reached, e.g. in a Wayland-only session.
bool GrabberRunning(const QString& ADisplay = QString());
