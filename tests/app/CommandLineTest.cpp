// The program's options, on the built binary: --help and --version print and end at once, before any
// display or the running copy is touched; an unknown option is an error with status 2.
#include "app/SingleInstance.h"

#include "support/QtPrinters.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocalServer>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct Finished {
    int status = -1;
    QString out;
    QString err;
};

class CommandLineTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A running copy to be left alone: its lock is held and its socket listens.
        QDir().mkpath(m_runtime.path());
        QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_running = std::make_unique<SingleInstance>(m_runtime.filePath("com.cobaltreed.Tidewell"));
        ASSERT_TRUE(m_running->claim());
    }

    // No display at all (and xcb asked for): a program that started its GUI would fail.
    Finished run(const QStringList& arguments)
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("XDG_RUNTIME_DIR", m_runtime.path());
        process.setProcessEnvironment(env);
        process.start(QCoreApplication::applicationDirPath() + "/../../src/app/tidewell", arguments);
        EXPECT_TRUE(process.waitForFinished(20000));
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
    }

    QTemporaryDir m_runtime;
    std::unique_ptr<SingleInstance> m_running;
};

} // namespace

TEST_F(CommandLineTest, helpAndVersionPrintAndEndWithoutTouchingTheRunningCopy)
{
    QSignalSpy asked(m_running.get(), &SingleInstance::showRequested);
    const Finished help = run({"--help"});
    EXPECT_EQ(help.status, 0) << help.err.toStdString();
    EXPECT_TRUE(help.out.contains("--autostart")) << help.out.toStdString();
    EXPECT_TRUE(help.out.contains("--version")) << help.out.toStdString();
    for (const char* option : {"--version", "-v"}) {
        SCOPED_TRACE(option);
        const Finished version = run({option});
        EXPECT_EQ(version.status, 0) << version.err.toStdString();
        EXPECT_TRUE(QRegularExpression("^Tidewell \\d+\\.\\d+(\\.\\d+)?\n$").match(version.out).hasMatch())
            << version.out.toStdString();
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(asked.count(), 0);
}

TEST_F(CommandLineTest, anUnknownOptionIsAnErrorWithStatus2)
{
    for (const QStringList& arguments : {QStringList {"--frobnicate"}, QStringList {"-x"}, QStringList {"--autostart=yes"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const Finished result = run(arguments);
        EXPECT_EQ(result.status, 2);
        EXPECT_TRUE(result.out.isEmpty());
        EXPECT_TRUE(result.err.contains("--help")) << result.err.toStdString();
    }
}
