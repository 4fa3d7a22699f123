#pragma once
// Opens service URLs through the desktop (xdg-open, or the portal inside a sandbox). Few Linux
// desktops register handlers for "ssh" and "smb", so when `xdg-mime` names none, an ssh URL opens in
// the user's terminal as `ssh <url>` and an smb URL goes to `gio open`. Programs are started with
// separate arguments, never through a shell. Main thread.
#include "platform/UrlOpener.h"

#include <QObject>

class DesktopUrlOpener : public QObject, public UrlOpener {
public:
    explicit DesktopUrlOpener(QObject* parent = nullptr);

    // For ssh and smb, the handler lookup runs in the background and the URL is opened when it ends;
    // `true` then means that the lookup started.
    bool open(const QUrl& url) override;

private:
    void openWithoutHandler(const QUrl& url);
};
