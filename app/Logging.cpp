/*
 * Defines lcApp, the logging category that Qt's logging rules filter under the name "nook.app".
 */
#include "Logging.h"

Q_LOGGING_CATEGORY(lcApp, "nook.app")
