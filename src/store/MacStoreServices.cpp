// Opening a service through the desktop, with a hint when the latest pass suggests it will fail, and
// finding the VPN client.
#include "model/AddressRules.h"
#include "platform/AppFinder.h"
#include "platform/UrlOpener.h"
#include "store/MacStore.h"
#include "store/ServiceUrl.h"

#include <array>

namespace {

// The VPN client's identifiers, asked for in this order.
constexpr std::array vpnAppIdentifiers {"io.tailscale.ipn.macos", "io.tailscale.ipn.macsys"};

} // namespace

void MacStore::openService(Service service, const Mac& mac)
{
    const std::optional<QUrl> url = serviceURL(service, mac);
    if (!url) {
        setHint(tr("Check the address and user name of this Mac in Settings."));
        return;
    }
    std::optional<QString> hint;
    if (const auto entry = m_availability.constFind(mac.id); entry != m_availability.constEnd()) {
        if (entry->open.isEmpty())
            hint = tr("%1 isn't answering. It may be asleep, its sharing services may be off, or the "
                      "connection between this computer and the Mac may be down (for example, Tailscale is "
                      "not connected).")
                       .arg(displayName(mac));
        else if (!entry->open.contains(service))
            // One arg() call for both values, so a "%2" inside a Mac's name is shown as typed.
            hint = tr(
                "%1 is online, but %2 seems to be off. Turn it on in System Settings → General → Sharing "
                "on that Mac.")
                       .arg(displayName(mac), serviceDisplayName(service));
    }
    setHint(hint);
    if (m_options.urlOpener)
        m_options.urlOpener->open(*url);
}

std::optional<QString> MacStore::vpnAppURL() const
{
    if (!m_options.appFinder)
        return std::nullopt;
    for (const char* identifier : vpnAppIdentifiers) {
        if (std::optional<QString> location = m_options.appFinder->find(QString::fromLatin1(identifier)))
            return location;
    }
    return std::nullopt;
}
