#pragma once
// Tells when the list file may have changed on disk. It watches the folder as well as the file: editors
// and sync clients replace the file by renaming a new one over it, which a watch on the old file alone
// never sees again. A burst of events (a write in several parts, a rename after a write) is told once,
// a short while after the last one; what changed, if anything, is for the listener to find out.
#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>

class ListFileWatcher : public QObject {
    Q_OBJECT
public:
    ListFileWatcher(const QString& path, std::chrono::milliseconds settleTime, QObject* parent = nullptr);

signals:
    void mayHaveChanged();

private:
    void noticeEvent();
    void watchFile(); // again after each event: a replaced file is a new one

    QString m_path;
    QFileSystemWatcher m_watcher;
    QTimer m_settle;
};
