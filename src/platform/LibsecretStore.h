#pragma once
// SecretStore over the desktop's Secret Service (libsecret): one item per service and account,
// attributes "service" and "account", the password as UTF-8 text. libsecret's asynchronous calls run
// one after the other on a thread of the store's own with its own GLib main context, so a keyring that
// prompts or never answers holds up nothing but the store's own answers, whatever event loop the main
// thread runs.
#include "platform/SecretStore.h"

#include <memory>

class LibsecretStore final : public SecretStore {
public:
    LibsecretStore(); // on the main thread, once the application exists
    // Cancels what is still under way and waits for the thread; completions not run yet are dropped.
    ~LibsecretStore() override;

    void load(const QString& service, const QString& account, Loaded done) override;
    void save(const QString& service, const QString& account, const QString& password, Saved done) override;
    void remove(const QString& service, const QString& account, Removed done) override;

private:
    struct Worker;
    std::unique_ptr<Worker> m_worker;
};
