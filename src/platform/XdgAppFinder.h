#pragma once
// Finds applications the freedesktop way: an identifier is first a desktop-entry id, looked up in the
// applications folders of $XDG_DATA_HOME and then $XDG_DATA_DIRS; failing that, the Linux client it
// stands for, found on PATH (Tailscale's identifiers stand for the `tailscale` command, whose tray is
// `tailscale systray`). Starts what it found detached, never through a shell.
#include "platform/AppFinder.h"

class XdgAppFinder : public AppFinder {
public:
    std::optional<QString> find(const QString& identifier) const override;
    bool launch(const QString& location) override;
};
