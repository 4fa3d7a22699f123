#pragma once
// The program's windows besides the tray panel: one settings window and one viewer window per target.
// Opening a window that is already open brings it forward instead of making a second one; every opening
// ends with the window raised and activated. Closed windows are deleted (a viewer's session goes with
// its window); the next opening builds a fresh one.
#include "app/ViewerTarget.h"
#include "app/WindowContent.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QWidget>

class MacStore;

class WindowManager : public QObject {
    Q_OBJECT
public:
    WindowManager(MacStore& store, WindowContent content, QObject* parent = nullptr);
    ~WindowManager() override;

    QWidget* openSettings();
    QWidget* openViewer(const ViewerTarget& target);
    // Screen 1 … `count` of a Mac, each full screen on a local monitor from left to right; those beyond
    // the local monitors open windowed. Leaving full screen in one leaves it in all of them.
    QList<QWidget*> openAllScreens(const QUuid& macID, int count);

    QWidget* settingsWindow() const { return m_settings; }
    QWidget* viewerWindow(const ViewerTarget& target) const { return m_viewers.value(target); }
    QList<QWidget*> viewerWindows() const;

    static constexpr QSize settingsSize {680, 480};
    static constexpr QSize viewerSize {1280, 720};

private:
    QWidget* makeWindow(const QString& title, QSize size);

    MacStore& m_store;
    WindowContent m_content;
    QPointer<QWidget> m_settings;
    QHash<ViewerTarget, QPointer<QWidget>> m_viewers;
};

// Shows the window (restoring it when minimised), brings it to the front and gives it the focus.
void bringForward(QWidget* window);
