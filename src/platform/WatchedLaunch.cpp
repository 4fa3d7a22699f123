/*
 * Starts one process and turns whichever comes first, its exit, a failed start or the settle
 * timer, into a single outcome. The error file and the timer are children of the process object,
 * and the process is a child of the context, so deleting either parent cleans up everything below
 * it. After the timer has reported, the process stays connected so that its later exit still frees
 * these objects.
 */
#include "platform/WatchedLaunch.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryFile>
#include <QTimer>

#include <memory>
#include <utility>

namespace {

QString lastLine(QIODevice& device)
{
    constexpr qint64 tail = 4096;
    // Only the last 4096 bytes are read, so a launcher that wrote a lot costs little; a longer
    // last line loses its beginning.
    if (device.size() > tail)
        device.seek(device.size() - tail);
    const QList<QByteArray> lines = device.readAll().split('\n');
    // Output usually ends in a newline, which leaves an empty last piece: "a\nb\n" splits into
    // "a", "b" and "", and the walk returns "b".
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        if (const QByteArray line = it->trimmed(); !line.isEmpty())
            return QString::fromLocal8Bit(line);
    }
    return {};
}

} // namespace

void launchAndWatch(QObject* context, const QString& program, const QStringList& arguments,
    std::function<void(OpenOutcome)> done, std::chrono::milliseconds settleTime)
{
    auto* process = new QProcess(context);
    auto* errors = new QTemporaryFile(process);
    process->setProgram(program);
    process->setArguments(arguments);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    if (errors->open())
        process->setStandardErrorFile(errors->fileName());
    else
        process->setStandardErrorFile(QProcess::nullDevice());

    // Reports once; the process object stays until the program ends.
    auto reported = std::make_shared<bool>(false);
    // The lambda is copied into several connections, so the flag is shared; a flag held by value
    // would let each copy report once.
    auto report = [reported, done](OpenOutcome outcome) {
        if (std::exchange(*reported, true))
            return;
        if (done)
            done(std::move(outcome));
    };
    auto finish = [process, report](OpenOutcome outcome) {
        // This runs inside a signal of the process itself, so deletion has to wait for the event
        // loop; disconnecting first keeps further signals from coming back here.
        process->disconnect();
        process->deleteLater();
        report(std::move(outcome));
    };
    auto* settled = new QTimer(process);
    settled->setSingleShot(true);
    QObject::connect(settled, &QTimer::timeout, process, [report] { report({OpenOutcome::Result::opened, {}}); });
    QObject::connect(process, &QProcess::finished, process,
        [process, errors, finish](int code, QProcess::ExitStatus status) {
            if (status == QProcess::NormalExit && code == 0) {
                finish({OpenOutcome::Result::opened, {}});
                return;
            }
            QString reason = lastLine(*errors);
            if (reason.isEmpty())
                reason = status == QProcess::NormalExit
                    ? QCoreApplication::translate("WatchedLaunch", "%1 ended with status %2")
                          .arg(QFileInfo(process->program()).fileName(), QString::number(code))
                    : QCoreApplication::translate("WatchedLaunch", "%1 crashed")
                          .arg(QFileInfo(process->program()).fileName());
            finish({OpenOutcome::Result::failed, reason});
        });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, finish](QProcess::ProcessError error) {
        // A program that never started emits no finished signal. Other errors, such as a crash,
        // are left to the finished handler.
        if (error == QProcess::FailedToStart)
            finish({OpenOutcome::Result::failed, process->errorString()});
    });
    process->start();
    settled->start(settleTime);
}
