/*
 * Defines the logging category, nook.platform, for the Linux layer's messages.
 */
#include "Logging.h"

Q_LOGGING_CATEGORY(lcPlatform, "nook.platform")
