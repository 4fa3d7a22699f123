#pragma once
// The system log: one info-level entry with a subsystem and a category. Thread-safe.
#include <QString>

class SystemLog {
public:
    virtual ~SystemLog() = default;
    virtual void info(const QString& subsystem, const QString& category, const QString& message) = 0;
};
