#pragma once
// What the menu asks of the application: the windows it opens and the way out. Each opening brings the
// window to the front and activates it.
#include <QUuid>

class MenuActions {
public:
    virtual ~MenuActions() = default;
    virtual void openSettings() = 0;
    virtual void openViewer(const QUuid& macID, int slot) = 0; // slot is 0-based
    // Every pinned screen of the Mac, each full screen on a local monitor.
    virtual void openAllScreens(const QUuid& macID) = 0;
    virtual void quit() = 0;
};
