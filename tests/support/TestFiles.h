#pragma once
// Writing the files a test sets up (desktop entries, scripts, lists), creating their folders first.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

// Replaces whatever is at `path`; `executable` adds the owner's execute bit (for stand-in scripts).
inline void writeFile(const QString& path, const QByteArray& text, bool executable = false)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    file.close();
    if (executable)
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}
