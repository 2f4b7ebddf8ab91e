#pragma once

#include <QLoggingCategory>

// Messages from the rig, puppet, props, particles and pixel art.
Q_DECLARE_LOGGING_CATEGORY(lcGraphics)
