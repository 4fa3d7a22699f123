#pragma once
// A URL opener that records every URL it is asked to open instead of starting a handler.
#include "platform/UrlOpener.h"

#include <QList>
#include <QUrl>

class FakeUrlOpener : public UrlOpener {
public:
    bool open(const QUrl& url) override
    {
        opened.append(url);
        return result;
    }

    QList<QUrl> opened;
    bool result = true; // what open() answers
};
