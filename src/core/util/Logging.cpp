/*
 * Defines the lcCore category, named nook.core, that Logging.h declares.
 */
#include "Logging.h"

Q_LOGGING_CATEGORY(lcCore, "nook.core")
