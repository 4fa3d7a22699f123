/*
 * Opens, reuses and tracks the settings and viewer windows. Each opening asks isOpen() whether the
 * tracked window can be reused, otherwise makes an empty one and fills it from the WindowContent
 * factories, and ends in bringForward(). The tracking pointers are QPointers, so they turn null by
 * themselves when a closed window is deleted.
 */
#include "app/WindowManager.h"

#include "viewer/FullScreenGroup.h"
#include "viewer/ViewerContent.h"

#include <QVBoxLayout>
#include <QWindow>

void bringForward(QWidget* window)
{
    // show() alone would leave a minimised window minimised.
    if (window->isMinimized())
        window->showNormal();
    else
        window->show();
    window->raise();
    window->activateWindow();
    // Looked up after showing, which creates the native window if there was none.
    if (QWindow* handle = window->windowHandle())
        handle->requestActivate();
}

namespace {
// A closed window is hidden at once but deleted only later: it must not be brought back.
bool isOpen(const QPointer<QWidget>& window)
{
    // A minimised window still counts as visible in Qt, so it is restored rather than built again.
    return window && window->isVisible();
}
} // namespace

WindowManager::WindowManager(MacStore& store, WindowContent content, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_content(std::move(content))
{ }

WindowManager::~WindowManager()
{
    delete m_settings;
    for (const QPointer<QWidget>& viewer : std::as_const(m_viewers))
        delete viewer;
}

QWidget* WindowManager::makeWindow(const QString& title, QSize size)
{
    auto* window = new QWidget;
    // Closing deletes the window, and its content with it as child widgets.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(title);
    window->resize(size);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    return window;
}

QWidget* WindowManager::openSettings()
{
    if (!isOpen(m_settings)) {
        m_settings = makeWindow(tr("Tidewell Settings"), settingsSize);
        m_settings->setObjectName("settingsWindow");
        if (m_content.settings)
            m_settings->layout()->addWidget(m_content.settings(m_store, m_settings));
    }
    bringForward(m_settings);
    return m_settings;
}

QWidget* WindowManager::openViewer(const ViewerTarget& target)
{
    // A target not seen before gets a null entry here, which isOpen() treats as closed.
    QPointer<QWidget>& slot = m_viewers[target];
    if (!isOpen(slot)) {
        QWidget* window = makeWindow(tr("Tidewell Viewer"), viewerSize);
        window->setObjectName("viewerWindow");
        slot = window;
        connect(window, &QObject::destroyed, this, [this, target] {
            // A newer window for the same target keeps its entry.
            if (m_viewers.value(target).isNull())
                m_viewers.remove(target);
        });
        if (m_content.viewer)
            window->layout()->addWidget(m_content.viewer(m_store, target, window));
    } else if (m_content.viewerReopened) {
        m_content.viewerReopened(slot);
    }
    QWidget* window = slot;
    bringForward(window);
    return window;
}

QList<QWidget*> WindowManager::openAllScreens(const QUuid& macID, int count)
{
    const QList<QScreen*> monitors = screensLeftToRight();
    auto* group = new FullScreenGroup(this);
    QList<QWidget*> windows;
    for (int slot = 0; slot < count; ++slot) {
        QWidget* window = openViewer({macID, slot});
        windows.append(window);
        auto* content = window->findChild<ViewerContent*>();
        // With three screens and two monitors, slots 0 and 1 go full screen and slot 2 stays
        // windowed. Content that is not a ViewerContent stays windowed too.
        if (slot < monitors.size() && content) {
            content->showFullScreenOnScreen(monitors[slot]);
            content->setFullScreenGroup(group);
            group->add(window);
        } else if (window->isFullScreen()) {
            // A window reused from an earlier opening may still be full screen.
            window->showNormal();
        }
    }
    return windows;
}

QList<QWidget*> WindowManager::viewerWindows() const
{
    QList<QWidget*> windows;
    // The order is that of the hash, not of the slots.
    for (const QPointer<QWidget>& viewer : m_viewers) {
        if (isOpen(viewer))
            windows.append(viewer);
    }
    return windows;
}
