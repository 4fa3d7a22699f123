#pragma once
// The notices that float over the picture while the session is not live: "Connecting…", the
// waiting notice for a missing monitor, the notice for a server that stopped answering, and the
// closed message with its Reconnect and Close buttons.
#include <QWidget>

#include <optional>

class QLabel;

QWidget* makeConnectingNotice(QWidget* parent);
QWidget* makeWaitingNotice(int slot, QWidget* parent);
QWidget* makeStalledNotice(QWidget* parent);

class ClosedNotice final : public QWidget {
    Q_OBJECT

public:
    explicit ClosedNotice(QWidget* parent = nullptr);
    void setMessage(const std::optional<QString>& message); // none: the default text
    // After ssh refused to carry the screen: a button that opens Remote Login in a terminal, where ssh
    // may ask about the host key or a password.
    void setRemoteLoginOffered(bool offered);
    void focusReconnectButton();

signals:
    void reconnectClicked();
    void closeClicked();
    void remoteLoginClicked();

private:
    QLabel* m_message;
    QWidget* m_reconnect;
    QWidget* m_remoteLogin;
};
