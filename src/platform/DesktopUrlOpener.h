#pragma once
// Opens URLs through xdg-open and reports what happened. For vnc, ssh and smb it first asks
// `xdg-mime` for the scheme's handler, since few Linux desktops register one. Without one: vnc is
// reported as having no handler (the program has a viewer of its own), ssh runs in the user's terminal
// as `ssh [-l user] [-p port] -- host`, and smb goes to `gio open` (GVfs). Programs are started with
// separate arguments, never through a shell. Main thread.
#include "platform/UrlOpener.h"

#include <QObject>

class DesktopUrlOpener : public QObject, public UrlOpener {
public:
    explicit DesktopUrlOpener(QObject* parent = nullptr);

    void open(const QUrl& url, std::function<void(OpenOutcome)> done) override;

    // Linux refuses a single program argument of 128 KiB or more (MAX_ARG_STRLEN).
    static constexpr qsizetype maxUrlBytes = 128 * 1024 - 1;

private:
    using Done = std::function<void(OpenOutcome)>;
    void openWithHandler(const QUrl& url, Done done);
    void openWithoutHandler(const QUrl& url, Done done);
    void report(Done done, OpenOutcome outcome);
};
