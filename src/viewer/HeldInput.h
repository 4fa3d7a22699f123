#pragma once
// What the remote Mac holds pressed because of us: each key with the key codes its press sent, and each
// mouse button. A release sends exactly what the press sent (never a new translation, which would differ
// once a modifier changed in between), and everything still held can be let go at once when the window
// loses the keyboard, closes or the connection ends.
#include "rfb/Connection.h"

#include <cstdint>
#include <utility>
#include <vector>

class HeldInput {
public:
    // A physical key: its native scan code, or for events without one (synthesised), its Qt key.
    static uint64_t keyId(uint32_t nativeScanCode, int qtKey);

    // The codes to press: `codes` for a new key; what the first press sent while it is held (auto-repeat).
    std::vector<uint32_t> pressKey(uint64_t id, std::vector<uint32_t> codes);
    // The codes to release: what the press sent; none for a key not held.
    std::vector<uint32_t> releaseKey(uint64_t id);

    void pressButton(rfb::MouseButton button);
    // Whether the button was held (only then is its release sent).
    bool releaseButton(rfb::MouseButton button);

    // Everything held, keys last pressed first, and forgets it.
    std::vector<uint32_t> takeKeys();
    std::vector<rfb::MouseButton> takeButtons();

private:
    std::vector<std::pair<uint64_t, std::vector<uint32_t>>> m_keys; // in press order
    std::vector<rfb::MouseButton> m_buttons;
};
