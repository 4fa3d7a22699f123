/*
 * Lets the first copy hear from later ones over a Unix socket guarded by a lock file. claim()
 * takes the lock before listen() replaces the socket file, so only the lock holder removes a
 * leftover one. The event loop then drives acceptRequests(), which gives each caller a notifier
 * and a buffer, and readRequest(), which gathers bytes up to a newline and emits showRequested. A
 * copy whose claim() fails calls askRunningToShow(), which blocks and needs no event loop.
 */
#include "app/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
// "show", then optionally a space and the activation token the desktop gave the later copy, then "\n".
const QByteArray showRequest = "show";
// The longest valid request is 4 + 1 + 512 + 1 = 518 bytes, so it fits, while a caller that sends
// no newline is cut off.
constexpr qsizetype longestRequest = 600;
constexpr qsizetype longestToken = 512;
constexpr int answerTimeoutSeconds = 2;

// Tokens are opaque printable text; anything else is not passed on.
bool plausibleToken(const QByteArray& token)
{
    // Non-ASCII bytes fail whether char is signed (negative) or not (above 127). An empty token
    // passes, so askRunningToShow() tests for that itself.
    return token.size() <= longestToken
        && std::all_of(token.begin(), token.end(), [](char c) { return c > ' ' && c < 127; });
}

// False when the path does not fit a socket address.
bool socketAddress(const QString& path, sockaddr_un* address)
{
    const QByteArray name = QFile::encodeName(path);
    *address = {};
    address->sun_family = AF_UNIX;
    // One byte stays free for the terminating zero left by the clearing above: unlink() and
    // chmod() read sun_path as a C string.
    if (name.size() >= qsizetype(sizeof address->sun_path))
        return false;
    std::memcpy(address->sun_path, name.constData(), name.size());
    return true;
}
} // namespace

SingleInstance::SingleInstance(const QString& path, QObject* parent)
    : QObject(parent)
    , m_path(path)
    , m_lock(path + ".lock")
{ }

SingleInstance::~SingleInstance()
{
    // Without a listener this may be a later copy, and the socket file the running one's, so the
    // file stays.
    if (m_listener < 0)
        return;
    delete m_incoming; // before its socket goes
    ::close(m_listener);
    ::unlink(QFile::encodeName(m_path).constData());
}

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
    // Failing to listen is only logged: the lock alone makes this the only copy, though later ones
    // cannot reach it.
    if (!listen())
        qWarning("Tidewell: cannot listen on %s: %s", qPrintable(m_path), std::strerror(errno));
    return true;
}

bool SingleInstance::listen()
{
    sockaddr_un address;
    if (!socketAddress(m_path, &address)) {
        errno = ENAMETOOLONG;
        return false;
    }
    m_listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (m_listener < 0)
        return false;
    ::unlink(address.sun_path); // a socket file left by a copy that died
    // Only this user may ask: the file is made private before anyone can connect.
    if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::chmod(address.sun_path, S_IRUSR | S_IWUSR) != 0 || ::listen(m_listener, 8) != 0) {
        ::close(m_listener);
        m_listener = -1;
        return false;
    }
    m_incoming = new QSocketNotifier(m_listener, QSocketNotifier::Read, this);
    connect(m_incoming, &QSocketNotifier::activated, this, &SingleInstance::acceptRequests);
    return true;
}

void SingleInstance::acceptRequests()
{
    for (int fd; (fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK)) >= 0;) {
        auto* readable = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        auto pending = std::make_shared<QByteArray>();
        // The descriptor lives as long as its notifier, so it is closed both after a request and
        // when this object deletes its children.
        connect(readable, &QObject::destroyed, [fd] { ::close(fd); });
        connect(readable, &QSocketNotifier::activated, this, [this, readable, fd, pending] {
            if (readRequest(fd, *pending)) {
                // Deletion waits for the event loop; until then the finished socket must not
                // trigger another read.
                readable->setEnabled(false);
                readable->deleteLater();
            }
        });
    }
}

bool SingleInstance::readRequest(int fd, QByteArray& pending)
{
    char chunk[256];
    // One read per activation is enough, as the notifier fires again while bytes remain: 518 bytes
    // take at least three reads.
    const ssize_t got = ::recv(fd, chunk, sizeof chunk, 0);
    if (got < 0 && (errno == EAGAIN || errno == EINTR))
        return false;
    if (got <= 0)
        return true;
    pending.append(chunk, got);
    const qsizetype end = pending.indexOf('\n');
    if (end < 0)
        return pending.size() > longestRequest;
    // Only the one request is understood; anything else is dropped.
    const QByteArray line = pending.left(end);
    if (line == showRequest)
        emit showRequested({});
    else if (line.startsWith(showRequest + ' ') && plausibleToken(line.mid(showRequest.size() + 1)))
        emit showRequested(QString::fromLatin1(line.mid(showRequest.size() + 1)));
    return true;
}

bool SingleInstance::askRunningToShow(const QString& activationToken)
{
    sockaddr_un address;
    if (!socketAddress(m_path, &address))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const timeval timeout {answerTimeoutSeconds, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    const QByteArray token = activationToken.toUtf8();
    const QByteArray request
        = showRequest + (token.isEmpty() || !plausibleToken(token) ? QByteArray() : ' ' + token) + '\n';
    bool sent = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    for (qsizetype done = 0; sent && done < request.size();) {
        // A partial send continues from `done`. MSG_NOSIGNAL turns a vanished reader into an error
        // instead of a SIGPIPE that would end the process.
        const ssize_t wrote = ::send(fd, request.constData() + done, size_t(request.size() - done), MSG_NOSIGNAL);
        if (wrote < 0 && errno == EINTR)
            continue;
        sent = wrote > 0;
        done += std::max<ssize_t>(wrote, 0);
    }
    ::close(fd);
    // True means the whole request was handed to the socket; no reply is read.
    return sent;
}
