// Keeping, per thread, why a call refused a damaged compound file.

#pragma once

#include "core/Logging.h"
#include "hx/Storage.h"

#include <QString>

namespace hx::cfb {

// This thread's error info, as StgGetErrorInfo answers it. The calls that can
// refuse a damaged file clear it when they begin and set it when they refuse
// one, so that it always belongs to the caller's last such call.
void ClearErrorInfo();
// Keeps Reason with Result and returns Result.
HRESULT SetErrorInfo(HRESULT Result, const QString &Reason);

} // namespace hx::cfb
