// Opening a service through the desktop, with a hint when the latest pass suggests it will fail or when
// nothing could open it, and finding the VPN client.
#include "model/AddressRules.h"
#include "platform/AppFinder.h"
#include "platform/UrlOpener.h"
#include "store/MacStore.h"
#include "store/ServiceUrl.h"
#include "store/UnansweredText.h"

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
    // A vnc:// handler cannot go through SSH: the program's own viewer does.
    if (service == Service::screen && screenGoesThroughSsh(mac)) {
        setHint(std::nullopt);
        emit wholeDesktopViewerRequested(mac.id);
        return;
    }
    std::optional<QString> hint;
    if (const auto entry = m_availability.constFind(mac.id); entry != m_availability.constEnd()) {
        if (const auto failure = entry->failures.constFind(service); failure != entry->failures.constEnd())
            hint = UnansweredText::explanation(mac, service, *failure, m_options.probeTimeoutSeconds);
        else if (entry->open.isEmpty())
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
    if (!m_options.urlOpener)
        return;
    // Only the latest opening may speak: an older one's outcome arriving late would hide the newer hint.
    const quint64 opening = ++m_openings;
    const QPointer<MacStore> alive = this;
    m_options.urlOpener->open(*url, [this, alive, opening, service, mac](const OpenOutcome& outcome) {
        if (alive && opening == m_openings)
            showOpenOutcome(outcome, service, mac);
    });
}

void MacStore::showOpenOutcome(const OpenOutcome& outcome, Service service, const Mac& mac)
{
    const QString name = displayName(mac);
    switch (outcome.result) {
    case OpenOutcome::Result::opened:
        return;
    case OpenOutcome::Result::noHandler:
        if (service == Service::screen) {
            emit wholeDesktopViewerRequested(mac.id); // our own viewer is the handler of last resort
            return;
        }
        if (service == Service::files) {
            setHint(outcome.reason.isEmpty()
                    ? tr("Nothing on this computer opens File Sharing links (smb://). Install a file manager "
                         "with SMB support, for example GVfs's backends (the gvfs-backends package).")
                    : tr("File Sharing on %1 couldn't be opened (%2). Install a file manager with SMB "
                         "support, for example GVfs's backends (the gvfs-backends package).")
                          .arg(name, outcome.reason));
            return;
        }
        setHint(tr("Nothing on this computer opens Remote Login links (ssh://), and no terminal was found. "
                   "Install a terminal emulator."));
        return;
    case OpenOutcome::Result::tooLong:
        setHint(tr("The link to %1 is too long to open. Shorten the user name in Settings.").arg(name));
        return;
    case OpenOutcome::Result::userRefused:
        setHint(tr("ssh does not accept the user name of %1 (it contains characters such as ; | & or "
                   "quotes). Check the user name in Settings.")
                    .arg(name));
        return;
    case OpenOutcome::Result::failed:
        setHint(tr("%1 on %2 couldn't be opened: %3").arg(serviceDisplayName(service), name, outcome.reason));
        return;
    }
}

std::optional<QString> MacStore::vpnAppLocation() const
{
    if (!m_options.appFinder)
        return std::nullopt;
    for (const char* identifier : vpnAppIdentifiers) {
        if (std::optional<QString> location = m_options.appFinder->find(QString::fromLatin1(identifier)))
            return location;
    }
    return std::nullopt;
}
