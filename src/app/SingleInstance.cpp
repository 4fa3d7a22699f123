#include "app/SingleInstance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <algorithm>

#include <unistd.h>

namespace {
// "show", then optionally a space and the activation token the desktop gave the later copy, then "\n".
const QByteArray showRequest = "show";
constexpr qsizetype longestRequest = 600;
constexpr qsizetype longestToken = 512;
constexpr int answerTimeoutMs = 2000;

// Tokens are opaque printable text; anything else is not passed on.
bool plausibleToken(const QByteArray& token)
{
    return token.size() <= longestToken
        && std::all_of(token.begin(), token.end(), [](char c) { return c > ' ' && c < 127; });
}
} // namespace

SingleInstance::SingleInstance(const QString& path, QObject* parent)
    : QObject(parent)
    , m_path(path)
    , m_lock(path + ".lock")
{ }

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultPath()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty())
        return runtime + "/com.cobaltreed.Tidewell";
    return QDir::tempPath() + "/com.cobaltreed.Tidewell-" + QString::number(::getuid());
}

bool SingleInstance::claim()
{
    // A lock left by a copy that died is taken over (QLockFile checks whether its process still runs).
    if (!m_lock.tryLock(0))
        return false;
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(m_path); // a socket file left by a copy that died
    if (!m_server->listen(m_path))
        qWarning(
            "Tidewell: cannot listen on %s: %s", qPrintable(m_path), qPrintable(m_server->errorString()));
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::readRequest);
    return true;
}

bool SingleInstance::askRunningToShow(const QString& activationToken)
{
    QLocalSocket socket;
    socket.connectToServer(m_path);
    if (!socket.waitForConnected(answerTimeoutMs))
        return false;
    const QByteArray token = activationToken.toUtf8();
    socket.write(showRequest + (token.isEmpty() || !plausibleToken(token) ? QByteArray() : ' ' + token) + '\n');
    const bool sent = socket.waitForBytesWritten(answerTimeoutMs);
    socket.disconnectFromServer();
    return sent;
}

void SingleInstance::readRequest()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // Only the one request is understood; anything else is dropped.
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > longestRequest)
                    socket->disconnectFromServer();
                return;
            }
            const QByteArray line = socket->readLine(longestRequest + 1).chopped(1);
            if (line == showRequest)
                emit showRequested({});
            else if (line.startsWith(showRequest + ' ') && plausibleToken(line.mid(showRequest.size() + 1)))
                emit showRequested(QString::fromLatin1(line.mid(showRequest.size() + 1)));
            socket->disconnectFromServer();
        });
    }
}
