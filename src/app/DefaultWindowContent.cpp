#include "app/DefaultWindowContent.h"

#include "app/PlatformServices.h"

#include <QLabel>

namespace {
// MERGE: stands in for SettingsView and ViewerWindow until they land (see defaultWindowContent).
QWidget* placeholder(const QString& text, QWidget* window)
{
    auto* label = new QLabel(text, window);
    label->setAlignment(Qt::AlignCenter);
    return label;
}
} // namespace

WindowContent defaultWindowContent(PlatformServices& services)
{
    Q_UNUSED(services);
    WindowContent content;
    // MERGE: return new SettingsView(store, SettingsDependencies { … from services … }, window);
    content.settings = [](MacStore&, QWidget* window) { return placeholder(QStringLiteral("Settings"), window); };
    // MERGE: auto* view = new ViewerWindow(store, target.macID, target.slot, ViewerDependencies { … }, window);
    //        QObject::connect(view, &ViewerWindow::closeRequested, window, &QWidget::close);
    //        return view;
    content.viewer = [](MacStore&, const ViewerTarget& target, QWidget* window) {
        return placeholder(QStringLiteral("Viewer, screen %1").arg(target.slot + 1), window);
    };
    return content;
}
