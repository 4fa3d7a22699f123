#include "support/XvfbDisplay.h"

#include <QStandardPaths>
#include <QThread>
#include <unistd.h>

XvfbDisplay::XvfbDisplay(const QString& screenSize)
{
    const QString xvfb = QStandardPaths::findExecutable("Xvfb");
    if (xvfb.isEmpty()) {
        m_error = "Xvfb is not installed";
        return;
    }
    int fds[2];
    if (::pipe(fds) != 0) {
        m_error = "pipe failed";
        return;
    }
    // The write end is inherited by Xvfb (QProcess keeps inheritable descriptors open).
    const bool started = m_process.start(xvfb, {"-displayfd", QString::number(fds[1]), "-screen", "0",
                                                 screenSize, "-nolisten", "tcp", "-noreset"});
    ::close(fds[1]);
    if (!started) {
        ::close(fds[0]);
        m_error = "Xvfb did not start";
        return;
    }
    QByteArray number;
    char c;
    while (::read(fds[0], &c, 1) == 1 && c != '\n')
        number.append(c);
    ::close(fds[0]);
    if (number.isEmpty()) {
        m_error = "Xvfb reported no display: " + m_process.output();
        return;
    }
    m_display = ":" + QString::fromLatin1(number);
}
