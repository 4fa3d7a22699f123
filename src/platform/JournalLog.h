#pragma once
// SystemLog into the systemd journal: PRIORITY=6 (info), SYSLOG_IDENTIFIER=tidewell and the subsystem
// and category as TIDEWELL_SUBSYSTEM and TIDEWELL_CATEGORY. Without a journal socket (containers, CI)
// the entry goes to stderr instead, since the journal call would drop it silently there.
#include "platform/SystemLog.h"

class JournalLog final : public SystemLog {
public:
    void info(const QString& subsystem, const QString& category, const QString& message) override;
};
