#pragma once
// The log category of the reachability probes.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(netLog)
