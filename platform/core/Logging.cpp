// The logging categories of the registry and the compound files, warnings by default.

#include "core/Logging.h"

namespace hx {

// Warnings by default; the debug messages (why a file was refused, for one)
// when asked for, e.g. QT_LOGGING_RULES="hx.storage.debug=true".
Q_LOGGING_CATEGORY(lcRegistry, "hx.registry", QtInfoMsg)
Q_LOGGING_CATEGORY(lcStorage, "hx.storage", QtInfoMsg)

} // namespace hx
