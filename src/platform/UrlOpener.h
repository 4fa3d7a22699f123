#pragma once
// Hands a URL to the desktop's handler for its scheme. `true` means only that a handler was started;
// what happens after that is the handler's business.
#include <QUrl>

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual bool open(const QUrl& url) = 0;
};
