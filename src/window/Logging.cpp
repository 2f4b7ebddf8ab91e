/*
 * Defines the lcWindow logging category, which Qt logging rules select by the name "nook.window".
 */
#include "Logging.h"

Q_LOGGING_CATEGORY(lcWindow, "nook.window")
