// MacStore: the switch that makes the program start at login.
#include "platform/LoginItems.h"
#include "store/MacStore.h"

bool MacStore::isOpenAtLogin() const
{
    return m_options.loginItems && m_options.loginItems->status() == LoginItems::Status::enabled;
}

void MacStore::setOpenAtLogin(bool on)
{
    setLoginItemMessage(std::nullopt);
    if (LoginItems* items = m_options.loginItems) {
        const std::optional<QString> error = on ? items->registerItem() : items->unregisterItem();
        if (error) {
            setLoginItemMessage(*error);
        } else if (items->status() == LoginItems::Status::requiresApproval) {
            setLoginItemMessage(tr("Approve Tidewell in your desktop's settings for startup applications."));
            items->openSystemSettingsLoginItems();
        }
    }
    // Whatever happened, the switch must read the system's real state again.
    emit changed();
}
