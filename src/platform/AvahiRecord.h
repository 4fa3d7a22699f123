#pragma once
// What one resolved Avahi record says of a service, as the service browser reports it. Pure, so that
// records from the network can be fuzzed without a daemon.
#include "platform/ServiceBrowser.h"

#include <avahi-common/strlst.h>

#include <cstdint>

// The record's type, instance name, host (without its trailing dot) and port, and the value of its
// TXT record's "model" key. `txt` may be null (no TXT record).
AdvertisedService advertisedService(const QString& key, const char* type, const char* name,
    const char* hostName, std::uint16_t port, AvahiStringList* txt);
