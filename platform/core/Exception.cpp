#include "hx/Exception.h"

namespace hx {

// Anchors the vtable in one translation unit.
Exception::~Exception() = default;

} // namespace hx
