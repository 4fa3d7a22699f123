#include "platform/DesktopUrlOpener.h"

#include "platform/TerminalCommand.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>

DesktopUrlOpener::DesktopUrlOpener(QObject* parent)
    : QObject(parent)
{ }

bool DesktopUrlOpener::open(const QUrl& url)
{
    const QString scheme = url.scheme();
    if (scheme != QLatin1String("ssh") && scheme != QLatin1String("smb"))
        return QDesktopServices::openUrl(url);

    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty()) {
        openWithoutHandler(url);
        return true;
    }
    // xdg-mime is a shell script that reads several files: ask it off the main thread's critical path.
    auto* query = new QProcess(this);
    query->setProgram(xdgMime);
    query->setArguments(
        {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/") + scheme});
    query->setStandardErrorFile(QProcess::nullDevice());
    connect(query, &QProcess::finished, this, [this, query, url] {
        const bool hasHandler = query->exitStatus() == QProcess::NormalExit && query->exitCode() == 0
            && !query->readAllStandardOutput().trimmed().isEmpty();
        query->deleteLater();
        if (hasHandler)
            QDesktopServices::openUrl(url);
        else
            openWithoutHandler(url);
    });
    connect(query, &QProcess::errorOccurred, this, [this, query, url](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return; // a crash or timeout still ends in finished()
        query->deleteLater();
        openWithoutHandler(url);
    });
    query->start();
    return true;
}

void DesktopUrlOpener::openWithoutHandler(const QUrl& url)
{
    const QString text = url.toString(QUrl::FullyEncoded);
    if (url.scheme() == QLatin1String("ssh")) {
        // OpenSSH takes ssh:// URLs itself; the URL starts with "ssh://", so it cannot pass for an option.
        if (const std::optional<QStringList> command = terminalCommandLine({QStringLiteral("ssh"), text})) {
            QProcess::startDetached(command->first(), command->mid(1));
            return;
        }
    } else if (const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio")); !gio.isEmpty()) {
        QProcess::startDetached(gio, {QStringLiteral("open"), text});
        return;
    }
    QDesktopServices::openUrl(url);
}
