#pragma once
// A URL opener that records every URL it is asked to open instead of starting a handler, and answers
// with a chosen outcome from the event loop, as the real one does.
#include "platform/UrlOpener.h"

#include <QList>
#include <QTimer>
#include <QUrl>

class FakeUrlOpener : public UrlOpener {
public:
    void open(const QUrl& url, std::function<void(OpenOutcome)> done) override
    {
        opened.append(url);
        QTimer::singleShot(0, [done = std::move(done), outcome = outcome] {
            if (done)
                done(outcome);
        });
    }

    QList<QUrl> opened;
    OpenOutcome outcome; // what every open() reports
};
