// The program's options, on the built binary: --help and --version print and end at once, before any
// display or the running copy is touched; an unknown option or any other argument is an error with
// status 2; with no display to open the program says so and ends with status 1. All in the user's
// language.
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

// What one run of the program left behind. A status of -1 means it did not exit normally, a value
// no normal exit on Linux can report.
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
        // XDG_RUNTIME_DIR is meant to be open to its owner alone; Qt can warn on stderr about
        // other permissions, which would upset the tests that compare stderr exactly.
        QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Lies in the directory that run() hands to the program as XDG_RUNTIME_DIR, so a start
        // that looks there for a running copy meets this one and not the user's own.
        m_running = std::make_unique<SingleInstance>(m_runtime.filePath("com.cobaltreed.Tidewell"));
        ASSERT_TRUE(m_running->claim());
    }

    // No display at all (and xcb asked for): a program that started its GUI would fail.
    Finished run(const QStringList& arguments, const QString& lang = QStringLiteral("en_US.UTF-8"))
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        // These take precedence over LANG; one left over from the tester's session would decide
        // the language instead of `lang`.
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"})
            env.remove(name);
        env.insert("LANG", lang);
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("XDG_RUNTIME_DIR", m_runtime.path());
        process.setProcessEnvironment(env);
        // Found relative to the test binary, so both have to stay at these places in the build
        // tree.
        process.start(QCoreApplication::applicationDirPath() + "/../../src/app/tidewell", arguments);
        EXPECT_TRUE(process.waitForFinished(20000));
        // After a crash exitCode() means nothing, so -1 stands in and fails every status check
        // here.
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
    }

    // Declared before m_running and so destroyed after it: the lock and socket are let go while
    // their directory still exists.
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
        // Anchored at both ends, so the version line has to be the whole output: "Tidewell 1.2"
        // and "Tidewell 1.2.3" match, a lone "Tidewell 1" does not.
        EXPECT_TRUE(QRegularExpression("^Tidewell \\d+\\.\\d+(\\.\\d+)?\n$").match(version.out).hasMatch())
            << version.out.toStdString();
    }
    // The running copy lives in this process and run() does not turn its event loop. Without this
    // a request could still be waiting unseen and the count would be 0 regardless.
    QCoreApplication::processEvents();
    EXPECT_EQ(asked.count(), 0);
}

TEST_F(CommandLineTest, anUnknownOptionOrAnyOtherArgumentIsAnErrorWithStatus2)
{
    // In turn: an unknown long and short option, a value given to an option that takes none, a
    // bare argument, an argument after a valid option, and one after "--", which ends the options
    // and makes "x" an argument.
    for (const QStringList& arguments : {QStringList {"--frobnicate"}, QStringList {"-x"}, QStringList {"--autostart=yes"},
             QStringList {"mini.local"}, QStringList {"--autostart", "vnc://mini.local"}, QStringList {"--", "x"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const Finished result = run(arguments);
        EXPECT_EQ(result.status, 2);
        EXPECT_TRUE(result.out.isEmpty());
        EXPECT_TRUE(result.err.contains("--help")) << result.err.toStdString();
    }
}

TEST_F(CommandLineTest, anArgumentIsNamedInTheError)
{
    const Finished result = run({"mini.local"});
    EXPECT_TRUE(result.err.contains(QString::fromUtf8("Unexpected argument “mini.local”."))) << result.err.toStdString();
}

TEST_F(CommandLineTest, withoutADisplayItSaysSoAndEndsWithStatus1)
{
    QSignalSpy asked(m_running.get(), &SingleInstance::showRequested);
    // Both command lines are valid, so they get past the parsing errors of status 2 and as far as
    // the display.
    for (const QStringList& arguments : {QStringList {}, QStringList {"--autostart"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const Finished result = run(arguments);
        EXPECT_EQ(result.status, 1) << result.err.toStdString(); // not killed by abort()
        // Compared whole, so an extra line on stderr, such as a message from Qt's platform plugin,
        // fails the test too.
        EXPECT_EQ(result.err, "tidewell: cannot open the display\n");
        EXPECT_TRUE(result.out.isEmpty());
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(asked.count(), 0);
}

// Only the texts follow the language; the statuses are the same 0, 2 and 1 as in English. run()
// decodes both outputs as UTF-8, so the umlauts and quotation marks match only if the program
// writes them that way.
TEST_F(CommandLineTest, helpErrorsAndTheDisplayAreSaidInGerman)
{
    const QString german = QStringLiteral("de_DE.UTF-8");
    const Finished help = run({"--help"}, german);
    EXPECT_EQ(help.status, 0);
    for (const char* text : {"Aufruf:", "Optionen:", "Zeigt diese Hilfe an.", "Zeigt Versionsinformation an.",
             "Beim Anmelden gestartet"})
        EXPECT_TRUE(help.out.contains(QString::fromUtf8(text))) << text << "\n" << help.out.toStdString();

    const Finished unknown = run({"--frobnicate"}, german);
    EXPECT_EQ(unknown.status, 2);
    EXPECT_TRUE(unknown.err.contains(QString::fromUtf8("Siehe „tidewell --help“."))) << unknown.err.toStdString();
    // The quotation marks belong to the translation: „mini.local“ here, “mini.local” in the
    // English message.
    const Finished argument = run({"mini.local"}, german);
    EXPECT_EQ(argument.status, 2);
    EXPECT_TRUE(argument.err.contains(QString::fromUtf8("Unerwartetes Argument „mini.local“.")))
        << argument.err.toStdString();

    const Finished noDisplay = run({}, german);
    EXPECT_EQ(noDisplay.status, 1);
    EXPECT_EQ(noDisplay.err, QString::fromUtf8("tidewell: Die Anzeige kann nicht geöffnet werden\n"));
}
