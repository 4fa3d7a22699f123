#pragma once
// The four modifiers forwarded to the remote Mac, and the key presses and releases that bring the
// remote's held modifiers in line with the local ones. Shift, Control, Option (Alt) and Command (the
// Super/Meta key) map to the library's codes; Caps Lock and the rest are not forwarded.
#include "rfb/Connection.h"

#include <Qt>

#include <vector>

struct ModifierKeyEvent {
    uint32_t keyCode;
    bool down;

    bool operator==(const ModifierKeyEvent&) const = default;
};

// The forwarded modifiers of `modifiers` (Shift, Control, Alt, Meta).
Qt::KeyboardModifiers forwardedModifiers(Qt::KeyboardModifiers modifiers);

// Presses for modifiers in `now` but not in `held`, releases for the opposite, in the order Shift,
// Control, Option, Command.
std::vector<ModifierKeyEvent> modifierChanges(
    Qt::KeyboardModifiers held, Qt::KeyboardModifiers now, const rfb::ModifierKeyCodes& codes);

// The modifier flag that a modifier key itself stands for, or NoModifier for other keys.
Qt::KeyboardModifier modifierOfKey(int qtKey);
