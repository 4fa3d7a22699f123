#pragma once
// The body of a viewer window for a Mac that exists: the picture filling the window and, over it,
// what the session's phase calls for (the sign-in form, "Connecting…", the waiting notice or the
// closed message). Owns the session; destroying the content disconnects it. Its View menu (and F11)
// puts the window in full screen on the local monitor it is on, where only the picture is shown.
#include "model/Mac.h"
#include "viewer/ViewerDependencies.h"

#include <QPointer>
#include <QWidget>

class ClosedNotice;
class ConnectionInfoDialog;
class FullScreenGroup;
class QMenu;
class QScreen;
class QAction;
class QMenuBar;
class SignInForm;
class TransientNotice;
class ViewerSession;
class ViewerView;

class ViewerContent final : public QWidget {
    Q_OBJECT

public:
    ViewerContent(const Mac& mac, int slot, ViewerDependencies deps, QWidget* parent = nullptr);
    ~ViewerContent() override;

    ViewerSession* session() const { return m_session; }
    // The window was asked for again (its Mac row's button): a closed session connects anew.
    void reopened();
    // "Mac mini – Screen 2"; the Mac's name alone for its whole desktop
    QString title() const;
    // Full screen on that local monitor (View → Full Screen On).
    void showFullScreenOnScreen(QScreen* screen);
    // The window belongs to windows put full screen together: F11 and View → Leave All Full Screen then
    // leave full screen in all of them.
    void setFullScreenGroup(FullScreenGroup* group);

signals:
    void closeRequested();
    // The closed notice's "Open Remote Login": ssh to the Mac in a terminal.
    void remoteLoginRequested();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showPhase();
    template <typename Widget, typename Build>
    void showNotice(Widget*& notice, bool shown, Build build);
    TransientNotice* transientNotice(TransientNotice*& notice, const QString& name);
    SignInForm* makeSignInForm();
    ClosedNotice* makeClosedNotice();
    void toggleFullScreen();
    void followWindowState();
    // In full screen, while the window is active and the picture has the keyboard, every key goes to
    // the Mac: the keyboard is grabbed from the local desktop (Alt+Tab, workspace keys). F11 still
    // leaves; the grab ends with full screen and whenever the window loses the focus.
    void followKeyboardGrab();
    void addFullScreenEntries(QMenu* view);
    // Keys for the Mac, Refresh Screen, Reconnect, Disconnect: enabled as the phase allows.
    void addSessionEntries(QMenu* view);
    void listLocalMonitors();

    ViewerSession* m_session;
    ViewerView* m_view;
    SignInForm* m_signIn = nullptr;
    QWidget* m_connecting;
    QWidget* m_waiting = nullptr;
    QWidget* m_stalled = nullptr;
    QList<QAction*> m_whileConnected; // session entries that need a connection
    QAction* m_sendKeys = nullptr;
    QAction* m_reconnect = nullptr;
    QAction* m_viewOnly = nullptr;
    QPointer<ConnectionInfoDialog> m_info;
    ClosedNotice* m_closed = nullptr;
    TransientNotice* m_notKept = nullptr;
    TransientNotice* m_clipboardRefused = nullptr;
    QMenuBar* m_menuBar;
    QAction* m_fullScreen;
    QMenu* m_fullScreenOn = nullptr;
    QAction* m_leaveAllFullScreen = nullptr;
    QPointer<FullScreenGroup> m_group;
    QWidget* m_watchedWindow = nullptr;
};
