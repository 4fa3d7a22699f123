#pragma once
// Starts a program that opens something (xdg-open, gio) and reports its outcome from the exit status:
// 0 is "opened", anything else "failed" with the last line the program wrote to stderr as the reason.
// Some launchers stay until the handler they started ends (xdg-open without a desktop runs the viewer
// itself): one still running after `settleTime` has handed the URL over, and counts as "opened"; how
// it ends later is the handler's business.
// Its stderr goes to a temporary file rather than a pipe, so a handler that outlives this program
// never dies of a broken pipe.
#include "platform/UrlOpener.h"

#include <QObject>
#include <QStringList>

#include <chrono>
#include <functional>

// `done` runs once on the main thread, unless `context` is destroyed first; that ends the launcher
// (though not what it has started).
void launchAndWatch(QObject* context, const QString& program, const QStringList& arguments,
    std::function<void(OpenOutcome)> done, std::chrono::milliseconds settleTime = std::chrono::seconds(10));
