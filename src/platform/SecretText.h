#pragma once
// Text that is a secret (a password): a copy of its own, overwritten before its memory goes back, when
// it is destroyed or assigned over. A QString taken from text() shares its characters: read it or
// convert it, but do not keep it, or the characters stay with that copy.
#include "sys/SecretString.h"

#include <QString>

class SecretText {
public:
    SecretText() = default;
    explicit SecretText(QStringView text);
    SecretText(const SecretText& other) : SecretText(QStringView(other.m_text)) { }
    SecretText(SecretText&& other) noexcept : m_text(std::move(other.m_text)) { }
    SecretText& operator=(const SecretText& other);
    SecretText& operator=(SecretText&& other) noexcept;
    ~SecretText();

    const QString& text() const { return m_text; }
    // The text as UTF-8, with no other copy left behind.
    sys::SecretString utf8() const;

private:
    QString m_text;
};

// `text` as UTF-8, with no other copy left behind.
sys::SecretString secretUtf8(QStringView text);

// Empties `text`, overwriting its characters first when this was their last copy (one still shared is
// someone else's to release).
void releaseSecret(QString& text);
void releaseSecret(QByteArray& bytes);
