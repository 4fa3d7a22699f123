#pragma once
// A list file in a fresh temporary folder, removed with the object, and store options pointing at it,
// for tests that run a real MacStore on a real file.
#include "store/MacStore.h"

#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

class TemporaryListFile {
public:
    QString folder() const { return m_dir.path(); }
    QString path() const { return m_dir.filePath(QStringLiteral("macs.json")); }
    QString backupPath() const { return path() + QStringLiteral(".bak"); }

    // Options for a store on this file; the save delay is short unless a test needs room to act.
    MacStoreOptions options(std::chrono::milliseconds saveDelay = std::chrono::milliseconds(20)) const
    {
        MacStoreOptions options;
        options.listFile = path();
        options.saveDelay = saveDelay;
        return options;
    }

    static QByteArray read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(bytes);
    }
    QByteArray read() const { return read(path()); }
    void write(const QByteArray& bytes) const { write(path(), bytes); }
    bool exists() const { return QFile::exists(path()); }

    // Every save replaces the file by a new one (write to a temporary, rename), so a new inode
    // number means a new write. 0 when there is no file.
    ino_t inode() const
    {
        struct stat info { };
        return ::stat(QFile::encodeName(path()).constData(), &info) == 0 ? info.st_ino : 0;
    }

private:
    QTemporaryDir m_dir;
};
