#pragma once
// The body of a viewer window for a Mac that exists: the picture filling the window and, over it,
// what the session's phase calls for (the sign-in form, "Connecting…", the waiting notice or the
// closed message). Owns the session; destroying the content disconnects it. Its View menu (and F11)
// puts the window in full screen on the local monitor it is on, where only the picture is shown.
#include "model/Mac.h"
#include "viewer/ViewerDependencies.h"

#include <QWidget>

class ClosedNotice;
class PasswordNotKeptNotice;
class QAction;
class QMenuBar;
class SignInForm;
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

signals:
    void closeRequested();
    // The closed notice's "Open Remote Login": ssh to the Mac in a terminal.
    void remoteLoginRequested();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showPhase();
    void toggleFullScreen();
    void followWindowState();

    ViewerSession* m_session;
    ViewerView* m_view;
    SignInForm* m_signIn;
    QWidget* m_connecting;
    QWidget* m_waiting;
    QWidget* m_stalled;
    ClosedNotice* m_closed;
    PasswordNotKeptNotice* m_notKept;
    QMenuBar* m_menuBar;
    QAction* m_fullScreen;
    QWidget* m_watchedWindow = nullptr;
};
