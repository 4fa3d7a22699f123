#pragma once
// A secret store in memory, for tests that are not about the real Secret Service. It answers inside
// the call, or, with `answerLater`, only when the test calls answer(): a keyring that takes its time.
// `failSaves` makes every save fail, as a keyring that is missing or refuses does.
#include "platform/SecretStore.h"

#include <QHash>
#include <QPair>

#include <functional>
#include <vector>

class FakeSecretStore final : public SecretStore {
public:
    void load(const QString& service, const QString& account, Loaded done) override
    {
        reply([this, service, account, done] {
            const auto found = items.constFind({service, account});
            if (done)
                done(found == items.constEnd() ? std::nullopt : std::optional(*found));
        });
    }
    void save(const QString& service, const QString& account, const QString& password, Saved done) override
    {
        reply([this, service, account, password, done] {
            if (!failSaves)
                items.insert({service, account}, password);
            if (done)
                done(!failSaves);
        });
    }
    void remove(const QString& service, const QString& account, Removed done) override
    {
        reply([this, service, account, done] {
            items.remove({service, account});
            if (done)
                done();
        });
    }

    // Runs every answer held so far, in the order the calls came.
    void answer()
    {
        for (auto& a : std::exchange(held, {}))
            a();
    }

    QHash<QPair<QString, QString>, QString> items;
    bool answerLater = false;
    bool failSaves = false;
    std::vector<std::function<void()>> held;

private:
    void reply(std::function<void()> answer)
    {
        if (answerLater)
            held.push_back(std::move(answer));
        else
            answer();
    }
};
