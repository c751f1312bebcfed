#pragma once

// Internal to the library: the logging category of the run-time unit,
// "hx.settings", which QT_LOGGING_RULES can filter.

#include <QLoggingCategory>

namespace HxSetting {

Q_DECLARE_LOGGING_CATEGORY(lcHxSettings)

} // namespace HxSetting
