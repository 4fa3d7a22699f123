#include "sys/SecretString.h"

#include <cstring>

namespace sys {

namespace {

// All of the string's buffer, its unused room (and a short string's inline storage) too.
void wipeString(std::string& s) noexcept
{
    wipeMemory(s.data(), s.capacity());
    s.clear();
}

} // namespace

void wipeMemory(void* data, size_t length) noexcept
{
    explicit_bzero(data, length);
}

SecretString::SecretString(std::string&& bytes) noexcept
    : m_bytes(std::move(bytes))
{
    wipeString(bytes); // a short string is copied, not moved, and its bytes would stay behind
}

SecretString::SecretString(SecretString&& other) noexcept
    : SecretString(std::move(other.m_bytes))
{ }

SecretString& SecretString::operator=(const SecretString& other)
{
    if (this != &other) {
        wipe(); // a larger copy takes a new buffer and frees this one
        m_bytes = other.m_bytes;
    }
    return *this;
}

SecretString& SecretString::operator=(SecretString&& other) noexcept
{
    if (this != &other) {
        wipe();
        m_bytes = std::move(other.m_bytes);
        other.wipe();
    }
    return *this;
}

void SecretString::wipe() noexcept
{
    wipeString(m_bytes);
}

} // namespace sys
