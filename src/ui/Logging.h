#pragma once

#include <QLoggingCategory>

// Messages from the views.
Q_DECLARE_LOGGING_CATEGORY(lcUi)
