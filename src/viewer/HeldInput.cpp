/*
 * Remembers presses in two small lists searched from the front. A key's codes are stored under its
 * id by the press and handed back by the release, which forgets them; the take functions empty a
 * list at once, so a release that comes later finds nothing to send.
 */
#include "viewer/HeldInput.h"

#include <algorithm>

uint64_t HeldInput::keyId(uint32_t nativeScanCode, int qtKey)
{
    // Bit 32 lies beyond any scan code, so the two sorts of id cannot collide: Qt key 0x41 becomes
    // 0x100000041.
    return nativeScanCode != 0 ? nativeScanCode : (uint64_t(1) << 32) | uint32_t(qtKey);
}

std::vector<uint32_t> HeldInput::pressKey(uint64_t id, std::vector<uint32_t> codes)
{
    const auto held = std::find_if(m_keys.begin(), m_keys.end(), [id](const auto& key) { return key.first == id; });
    if (held != m_keys.end())
        return held->second;
    // A key that sent nothing is not recorded, so its release sends nothing either.
    if (!codes.empty())
        m_keys.emplace_back(id, codes);
    return codes;
}

std::vector<uint32_t> HeldInput::releaseKey(uint64_t id)
{
    const auto held = std::find_if(m_keys.begin(), m_keys.end(), [id](const auto& key) { return key.first == id; });
    if (held == m_keys.end())
        return {};
    std::vector<uint32_t> codes = std::move(held->second);
    m_keys.erase(held);
    return codes;
}

void HeldInput::pressButton(rfb::MouseButton button)
{
    if (std::find(m_buttons.begin(), m_buttons.end(), button) == m_buttons.end())
        m_buttons.push_back(button);
}

bool HeldInput::releaseButton(rfb::MouseButton button)
{
    return std::erase(m_buttons, button) > 0;
}

std::vector<uint32_t> HeldInput::takeKeys()
{
    std::vector<uint32_t> codes;
    // Only the keys are reversed, not the codes within one: A with 1, then B with 2 and 3, gives
    // 2, 3, 1.
    for (auto key = m_keys.rbegin(); key != m_keys.rend(); ++key)
        codes.insert(codes.end(), key->second.begin(), key->second.end());
    m_keys.clear();
    return codes;
}

std::vector<rfb::MouseButton> HeldInput::takeButtons()
{
    return std::exchange(m_buttons, {});
}
