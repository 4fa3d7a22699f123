#pragma once
// The log category of the list file: failed saves and files moved aside.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(storeLog)
