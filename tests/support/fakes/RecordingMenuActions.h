#pragma once
// Menu actions that record what the menu asked for instead of opening windows.
#include "ui/menu/MenuActions.h"

#include <QList>
#include <QPair>

class RecordingMenuActions : public MenuActions {
public:
    void openSettings() override { ++settingsOpened; }
    void openViewer(const QUuid& macID, int slot) override { viewersOpened.append({macID, slot}); }
    void openAllScreens(const QUuid& macID) override { allScreensOpened.append(macID); }
    void quit() override { ++quits; }

    int settingsOpened = 0;
    QList<QPair<QUuid, int>> viewersOpened;
    QList<QUuid> allScreensOpened;
    int quits = 0;
};
