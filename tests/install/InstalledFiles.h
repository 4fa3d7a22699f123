#pragma once
// What a complete install holds, below its prefix, and a helper to list a folder the same way.
#include <QDir>
#include <QDirIterator>
#include <QStringList>

#include <array>

constexpr std::array iconSizes {16, 22, 24, 32, 48, 64, 128, 256};

inline QStringList expectedInstalledFiles()
{
    QStringList files {
        "bin/tidewell",
        "share/applications/com.cobaltreed.Tidewell.desktop",
        "share/doc/tidewell/changelog.gz",
        "share/doc/tidewell/copyright",
        "share/icons/hicolor/scalable/apps/com.cobaltreed.Tidewell.svg",
        "share/man/man1/tidewell.1.gz",
        "share/metainfo/com.cobaltreed.Tidewell.metainfo.xml",
    };
    for (int size : iconSizes)
        files << QStringLiteral("share/icons/hicolor/%1x%1/apps/com.cobaltreed.Tidewell.png").arg(size);
    files.sort();
    return files;
}

// Every file below `root`, relative to it, sorted.
inline QStringList filesBelow(const QString& root)
{
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(root).relativeFilePath(it.next());
    files.sort();
    return files;
}
