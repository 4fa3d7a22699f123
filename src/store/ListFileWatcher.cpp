/*
 * Folder and file events both reach noticeEvent, which renews the file watch and restarts a
 * single-shot timer whose timeout is forwarded as mayHaveChanged.
 */
#include "store/ListFileWatcher.h"

#include <QFileInfo>

ListFileWatcher::ListFileWatcher(const QString& path, std::chrono::milliseconds settleTime, QObject* parent)
    : QObject(parent)
    , m_path(path)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(settleTime);
    connect(&m_settle, &QTimer::timeout, this, &ListFileWatcher::mayHaveChanged);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &ListFileWatcher::noticeEvent);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &ListFileWatcher::noticeEvent);
    if (const QString folder = QFileInfo(path).absolutePath(); QFileInfo(folder).isDir())
        m_watcher.addPath(folder);
    watchFile();
}

void ListFileWatcher::noticeEvent()
{
    watchFile();
    // Starting a running timer begins its interval anew, so the signal waits until settleTime has
    // passed without an event.
    m_settle.start();
}

void ListFileWatcher::watchFile()
{
    // QFileSystemWatcher drops a file that was removed or renamed, so the path is added again once
    // a file exists there.
    if (QFileInfo(m_path).isFile() && !m_watcher.files().contains(m_path))
        m_watcher.addPath(m_path);
}
