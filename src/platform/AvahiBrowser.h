#pragma once
// ServiceBrowser over the Avahi daemon (libavahi-client). Avahi runs its callbacks on a thread of its
// own; results cross to the main thread through the main-thread poster, so nothing here blocks the UI.
// Main thread.
#include "platform/ServiceBrowser.h"

#include <memory>

class AvahiBrowser : public ServiceBrowser {
public:
    explicit AvahiBrowser(QObject* parent = nullptr);
    ~AvahiBrowser() override;

    void browse(const QStringList& types) override;

    struct Session;

private:
    std::shared_ptr<Session> m_session;
};
