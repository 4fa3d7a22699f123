#pragma once
// Hands a URL to the desktop's handler for its scheme and reports, later, whether something opened it.
#include <QString>
#include <QUrl>

#include <functional>

struct OpenOutcome {
    enum class Result {
        opened,       // a handler took the URL (what happens after that is the handler's business)
        noHandler,    // nothing on this computer opens this scheme
        tooLong,      // the URL is longer than a program's argument may be
        userRefused,  // ssh would refuse the user name
        failed,       // a handler or launcher was found and failed; `reason` says how
    };
    Result result = Result::opened;
    QString reason; // what the launcher said, when it said anything

    bool operator==(const OpenOutcome&) const = default;
};

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // `done` runs exactly once, on the main thread, after open() has returned.
    virtual void open(const QUrl& url, std::function<void(OpenOutcome)> done) = 0;
};
