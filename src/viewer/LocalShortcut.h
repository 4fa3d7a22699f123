#pragma once
// The key presses that stay with the local desktop: Super+W closes the viewer, Super+Q quits, F11 alone
// toggles full screen. With Shift held (or F11 with any modifier) they are ordinary keys and go to the
// remote Mac, like every other combination.
#include <Qt>

enum class LocalShortcut { none, closeWindow, quit, toggleFullScreen };

LocalShortcut localShortcut(int qtKey, Qt::KeyboardModifiers modifiers);
