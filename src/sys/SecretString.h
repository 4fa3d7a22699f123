#pragma once

#include <string>
#include <string_view>

namespace sys {

// Bytes that are a secret (a password as UTF-8). It holds a copy of its own and overwrites it before
// the memory goes back: when it is destroyed, assigned over or moved from. A copy is a copy of its own.
class SecretString {
public:
    SecretString() = default;
    SecretString(std::string_view bytes)
        : m_bytes(bytes)
    { }
    SecretString(const char* bytes)
        : m_bytes(bytes)
    { }
    SecretString(const std::string& bytes)
        : m_bytes(bytes)
    { }
    SecretString(std::string&& bytes) noexcept; // takes the bytes and overwrites what `bytes` kept
    SecretString(const SecretString& other)
        : m_bytes(other.m_bytes)
    { }
    SecretString(SecretString&& other) noexcept;
    SecretString& operator=(const SecretString& other);
    SecretString& operator=(SecretString&& other) noexcept;
    ~SecretString() { wipe(); }

    std::string_view view() const { return m_bytes; }
    const char* c_str() const { return m_bytes.c_str(); }
    size_t size() const { return m_bytes.size(); }
    bool empty() const { return m_bytes.empty(); }
    friend bool operator==(const SecretString& a, std::string_view b) { return a.view() == b; }

    // Overwrites and empties it now.
    void wipe() noexcept;

private:
    std::string m_bytes;
};

// Overwrites `length` bytes at `data` in a way the compiler keeps.
void wipeMemory(void* data, size_t length) noexcept;

} // namespace sys
