/*
 * Finds Xvfb and has startOnFreeDisplay() launch it through a callback that receives the
 * descriptor for -displayfd; without the binary the display name stays empty and ok() is false.
 */
#include "support/XvfbDisplay.h"

#include "support/DisplayFd.h"

#include <QStandardPaths>

XvfbDisplay::XvfbDisplay(const QString& screenSize)
{
    const QString xvfb = QStandardPaths::findExecutable("Xvfb");
    if (xvfb.isEmpty()) {
        m_error = "Xvfb is not installed";
        return;
    }
    m_display = startOnFreeDisplay(
        "Xvfb",
        [&](const QString& fd) {
            return m_process.start(
                xvfb, {"-displayfd", fd, "-screen", "0", screenSize, "-nolisten", "tcp", "-noreset"});
        },
        [&] { return m_process.output(); }, m_error);
}
