// Finding the desktop's sharing settings from the session's desktop name and PATH, and starting them.
#include "platform/DesktopSharingSettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Points PATH at an empty temporary folder, so the lookup can find only a program the test puts
// there. The tests then vary the desktop name and whether that program exists, and compare the
// command found. One test also runs the opener and reads back the arguments the fake program
// recorded.
class DesktopSharingSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_savedDesktop = qgetenv("XDG_CURRENT_DESKTOP");
        m_savedPath = qgetenv("PATH");
        // Both variables are saved before this check because TearDown runs even when SetUp fails,
        // and would otherwise write back empty values.
        ASSERT_TRUE(m_bin.isValid());
        qputenv("PATH", m_bin.path().toUtf8());
    }
    void TearDown() override
    {
        qputenv("XDG_CURRENT_DESKTOP", m_savedDesktop);
        qputenv("PATH", m_savedPath);
    }

    // A stand-in gnome-control-center that writes its arguments to a file.
    QString installRecorder()
    {
        const QString program = m_bin.filePath("gnome-control-center");
        QFile script(program);
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        // "$*" joins the arguments with spaces and printf adds no newline, so a single argument
        // "sharing" leaves exactly those seven bytes.
        script.write("#!/bin/sh\nprintf '%s' \"$*\" > '" + record().toUtf8() + "'\n");
        script.close();
        // Without the execute bit, a PATH search would pass the file over.
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return program;
    }
    QString record() const { return m_bin.filePath("arguments"); }

    QTemporaryDir m_bin;
    QByteArray m_savedDesktop;
    QByteArray m_savedPath;
};

TEST_F(DesktopSharingSettingsTest, aGnomeSessionOpensItsSharingPanel)
{
    const QString program = installRecorder();
    for (const char* desktop : {"GNOME", "ubuntu:GNOME", "Unity"}) {
        SCOPED_TRACE(desktop);
        qputenv("XDG_CURRENT_DESKTOP", desktop);
        const std::optional<SettingsCommand> command = desktopSharingSettings();
        ASSERT_TRUE(command.has_value());
        EXPECT_EQ(command->program, program);
        EXPECT_EQ(command->arguments, QStringList {"sharing"});
    }

    // Any record found later must come from the open() call below.
    QFile::remove(record());
    const std::function<void()> open = sharingSettingsOpener();
    ASSERT_TRUE(open);
    open();
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(record()); }, 10000));
    QFile result(record());
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    EXPECT_EQ(result.readAll(), "sharing");
}

TEST_F(DesktopSharingSettingsTest, otherDesktopsOrAMissingProgramHaveNone)
{
    // This check must come before installRecorder(): here only the program is missing, while in
    // the loop only the desktop name is wrong.
    qputenv("XDG_CURRENT_DESKTOP", "GNOME");
    EXPECT_EQ(desktopSharingSettings().has_value(), false) << "no gnome-control-center on PATH";
    installRecorder();
    for (const char* desktop : {"KDE", "XFCE", ""}) {
        qputenv("XDG_CURRENT_DESKTOP", desktop);
        EXPECT_FALSE(desktopSharingSettings().has_value()) << desktop;
        EXPECT_FALSE(sharingSettingsOpener()) << desktop;
    }
}

} // namespace
