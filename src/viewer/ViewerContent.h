#pragma once
// The body of a viewer window for a Mac that exists: the picture filling the window and, over it,
// what the session's phase calls for (the sign-in form, "Connecting…", the waiting notice or the
// closed message). Owns the session; destroying the content disconnects it.
#include "model/Mac.h"
#include "viewer/ViewerDependencies.h"

#include <QWidget>

class ClosedNotice;
class PasswordNotKeptNotice;
class SignInForm;
class ViewerSession;
class ViewerView;

class ViewerContent final : public QWidget {
    Q_OBJECT

public:
    ViewerContent(const Mac& mac, int slot, ViewerDependencies deps, QWidget* parent = nullptr);
    ~ViewerContent() override;

    ViewerSession* session() const { return m_session; }
    // "Mac mini – Screen 2"
    QString title() const;

signals:
    void closeRequested();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showPhase();

    ViewerSession* m_session;
    ViewerView* m_view;
    SignInForm* m_signIn;
    QWidget* m_connecting;
    QWidget* m_waiting;
    ClosedNotice* m_closed;
    PasswordNotKeptNotice* m_notKept;
};
