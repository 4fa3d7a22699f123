#pragma once
// The notices that float over the picture while the session is not live: "Connecting…", the
// waiting notice for a missing monitor, and the closed message with its Close button.
#include <QWidget>

#include <optional>

class QLabel;

QWidget* makeConnectingNotice(QWidget* parent);
QWidget* makeWaitingNotice(int slot, QWidget* parent);

class ClosedNotice final : public QWidget {
    Q_OBJECT

public:
    explicit ClosedNotice(QWidget* parent = nullptr);
    void setMessage(const std::optional<QString>& message); // none: the default text
    // After ssh refused to carry the screen: a button that opens Remote Login in a terminal, where ssh
    // may ask about the host key or a password.
    void setRemoteLoginOffered(bool offered);
    void focusCloseButton();

signals:
    void closeClicked();
    void remoteLoginClicked();

private:
    QLabel* m_message;
    QWidget* m_close;
    QWidget* m_remoteLogin;
};
