/*
 * Resolves an identifier to a location string and later starts that location. The string is either
 * the path of a desktop entry or that of an executable, and launching tells them apart by the
 * ".desktop" suffix alone.
 */
#include "platform/XdgAppFinder.h"

#include "sys/DesktopEntry.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <array>

namespace {

// Clients whose Linux packages install a command rather than a desktop entry.
struct CommandClient {
    const char* identifierPrefix;
    const char* command;
    const char* launchArgument;
};
constexpr std::array commandClients {CommandClient {"io.tailscale.ipn.", "tailscale", "systray"}};

} // namespace

std::optional<QString> XdgAppFinder::find(const QString& identifier) const
{
    const QString entry = QStandardPaths::locate(
        QStandardPaths::ApplicationsLocation, identifier + QStringLiteral(".desktop"));
    // Hidden=true, or an entry nobody can read, counts as deleted and masks the same id further down.
    if (!entry.isEmpty() && !sys::desktopEntryCountsAsDeleted(QFile::encodeName(entry).toStdString()))
        return entry;
    // Also reached when a desktop entry exists but counts as deleted, so the command can still be
    // found then.
    for (const CommandClient& client : commandClients) {
        if (!identifier.startsWith(QLatin1String(client.identifierPrefix)))
            continue;
        if (const QString path = QStandardPaths::findExecutable(QLatin1String(client.command));
            !path.isEmpty())
            return path;
    }
    return std::nullopt;
}

bool XdgAppFinder::launch(const QString& location)
{
    if (location.endsWith(QStringLiteral(".desktop"))) {
        const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
        // gio reads the entry and runs its command; without gio on PATH the launch reports false.
        return !gio.isEmpty() && QProcess::startDetached(gio, {QStringLiteral("launch"), location});
    }
    QStringList arguments;
    for (const CommandClient& client : commandClients) {
        // The location carries no launch argument, so it is recovered from the file name:
        // "/usr/bin/tailscale" gets "systray", and other programs start without arguments.
        if (QFileInfo(location).fileName() == QLatin1String(client.command))
            arguments << QLatin1String(client.launchArgument);
    }
    return QProcess::startDetached(location, arguments);
}
