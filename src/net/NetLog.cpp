/*
 * Defines the category whose messages logging rules select as "tidewell.net".
 */
#include "net/NetLog.h"

Q_LOGGING_CATEGORY(netLog, "tidewell.net")
