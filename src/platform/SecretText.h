#pragma once
// Text that is a secret (a password): a copy of its own, overwritten before its memory goes back.
// It hands out only UTF-8 copies that overwrite themselves too.
#include "sys/SecretString.h"

#include <QString>

class SecretText {
public:
    explicit SecretText(QStringView text);
    SecretText(const SecretText&) = delete;
    SecretText& operator=(const SecretText&) = delete;
    ~SecretText();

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
