#pragma once
// Menu actions that record what the menu asked for instead of opening windows.
#include "ui/menu/MenuActions.h"

#include <QList>
#include <QPair>

class RecordingMenuActions : public MenuActions {
public:
    void openSettings() override { ++settingsOpened; }
    void openViewer(const QUuid& macID, int slot) override { viewersOpened.append({macID, slot}); }
    void quit() override { ++quits; }

    int settingsOpened = 0;
    QList<QPair<QUuid, int>> viewersOpened;
    int quits = 0;
};
