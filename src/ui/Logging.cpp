/*
 * Defines the "nook.ui" logging category used by the views.
 */
#include "Logging.h"

Q_LOGGING_CATEGORY(lcUi, "nook.ui")
