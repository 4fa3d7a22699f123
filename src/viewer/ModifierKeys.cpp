/*
 * Translates between Qt's modifier flags and key events without keeping state: the caller passes
 * in what is held.
 */
#include "viewer/ModifierKeys.h"

#include <array>
#include <utility>

Qt::KeyboardModifiers forwardedModifiers(Qt::KeyboardModifiers modifiers)
{
    // Drops flags such as the keypad's, which have no key to press on the remote.
    return modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

std::vector<ModifierKeyEvent> modifierChanges(
    Qt::KeyboardModifiers held, Qt::KeyboardModifiers now, const rfb::ModifierKeyCodes& codes)
{
    // The rows set the order of the events: from Shift to Control+Meta gives Shift up, Control
    // down, Command down.
    const std::array<std::pair<Qt::KeyboardModifier, uint32_t>, 4> table {{
        {Qt::ShiftModifier, codes.shift},
        {Qt::ControlModifier, codes.control},
        {Qt::AltModifier, codes.option},
        {Qt::MetaModifier, codes.command},
    }};
    std::vector<ModifierKeyEvent> out;
    for (const auto& [flag, code] : table) {
        const bool wasHeld = held.testFlag(flag);
        const bool pressed = now.testFlag(flag);
        if (pressed != wasHeld)
            out.push_back({code, pressed});
    }
    return out;
}

Qt::KeyboardModifier modifierOfKey(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Shift:
        return Qt::ShiftModifier;
    case Qt::Key_Control:
        return Qt::ControlModifier;
    case Qt::Key_Alt:
        return Qt::AltModifier;
    // The Super key can be reported under any of these three names.
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
        return Qt::MetaModifier;
    default:
        return Qt::NoModifier;
    }
}
