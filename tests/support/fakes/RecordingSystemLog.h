/*
 * Appends each info() call to a vector under a mutex and hands out copies, so a test can walk the
 * entries while other threads go on writing.
 */
#pragma once
// A system log that keeps its entries, for tests; safe to write from any thread.
#include "platform/SystemLog.h"

#include <QStringList>

#include <mutex>

class RecordingSystemLog final : public SystemLog {
public:
    struct Entry {
        QString subsystem;
        QString category;
        QString message;
    };

    void info(const QString& subsystem, const QString& category, const QString& message) override
    {
        std::lock_guard lock(m_mutex);
        m_entries.push_back({subsystem, category, message});
    }

    std::vector<Entry> entries() const
    {
        std::lock_guard lock(m_mutex);
        return m_entries;
    }
    QStringList messages() const
    {
        QStringList out;
        // entries() locks and copies by itself; holding m_mutex here as well would deadlock, since
        // std::mutex is not recursive.
        for (const Entry& entry : entries())
            out << entry.message;
        return out;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<Entry> m_entries;
};
