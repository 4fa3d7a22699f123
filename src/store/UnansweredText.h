#pragma once
// What the user is told about a service that did not answer a probe: what happened and what to try.
#include "model/Mac.h"
#include "net/ProbeResult.h"

#include <QCoreApplication>
#include <QString>

class UnansweredText {
    Q_DECLARE_TR_FUNCTIONS(UnansweredText)

public:
    // A sentence for the hint after a click and the row's tooltip, e.g. "Studio refused Screen Sharing:
    // is it switched on in the Mac's Sharing settings?". `timeoutSeconds` is the probe's time limit.
    static QString explanation(const Mac& mac, Service service, const ProbeResult& result, double timeoutSeconds);
    // The editor's short form with the port, e.g. "Refused on port 5900"; also for a service that answered.
    static QString summary(const ProbeResult& result, int port);
};
