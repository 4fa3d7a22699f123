#include "platform/AvahiBrowser.h"

#include "platform/AvahiRecord.h"
#include "platform/MainThreadPoster.h"

#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-common/error.h>
#include <avahi-common/thread-watch.h>

#include <QByteArray>

#include <functional>
#include <set>
#include <string>

// Everything Avahi calls back into. Its fields other than `owner` are used on Avahi's thread only, or
// on the main thread while that thread is stopped or holds no lock; `owner` is main-thread only.
struct AvahiBrowser::Session {
    AvahiBrowser* owner = nullptr;
    MainThreadPoster poster = MainThreadPoster::forMainThread();
    std::weak_ptr<Session> self;
    AvahiThreadedPoll* poll = nullptr;
    AvahiClient* client = nullptr;
    std::set<std::string> live; // advertisements seen and not yet removed

    ~Session()
    {
        if (poll)
            avahi_threaded_poll_stop(poll); // joins Avahi's thread: no callback runs after this
        if (client)
            avahi_client_free(client); // frees its browsers and resolvers too
        if (poll)
            avahi_threaded_poll_free(poll);
    }

    // Runs `deliver` on the main thread while the browser object still exists.
    void toOwner(std::function<void(AvahiBrowser&)> deliver)
    {
        poster.post([weak = self, deliver = std::move(deliver)] {
            const std::shared_ptr<Session> session = weak.lock();
            if (session && session->owner)
                deliver(*session->owner);
        });
    }

    void reportUnavailable()
    {
        live.clear();
        toOwner([](AvahiBrowser& browser) { emit browser.unavailable(); });
    }
};

namespace {

using Session = AvahiBrowser::Session;

std::string advertisementKey(AvahiIfIndex interface, AvahiProtocol protocol, const char* name,
    const char* type, const char* domain)
{
    return std::to_string(interface) + '/' + std::to_string(protocol) + '/' + type + '/' + domain + '/'
        + name;
}

void resolved(AvahiServiceResolver* resolver, AvahiIfIndex interface, AvahiProtocol protocol,
    AvahiResolverEvent event, const char* name, const char* type, const char* domain, const char* hostName,
    const AvahiAddress*, uint16_t port, AvahiStringList* txt, AvahiLookupResultFlags, void* userdata)
{
    auto* session = static_cast<Session*>(userdata);
    const std::string key = advertisementKey(interface, protocol, name, type, domain);
    // A service removed while it was being resolved stays removed.
    if (event == AVAHI_RESOLVER_FOUND && session->live.count(key)) {
        const AdvertisedService service
            = advertisedService(QString::fromStdString(key), type, name, hostName, port, txt);
        session->toOwner([service](AvahiBrowser& browser) { emit browser.serviceFound(service); });
    }
    avahi_service_resolver_free(resolver);
}

void browsed(AvahiServiceBrowser*, AvahiIfIndex interface, AvahiProtocol protocol, AvahiBrowserEvent event,
    const char* name, const char* type, const char* domain, AvahiLookupResultFlags, void* userdata)
{
    auto* session = static_cast<Session*>(userdata);
    switch (event) {
    case AVAHI_BROWSER_NEW: {
        const std::string key = advertisementKey(interface, protocol, name, type, domain);
        if (!session->live.insert(key).second)
            return;
        // Only the host name is kept, so its address is not looked up. Where the resolver cannot even
        // start, the service is left out: there is no host to offer.
        if (!avahi_service_resolver_new(session->client, interface, protocol, name, type, domain,
                AVAHI_PROTO_UNSPEC, AVAHI_LOOKUP_NO_ADDRESS, resolved, session))
            session->live.erase(key);
        return;
    }
    case AVAHI_BROWSER_REMOVE: {
        const std::string key = advertisementKey(interface, protocol, name, type, domain);
        if (session->live.erase(key))
            session->toOwner([key = QString::fromStdString(key)](AvahiBrowser& browser) {
                emit browser.serviceLost(key);
            });
        return;
    }
    case AVAHI_BROWSER_FAILURE:
        session->reportUnavailable();
        return;
    case AVAHI_BROWSER_CACHE_EXHAUSTED:
    case AVAHI_BROWSER_ALL_FOR_NOW:
        return;
    }
}

void clientStateChanged(AvahiClient*, AvahiClientState state, void* userdata)
{
    // The daemon went away (or was never there): what was found can no longer be trusted.
    if (state == AVAHI_CLIENT_FAILURE)
        static_cast<Session*>(userdata)->reportUnavailable();
}

} // namespace

AvahiBrowser::AvahiBrowser(QObject* parent)
    : ServiceBrowser(parent)
    , m_session(std::make_shared<Session>())
{
    m_session->owner = this;
    m_session->self = m_session;
}

AvahiBrowser::~AvahiBrowser()
{
    m_session->owner = nullptr;
}

void AvahiBrowser::browse(const QStringList& types)
{
    Session& session = *m_session;
    if (session.poll)
        return;
    session.poll = avahi_threaded_poll_new();
    int error = 0;
    if (session.poll)
        session.client = avahi_client_new(avahi_threaded_poll_get(session.poll), AvahiClientFlags(0),
            clientStateChanged, &session, &error);
    if (!session.client) {
        session.reportUnavailable();
        return;
    }
    for (const QString& type : types) {
        const QByteArray name = type.toUtf8();
        if (!avahi_service_browser_new(session.client, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, name.constData(),
                nullptr, AvahiLookupFlags(0), browsed, &session)) {
            session.reportUnavailable();
            return;
        }
    }
    if (avahi_threaded_poll_start(session.poll) < 0)
        session.reportUnavailable();
}
