// Each thread's reason for the last refusal of a damaged file, as StgGetErrorInfo reports it.

#include "storage/ErrorInfo.h"

namespace hx {

namespace {

thread_local StgErrorInfo LastError;

} // namespace

StgErrorInfo StgGetErrorInfo()
{
    return LastError;
}

namespace cfb {

void ClearErrorInfo()
{
    // Every open clears it: most find it clear already.
    if (LastError.Result != S_OK || !LastError.Reason.isNull())
        LastError = StgErrorInfo();
}

HRESULT SetErrorInfo(HRESULT Result, const QString &Reason)
{
    LastError = StgErrorInfo{Result, Reason};
    return Result;
}

} // namespace cfb

} // namespace hx
