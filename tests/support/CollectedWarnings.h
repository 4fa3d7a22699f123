#pragma once
// Collects the Qt warnings logged from any thread while one lives (one at a time), for tests that check
// what the program said.
#include <QStringList>

#include <mutex>

class CollectedWarnings {
public:
    CollectedWarnings()
    {
        std::lock_guard lock(mutex());
        list().clear();
        qInstallMessageHandler(collect);
    }
    ~CollectedWarnings() { qInstallMessageHandler(nullptr); }
    CollectedWarnings(const CollectedWarnings&) = delete;
    CollectedWarnings& operator=(const CollectedWarnings&) = delete;

    QStringList all() const
    {
        std::lock_guard lock(mutex());
        return list();
    }

private:
    static std::mutex& mutex()
    {
        static std::mutex m;
        return m;
    }
    static QStringList& list()
    {
        static QStringList l;
        return l;
    }
    static void collect(QtMsgType type, const QMessageLogContext&, const QString& message)
    {
        if (type != QtWarningMsg)
            return;
        std::lock_guard lock(mutex());
        list() << message;
    }
};
