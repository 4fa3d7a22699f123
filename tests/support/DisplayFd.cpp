/*
 * Passes a server the write end of a pipe and blocks until a display number or end of file
 * arrives.
 */
#include "support/DisplayFd.h"

#include <unistd.h>

QString startOnFreeDisplay(const QString& name, const std::function<bool(const QString& fd)>& start,
    const std::function<QString()>& output, QString& error)
{
    int fds[2];
    if (::pipe(fds) != 0) {
        error = "pipe failed";
        return {};
    }
    // The parent's write end is closed right after the start; left open, it would keep read()
    // waiting if the server died silently.
    const bool started = start(QString::number(fds[1]));
    ::close(fds[1]);
    if (!started) {
        ::close(fds[0]);
        error = name + " did not start";
        return {};
    }
    QByteArray number;
    char c;
    while (::read(fds[0], &c, 1) == 1 && c != '\n')
        number.append(c);
    ::close(fds[0]);
    if (number.isEmpty()) {
        error = name + " reported no display: " + output();
        return {};
    }
    return ":" + QString::fromLatin1(number);
}
