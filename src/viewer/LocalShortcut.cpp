/*
 * Sorts a key press into a local command or none, from the key and modifiers alone.
 */
#include "viewer/LocalShortcut.h"

LocalShortcut localShortcut(int qtKey, Qt::KeyboardModifiers modifiers)
{
    // The keypad flag tells where a key sits, not that a modifier is held.
    if (qtKey == Qt::Key_F11 && !(modifiers & ~Qt::KeypadModifier))
        return LocalShortcut::toggleFullScreen;
    if (!modifiers.testFlag(Qt::MetaModifier) || modifiers.testFlag(Qt::ShiftModifier))
        return LocalShortcut::none;
    switch (qtKey) {
    case Qt::Key_W:
        return LocalShortcut::closeWindow;
    case Qt::Key_Q:
        return LocalShortcut::quit;
    default:
        return LocalShortcut::none;
    }
}
