#pragma once

#include <QLoggingCategory>

// Messages from the Linux layer.
Q_DECLARE_LOGGING_CATEGORY(lcPlatform)
