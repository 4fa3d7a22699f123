#pragma once
// A private X server (Xvfb) for tests that need a real display: it picks a free display number itself
// (-displayfd), listens on no TCP port, and is stopped by its process id when the object goes away.
#include "support/TestProcess.h"

#include <QString>

class XvfbDisplay {
public:
    // Starts Xvfb with one screen of the given size; check ok() afterwards.
    explicit XvfbDisplay(const QString& screenSize = "1280x800x24");
    bool ok() const { return !m_display.isEmpty(); }
    QString display() const { return m_display; } // e.g. ":57"
    QString error() const { return m_error; }

private:
    TestProcess m_process;
    QString m_display;
    QString m_error;
};
