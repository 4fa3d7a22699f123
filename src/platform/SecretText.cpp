/*
 * Overwrites Qt string buffers before letting them go, and uses that to make UTF-8 copies without
 * leaving the intermediate bytes behind.
 */
#include "platform/SecretText.h"

#include <QByteArray>

namespace {

// The whole allocation behind `data`, its free room on both sides too.
template <typename Container> void release(Container& data)
{
    auto& d = data.data_ptr();
    if (data.isDetached()) { // neither shared nor static text
        auto* begin = d.data() - d.freeSpaceAtBegin();
        // Sizes are in elements: a QString with 2 free before, 5 characters and 3 free after wipes
        // 10 * 2 = 20 bytes.
        sys::wipeMemory(begin, size_t(d.freeSpaceAtBegin() + d.size + d.freeSpaceAtEnd()) * sizeof(*begin));
    }
    data = Container();
}

} // namespace

void releaseSecret(QString& text)
{
    release(text);
}

void releaseSecret(QByteArray& bytes)
{
    release(bytes);
}

// Copies the characters, so the buffer is unshared and the destructor can overwrite it.
SecretText::SecretText(QStringView text)
    : m_text(text.data(), text.size())
{ }

SecretText::~SecretText()
{
    releaseSecret(m_text);
}

sys::SecretString SecretText::utf8() const
{
    return secretUtf8(m_text);
}

sys::SecretString secretUtf8(QStringView text)
{
    QByteArray bytes = text.toUtf8();
    sys::SecretString secret(std::string_view(bytes.constData(), size_t(bytes.size())));
    releaseSecret(bytes);
    return secret;
}
