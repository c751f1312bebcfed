// The destructor of the base error, so that its vtable lives in one translation unit.

#include "hx/Exception.h"

namespace hx {

// Anchors the vtable in one translation unit.
Exception::~Exception() = default;

} // namespace hx
