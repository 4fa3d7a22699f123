#pragma once
// A secret store's calls, waited for: each runs the event loop until its completion has come (or a
// long limit passes, which the test then reports as a failure).
#include "platform/SecretStore.h"

#include <QTest>

#include <optional>

namespace secretcalls {

inline constexpr int limitMs = 30000;

// nullopt when the completion did not come in time; else what it said.
inline std::optional<std::optional<QString>> load(SecretStore& store, const QString& service, const QString& account)
{
    std::optional<std::optional<QString>> answer;
    store.load(service, account, [&](std::optional<QString> password) { answer = std::move(password); });
    (void)QTest::qWaitFor([&] { return answer.has_value(); }, limitMs);
    return answer;
}

inline std::optional<bool> save(SecretStore& store, const QString& service, const QString& account, const QString& password)
{
    std::optional<bool> answer;
    store.save(service, account, password, [&](bool saved) { answer = saved; });
    (void)QTest::qWaitFor([&] { return answer.has_value(); }, limitMs);
    return answer;
}

inline bool remove(SecretStore& store, const QString& service, const QString& account)
{
    bool done = false;
    store.remove(service, account, [&] { done = true; });
    return QTest::qWaitFor([&] { return done; }, limitMs);
}

} // namespace secretcalls
