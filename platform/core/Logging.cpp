#include "core/Logging.h"

namespace hx {

Q_LOGGING_CATEGORY(lcRegistry, "hx.registry")
Q_LOGGING_CATEGORY(lcStorage, "hx.storage")

} // namespace hx
