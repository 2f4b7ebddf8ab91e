#pragma once

#include <QLoggingCategory>

// Messages from launch, timers and shutdown.
Q_DECLARE_LOGGING_CATEGORY(lcApp)
