/*
 * Routes a URL to a program in up to two stages. open() turns away oversized URLs, then for
 * schemes with a fallback runs an xdg-mime query whose end picks openWithHandler() or
 * openWithoutHandler(); other schemes go straight to the handler path. Outcomes reach the caller
 * through report() or from launchAndWatch(). The query and the queued reports are tied to this
 * object, so those still pending when it is destroyed never call `done`.
 */
#include "platform/DesktopUrlOpener.h"

#include "platform/SshCommand.h"
#include "platform/TerminalCommand.h"
#include "platform/WatchedLaunch.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

namespace {

// QUrl keeps schemes in lower case, so an exact comparison is enough. A scheme added here also
// needs a branch in openWithoutHandler(), or it ends there as noHandler.
bool hasSchemeFallback(const QString& scheme)
{
    return scheme == QLatin1String("vnc") || scheme == QLatin1String("ssh") || scheme == QLatin1String("smb");
}

} // namespace

DesktopUrlOpener::DesktopUrlOpener(QObject* parent)
    : QObject(parent)
{ }

// Queues the outcome for the event loop, so a caller is not called back from inside open() when
// the answer is known at once, as for a URL that is too long.
void DesktopUrlOpener::report(Done done, OpenOutcome outcome)
{
    QTimer::singleShot(0, this, [done = std::move(done), outcome = std::move(outcome)] {
        if (done)
            done(outcome);
    });
}

void DesktopUrlOpener::open(const QUrl& url, Done done)
{
    // Measured in the encoded form, since that is what goes on the command line: a space counts as
    // the three bytes of "%20".
    if (url.toString(QUrl::FullyEncoded).toUtf8().size() > maxUrlBytes) {
        report(std::move(done), {OpenOutcome::Result::tooLong, {}});
        return;
    }
    const QString scheme = url.scheme();
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    // Without xdg-mime there is no way to ask for a handler first, so the URL takes the ordinary
    // path.
    if (!hasSchemeFallback(scheme) || xdgMime.isEmpty()) {
        openWithHandler(url, std::move(done));
        return;
    }
    // xdg-mime is a shell script that reads several files: ask it in the background.
    auto* query = new QProcess(this);
    query->setProgram(xdgMime);
    query->setArguments(
        {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/") + scheme});
    query->setStandardErrorFile(QProcess::nullDevice());
    connect(query, &QProcess::finished, this, [this, query, url, done] {
        // xdg-mime prints the handler's desktop file name, and may exit with 0 having printed
        // nothing, so blank output counts as no handler.
        const bool hasHandler = query->exitStatus() == QProcess::NormalExit && query->exitCode() == 0
            && !query->readAllStandardOutput().trimmed().isEmpty();
        // Deleted later because the process is still emitting the signal being handled.
        query->deleteLater();
        if (hasHandler)
            openWithHandler(url, done);
        else
            openWithoutHandler(url, done);
    });
    connect(query, &QProcess::errorOccurred, this, [this, query, url, done](QProcess::ProcessError error) {
        // A process that failed to start emits no finished(), so this is the one error to answer
        // here; answering the others too would call `done` twice.
        if (error != QProcess::FailedToStart)
            return; // a crash or timeout still ends in finished()
        query->deleteLater();
        openWithoutHandler(url, done);
    });
    query->start();
}

void DesktopUrlOpener::openWithHandler(const QUrl& url, Done done)
{
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (xdgOpen.isEmpty()) {
        // No xdg-utils: Qt's own way (a portal inside a sandbox) only says whether it tried.
        const bool started = QDesktopServices::openUrl(url);
        report(std::move(done), {started ? OpenOutcome::Result::opened : OpenOutcome::Result::noHandler, {}});
        return;
    }
    launchAndWatch(this, xdgOpen, {url.toString(QUrl::FullyEncoded)}, std::move(done));
}

void DesktopUrlOpener::openWithoutHandler(const QUrl& url, Done done)
{
    const QString scheme = url.scheme();
    if (scheme == QLatin1String("ssh")) {
        const std::optional<QStringList> ssh = sshCommand(url);
        // No ssh command for this URL gives userRefused, whereas no terminal to run it in gives
        // noHandler below.
        if (!ssh) {
            report(std::move(done), {OpenOutcome::Result::userRefused, {}});
            return;
        }
        const std::optional<QStringList> command = terminalCommandLine(*ssh);
        if (!command) {
            report(std::move(done), {OpenOutcome::Result::noHandler, {}});
            return;
        }
        // The terminal stays as long as the session: whether it started is all there is to know.
        const bool started = QProcess::startDetached(command->first(), command->mid(1));
        // The first element is the terminal program and the rest its arguments, so a failure names
        // the terminal and not ssh.
        report(std::move(done),
            started ? OpenOutcome {OpenOutcome::Result::opened, {}}
                    : OpenOutcome {OpenOutcome::Result::failed,
                        QCoreApplication::translate("DesktopUrlOpener", "%1 could not be started").arg(command->first())});
        return;
    }
    if (scheme == QLatin1String("smb")) {
        const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
        if (gio.isEmpty()) {
            report(std::move(done), {OpenOutcome::Result::noHandler, {}});
            return;
        }
        // gio fails when GVfs has no SMB backend: that is a missing handler too, with gio's words.
        launchAndWatch(this, gio, {QStringLiteral("open"), url.toString(QUrl::FullyEncoded)},
            [done](OpenOutcome outcome) {
                // Only `failed` is rewritten; other results pass through as they are.
                if (outcome.result == OpenOutcome::Result::failed)
                    outcome.result = OpenOutcome::Result::noHandler;
                if (done)
                    done(std::move(outcome));
            });
        return;
    }
    // Only vnc gets this far, as ssh and smb have returned above and open() sends no other scheme
    // here.
    report(std::move(done), {OpenOutcome::Result::noHandler, {}});
}
