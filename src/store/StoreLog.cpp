/*
 * Defines the logging category that storeLog() returns.
 */
#include "store/StoreLog.h"

// Qt's filter rules match this string, as in "tidewell.store.debug=false".
Q_LOGGING_CATEGORY(storeLog, "tidewell.store")
