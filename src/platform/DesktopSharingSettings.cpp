/*
 * Decides from the session's desktop list and PATH whether a sharing page can be opened, then
 * wraps the command in a callable. A missing command passes through as an empty optional and ends
 * as an empty function.
 */
#include "platform/DesktopSharingSettings.h"

#include <QProcess>
#include <QStandardPaths>

std::optional<SettingsCommand> desktopSharingSettings()
{
    // gnome-control-center refuses to run outside GNOME-based sessions, so the desktop decides.
    const QStringList desktops = qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(':', Qt::SkipEmptyParts);
    // The variable is a colon-separated list: "ubuntu:GNOME" splits into two entries and matches
    // on the second.
    const bool gnomeBased
        = desktops.contains("GNOME", Qt::CaseInsensitive) || desktops.contains("Unity", Qt::CaseInsensitive);
    if (!gnomeBased)
        return std::nullopt;
    const QString program = QStandardPaths::findExecutable(QStringLiteral("gnome-control-center"));
    if (program.isEmpty())
        return std::nullopt;
    return SettingsCommand {program, {QStringLiteral("sharing")}};
}

std::function<void()> sharingSettingsOpener(std::optional<SettingsCommand> command)
{
    if (!command)
        return {};
    return [command = *command] { QProcess::startDetached(command.program, command.arguments); };
}
