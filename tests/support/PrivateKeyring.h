#pragma once
// Tests against the real Secret Service. The test binary runs itself again inside a private D-Bus
// session whose HOME and XDG folders are temporary (set BEFORE the bus starts, so nothing reaches the
// user's own keyring), and the inner run starts gnome-keyring-daemon there, unlocked, stopping it by
// its process id at the end. Both are started with a plain fork (SpawnedProcess), which ThreadSanitizer
// follows, so these tests run under it too. The bus has a configuration of its own that activates no
// services, so no other secret service starts behind the test's back.
#include "support/SpawnedProcess.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace privatekeyring {

inline const char* const insideFlag = "TIDEWELL_PRIVATE_KEYRING";

inline bool inside()
{
    return qEnvironmentVariableIsSet(insideFlag);
}

// Runs the tests matching `filter` of this binary inside the private session; returns its exit code.
inline int rerunInside(const QString& filter, QByteArray* output)
{
    QTemporaryDir home;
    const QString runtime = home.filePath("runtime");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    for (const char* sub : {"data", "cache", "config", "services"})
        QDir().mkpath(home.filePath(sub));
    QFile config(home.filePath("bus.conf"));
    if (!config.open(QIODevice::WriteOnly))
        return -1;
    config.write(
        QStringLiteral(R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=%1</listen>
  <servicedir>%2</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)")
            .arg(runtime, home.filePath("services"))
            .toUtf8());
    config.close();
    const QStringList env {
        QString(insideFlag) + "=1",
        "HOME=" + home.path(),
        "XDG_RUNTIME_DIR=" + runtime,
        "XDG_DATA_HOME=" + home.filePath("data"),
        "XDG_CACHE_HOME=" + home.filePath("cache"),
        "XDG_CONFIG_HOME=" + home.filePath("config"),
        "XDG_DATA_DIRS=" + home.filePath("services"),
    };
    return runSpawned("dbus-run-session",
        {"--config-file=" + config.fileName(), "--", QCoreApplication::applicationFilePath(),
            "--gtest_filter=" + filter},
        env, 120000, output);
}

// gnome-keyring-daemon with an unlocked login collection, on the current session bus.
class Daemon {
public:
    bool start()
    {
        // exec: the daemon itself is the process we stop; the here-document is its unlock password.
        if (!m_log.isValid()
            || !m_process.start("sh",
                {"-c",
                    "exec gnome-keyring-daemon --foreground --unlock --components=secrets "
                    "<<EOF\ntest-keyring\nEOF"},
                {}, logPath()))
            return false;
        QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
        return bus
            && QTest::qWaitFor(
                [&] { return bus->isServiceRegistered("org.freedesktop.secrets").value(); }, 20000);
    }
    QString output() const
    {
        QFile log(logPath());
        return log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()) : QString();
    }

private:
    QString logPath() const { return m_log.filePath("daemon.log"); }

    QTemporaryDir m_log;
    SpawnedProcess m_process; // stopped before m_log goes
};

// The outer half of a keyring test: reruns the tests matching `filter` inside the private session and
// expects the suite `innerSuite` to have passed there, with nothing skipped.
inline void expectInnerRunPasses(const QString& filter, const QString& innerSuite)
{
    if (inside())
        GTEST_SKIP() << "this is the inner run";
    QByteArray output;
    const int rc = rerunInside(filter, &output);
    EXPECT_EQ(rc, 0) << output.toStdString();
    EXPECT_TRUE(output.contains(("[       OK ] " + innerSuite + ".").toUtf8())) << output.toStdString();
    EXPECT_FALSE(output.contains("[  SKIPPED ]")) << output.toStdString();
}

// A fixture for the inner half: one daemon for the whole suite, started only inside the private
// session; outside it every test skips.
class Suite : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!inside())
            return;
        daemon = new Daemon;
        started = daemon->start();
    }
    static void TearDownTestSuite()
    {
        delete daemon;
        daemon = nullptr;
    }
    void SetUp() override
    {
        if (!inside())
            GTEST_SKIP() << "needs the private keyring session";
        ASSERT_TRUE(started) << daemon->output().toStdString();
    }

private:
    static inline Daemon* daemon = nullptr;
    static inline bool started = false;
};

} // namespace privatekeyring
