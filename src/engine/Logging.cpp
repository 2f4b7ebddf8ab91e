/*
 * Defines the lcEngine logging category that Logging.h declares.
 */
#include "Logging.h"

Q_LOGGING_CATEGORY(lcEngine, "nook.engine")
