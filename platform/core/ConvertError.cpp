#include "hx/ConvertError.h"

namespace hx {

EConvertError::~EConvertError() = default;
EListError::~EListError() = default;

} // namespace hx
