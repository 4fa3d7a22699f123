#include "platform/LibsecretStore.h"

// glib names a struct field "signals", which Qt defines as a keyword.
#undef signals
#include <libsecret/secret.h>

namespace {

const SecretSchema* schema()
{
    static const SecretSchema theSchema = {
        "com.cobaltreed.Tidewell.Password",
        SECRET_SCHEMA_NONE,
        {
            {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
        0,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
    };
    return &theSchema;
}

// The error a call reported, dropped: every failure reads as "no password" or "nothing changed".
// libsecret keeps its connection to the service once made, failed or not; dropping it after a failure
// lets a keyring that starts later (or restarts) serve the next call.
struct IgnoredError {
    GError* error = nullptr;
    ~IgnoredError()
    {
        if (error)
            secret_service_disconnect();
        g_clear_error(&error);
    }
};

} // namespace

std::optional<QString> LibsecretStore::load(const QString& service, const QString& account)
{
    const QByteArray s = service.toUtf8();
    const QByteArray a = account.toUtf8();
    IgnoredError ignored;
    gchar* secret = secret_password_lookup_sync(
        schema(), nullptr, &ignored.error, "service", s.constData(), "account", a.constData(), nullptr);
    if (!secret)
        return std::nullopt;
    // Bytes that are not UTF-8 are no usable password.
    const bool valid = g_utf8_validate(secret, -1, nullptr);
    const QString password = QString::fromUtf8(secret);
    secret_password_free(secret);
    if (!valid)
        return std::nullopt;
    return password;
}

void LibsecretStore::save(const QString& service, const QString& account, const QString& password)
{
    const QByteArray s = service.toUtf8();
    const QByteArray a = account.toUtf8();
    const QByteArray p = password.toUtf8();
    const QByteArray label = service.toUtf8() + ' ' + a;
    IgnoredError ignored;
    secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.constData(), p.constData(), nullptr,
        &ignored.error, "service", s.constData(), "account", a.constData(), nullptr);
}

void LibsecretStore::remove(const QString& service, const QString& account)
{
    const QByteArray s = service.toUtf8();
    const QByteArray a = account.toUtf8();
    IgnoredError ignored;
    secret_password_clear_sync(
        schema(), nullptr, &ignored.error, "service", s.constData(), "account", a.constData(), nullptr);
}
