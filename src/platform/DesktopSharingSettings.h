#pragma once
// The desktop's own settings page for sharing this computer (screen sharing, remote login), where the
// running desktop has one we know: GNOME's Sharing panel.
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

struct SettingsCommand {
    QString program; // absolute path, found on PATH
    QStringList arguments;
};

// Read from XDG_CURRENT_DESKTOP and PATH at the call; nothing when the desktop has no known page.
std::optional<SettingsCommand> desktopSharingSettings();

// A function that starts the command detached, without a shell; empty when there is no command, so a
// caller can leave its button out.
std::function<void()> sharingSettingsOpener(
    std::optional<SettingsCommand> command = desktopSharingSettings());
