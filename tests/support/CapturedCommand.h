#pragma once
// Runs a command to completion and keeps what it wrote, stdout and stderr apart, for tests that read a
// tool's verdict (validators, packaging tools, scripts).
#include <QProcess>
#include <QString>
#include <QStringList>

struct CapturedCommand {
    int code = -1; // the exit code; -1 when it could not start, crashed or ran past the time limit
    bool timedOut = false; // it ran past the time limit and was killed
    QString out;
    QString err;
    QString all() const { return out + err; }
};

// `env` entries ("NAME=value") are added to the current environment, or make up the whole environment
// with `replaceEnvironment`.
inline CapturedCommand runCaptured(const QString& program, const QStringList& args,
    const QStringList& env = {}, int timeoutMs = 120000, bool replaceEnvironment = false)
{
    QProcess process;
    QProcessEnvironment environment
        = replaceEnvironment ? QProcessEnvironment() : QProcessEnvironment::systemEnvironment();
    for (const QString& entry : env)
        environment.insert(entry.section('=', 0, 0), entry.section('=', 1));
    process.setProcessEnvironment(environment);
    process.start(program, args);
    CapturedCommand result;
    if (!process.waitForStarted(10000))
        return result;
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(3000);
        result.timedOut = true;
    } else if (process.exitStatus() == QProcess::NormalExit) {
        result.code = process.exitCode();
    }
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}
