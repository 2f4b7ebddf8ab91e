#pragma once

#include <QLoggingCategory>

// Messages from models, storage and texts.
Q_DECLARE_LOGGING_CATEGORY(lcCore)
