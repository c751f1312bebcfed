// Where the registry and the compound files log what they cannot raise as an error.

#pragma once

#include <QLoggingCategory>

namespace hx {

// Where the platform stand-ins report what they cannot raise: a failure in a
// destructor, a doubtful setting of the user's files.
Q_DECLARE_LOGGING_CATEGORY(lcRegistry)
Q_DECLARE_LOGGING_CATEGORY(lcStorage)

} // namespace hx
