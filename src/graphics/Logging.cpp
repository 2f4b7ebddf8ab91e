/*
 * Defines the graphics logging category that Logging.h declares, under the name nook.graphics.
 */
#include "Logging.h"

Q_LOGGING_CATEGORY(lcGraphics, "nook.graphics")
