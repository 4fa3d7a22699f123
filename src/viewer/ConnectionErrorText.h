#pragma once
// The sentence a person reads for an error of the RFB library, in their language: the library names
// the kind and cause and carries the system's or the server's own words, which are shown as they are.
#include "rfb/Connection.h"

#include <QCoreApplication>
#include <QString>

class ConnectionErrorText {
    Q_DECLARE_TR_FUNCTIONS(ConnectionErrorText)

public:
    static QString of(const rfb::Error& error);

private:
    static QString ofCause(rfb::Error::Cause cause);
    static QString quoted(const std::string& reason);
};
