#pragma once
// The sign-in form over the picture: user name, password, "Remember password", Cancel and Connect.
// Connect is enabled only with both fields filled; Return in the password field submits regardless.
// The password field is emptied after every submit, and the password overwritten once handed on.
// Escape cancels.
#include "viewer/RoundedPanel.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class SignInForm final : public RoundedPanel {
    Q_OBJECT

public:
    SignInForm(const QString& macName, const QString& user, QWidget* parent = nullptr);
    ~SignInForm() override; // overwrites a password typed but not submitted

    // Shows the rejection line: `reason`, or the plain "not accepted" text when there is none.
    void setFailed(bool failed, const std::optional<QString>& reason = std::nullopt);
    void focusFirstEmptyField();

signals:
    void submitted(const QString& user, const QString& password, bool remember);
    void cancelled();

private:
    void submit();
    // Empties the password field and hands over what it held, for the caller to release.
    QString dropTypedPassword();
    void updateConnectButton();

    QLabel* m_rejected;
    QLineEdit* m_user;
    QLineEdit* m_password;
    QCheckBox* m_remember;
    QPushButton* m_connect;
};
