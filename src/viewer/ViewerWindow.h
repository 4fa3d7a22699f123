#pragma once
// The content of one viewer window, for one Mac and screen slot. Shows the viewer while the Mac is in
// the store's list and "This Mac is no longer in the list." once it is gone, which also ends the
// connection. The session is made from the record as it was when the window opened.
#include "viewer/ViewerContent.h"
#include "viewer/ViewerDependencies.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>

class MacStore;
class QLabel;

class ViewerWindow final : public QWidget {
    Q_OBJECT

public:
    ViewerWindow(MacStore& store, QUuid macID, int slot, ViewerDependencies deps, QWidget* parent = nullptr);
    ~ViewerWindow() override;

    ViewerContent* content() const { return m_content; } // none once the Mac is gone

signals:
    // Cancel, Close or Super+W: the window manager closes and deletes the window.
    void closeRequested();

private:
    void showMacGone();
    void followStore();
    // While connected, the store does not probe the Mac's screen port: the session proves it open.
    void holdScreenPort(bool hold);

    MacStore& m_store;
    QUuid m_macID;
    QPointer<ViewerContent> m_content;
    QLabel* m_gone = nullptr;
    QString m_screenEndpoint;
    bool m_holdingScreenPort = false;
};
