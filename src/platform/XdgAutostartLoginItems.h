#pragma once
// The login item as an XDG autostart entry: $XDG_CONFIG_HOME/autostart/<desktop-file id>.desktop that
// starts the running binary. A system-wide entry of the same name (in $XDG_CONFIG_DIRS) counts while the
// user's folder has none; switching it off then writes a user entry with Hidden=true that masks it.
#include "platform/LoginItems.h"

#include <QByteArray>
#include <QString>

class XdgAutostartLoginItems : public LoginItems {
public:
    // `executable` is the absolute path of the program to start at login.
    explicit XdgAutostartLoginItems(
        QString executable, QString desktopFileId = QStringLiteral("com.cobaltreed.Tidewell"));

    Status status() const override;
    std::optional<QString> registerItem() override;
    std::optional<QString> unregisterItem() override;
    void openSystemSettingsLoginItems() override { } // the desktops have no such page

    // While the user's own entry is enabled, rewrites it so that it names the current executable (a
    // moved or reinstalled binary leaves no dead entry). Failures are left for the next switch to report.
    void refreshIfEnabled();

    QString userEntryPath() const; // read from the environment on each call

private:
    QString systemEntryPath() const; // the first system-wide entry of our name, or empty
    QByteArray entryText(bool hidden) const;
    std::optional<QString> writeUserEntry(bool hidden) const;

    QString m_executable;
    QString m_fileName;
};

// The executable path as one argument of an Exec= value (quoted, with field codes and string escapes).
QString desktopExecArgument(const QString& path);
// A text as a Desktop Entry string value (backslash, newline, tab and carriage return escaped).
QString desktopStringValue(const QString& text);
