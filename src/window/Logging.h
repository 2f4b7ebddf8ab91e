#pragma once

#include <QLoggingCategory>

// Messages from the window controllers and panels.
Q_DECLARE_LOGGING_CATEGORY(lcWindow)
