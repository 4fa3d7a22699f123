/*
 * Writes each entry as UTF-8 to the journal or to stderr.
 */
#include "platform/JournalLog.h"

#define SD_JOURNAL_SUPPRESS_LOCATION
#include <cstdio>
#include <systemd/sd-journal.h>
#include <unistd.h>

namespace {

bool journalAvailable()
{
    // Checked on the first call and kept for the life of the process, so a socket that appears
    // later is not noticed.
    static const bool available = ::access("/run/systemd/journal/socket", F_OK) == 0;
    return available;
}

} // namespace

void JournalLog::info(const QString& subsystem, const QString& category, const QString& message)
{
    const QByteArray s = subsystem.toUtf8();
    const QByteArray c = category.toUtf8();
    const QByteArray m = message.toUtf8();
    if (journalAvailable()) {
        // Texts go in through "%s", so a percent sign in a message stays text; the null ends the
        // argument list.
        sd_journal_send("MESSAGE=%s", m.constData(), "PRIORITY=6", "SYSLOG_IDENTIFIER=tidewell",
            "TIDEWELL_SUBSYSTEM=%s", s.constData(), "TIDEWELL_CATEGORY=%s", c.constData(), nullptr);
        return;
    }
    std::fprintf(stderr, "tidewell[%s:%s] %s\n", s.constData(), c.constData(), m.constData());
}
