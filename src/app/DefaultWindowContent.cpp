#include "app/DefaultWindowContent.h"

#include "app/PlatformServices.h"
#include "platform/DesktopSharingSettings.h"
#include "ui/settings/SettingsView.h"

#include <QLabel>

namespace {
// MERGE: stands in for ViewerWindow until it lands (see defaultWindowContent).
QWidget* placeholder(const QString& text, QWidget* window)
{
    auto* label = new QLabel(text, window);
    label->setAlignment(Qt::AlignCenter);
    return label;
}
} // namespace

WindowContent defaultWindowContent(PlatformServices& services)
{
    WindowContent content;
    const SettingsDependencies settings { services.urlOpener.get(), services.appFinder.get(), sharingSettingsOpener() };
    content.settings = [settings](MacStore& store, QWidget* window) { return new SettingsView(store, settings, window); };
    // MERGE: auto* view = new ViewerWindow(store, target.macID, target.slot, ViewerDependencies { … }, window);
    //        QObject::connect(view, &ViewerWindow::closeRequested, window, &QWidget::close);
    //        return view;
    content.viewer = [](MacStore&, const ViewerTarget& target, QWidget* window) {
        return placeholder(QStringLiteral("Viewer, screen %1").arg(target.slot + 1), window);
    };
    return content;
}
