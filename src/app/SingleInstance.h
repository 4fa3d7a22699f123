#pragma once
// Keeps the program to one running copy per user. The first copy holds a lock file and listens on a
// local socket beside it (both private to the user); a later copy finds the lock taken, asks the first
// one to show itself and ends. Plain Unix sockets: the program needs no network library for this.
#include <QLockFile>
#include <QObject>
#include <QString>

class QSocketNotifier;

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // `path` names the socket; the lock file is `path` + ".lock".
    explicit SingleInstance(const QString& path, QObject* parent = nullptr);
    ~SingleInstance() override;

    // $XDG_RUNTIME_DIR/com.cobaltreed.Tidewell, or a per-user name in the temporary folder.
    static QString defaultPath();

    // True when this is the only copy; it then listens for later ones.
    bool claim();
    // Asks the copy that holds the lock to show itself, handing on the activation token the desktop
    // gave this start (Wayland compositors raise a window only with one). False when it did not answer.
    bool askRunningToShow(const QString& activationToken = {});

signals:
    // A later copy was started; `activationToken` is its token, or empty.
    void showRequested(const QString& activationToken);

private:
    bool listen();
    void acceptRequests();
    // Reads what has come on one asker's socket; true once the request is whole, too long or the
    // asker left, and the socket is done with.
    bool readRequest(int fd, QByteArray& pending);

    QString m_path;
    QLockFile m_lock;
    int m_listener = -1;
    QSocketNotifier* m_incoming = nullptr;
};
