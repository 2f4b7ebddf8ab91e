#pragma once

#include <QLoggingCategory>

// Messages from the engines and the services.
Q_DECLARE_LOGGING_CATEGORY(lcEngine)
