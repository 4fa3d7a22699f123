#pragma once
// The two key presses that stay with the local desktop: Super+W closes the viewer, Super+Q quits.
// With Shift held they are ordinary keys and go to the remote Mac, like every other combination.
#include <Qt>

enum class LocalShortcut { none, closeWindow, quit };

LocalShortcut localShortcut(int qtKey, Qt::KeyboardModifiers modifiers);
