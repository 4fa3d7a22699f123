#pragma once
// The setup guide: five numbered steps from installing Tailscale on this computer and the Mac to adding the Mac here,
// with buttons that open the right place. Which step-1 button shows ("Open Tailscale" or "Get
// Tailscale") is decided each time the guide is shown and whenever the store publishes a change.
#include "ui/settings/SettingsDependencies.h"

#include <QScrollArea>

#include <optional>

class GuideStep;
class MacStore;
class QPushButton;

class GuideView : public QScrollArea {
    Q_OBJECT
public:
    GuideView(MacStore& store, SettingsDependencies dependencies, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildContent();
    QWidget* buildHeader();
    void addStepActions(GuideStep* step);
    QPushButton* makeButton(const QString& text, const QString& objectName);
    void refreshVpnButton();

    MacStore& m_store;
    SettingsDependencies m_dependencies;
    QPushButton* m_openTailscale = nullptr;
    QPushButton* m_getTailscale = nullptr;
    std::optional<QString> m_vpnLocation;
};
