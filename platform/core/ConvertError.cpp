// The destructors of the conversion and list errors, kept in one translation unit.

#include "hx/ConvertError.h"

namespace hx {

EConvertError::~EConvertError() = default;
EListError::~EListError() = default;

} // namespace hx
