/*
 * Fills a WindowContent with callbacks that build the settings view, build the viewer and pass a
 * reopening on to an existing viewer. They capture pointers got from the services, which keep the
 * ownership, so the services must outlive the callbacks' use of them.
 */
#include "app/DefaultWindowContent.h"

#include "app/PlatformServices.h"
#include "platform/AvahiBrowser.h"
#include "platform/DesktopSharingSettings.h"
#include "ui/settings/SettingsView.h"
#include "viewer/ViewerContent.h" // ViewerWindow.h holds a QPointer to it
#include "viewer/ViewerSession.h"
#include "viewer/ViewerWindow.h"

// The slot goes from the target to the viewer unconverted, so the whole-desktop value must be
// equal in both.
static_assert(ViewerTarget::wholeDesktopSlot == ViewerSession::wholeDesktopSlot);

WindowContent defaultWindowContent(PlatformServices& services)
{
    WindowContent content;
    const SettingsDependencies settings {services.urlOpener.get(), services.appFinder.get(),
        [] { return std::make_unique<AvahiBrowser>(); }, sharingSettingsOpener()};
    content.settings
        = [settings](MacStore& store, QWidget* window) { return new SettingsView(store, settings, window); };
    const ViewerDependencies viewer {services.secretStore.get(), services.systemLog.get()};
    content.viewer = [viewer](MacStore& store, const ViewerTarget& target, QWidget* window) {
        auto* view = new ViewerWindow(store, target.macID, target.slot, viewer, window);
        QObject::connect(view, &ViewerWindow::closeRequested, window, &QWidget::close);
        return view;
    };
    content.viewerReopened = [](QWidget* window) {
        // The window may hold no viewer, or one without content at the moment; then there is
        // nothing to tell.
        if (auto* view = window->findChild<ViewerWindow*>(); view && view->content())
            view->content()->reopened();
    };
    return content;
}
