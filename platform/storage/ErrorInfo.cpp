// Each thread's reason for the last refusal of a damaged file, as StgGetErrorInfo reports it.

#include "storage/ErrorInfo.h"

#include <atomic>

namespace hx {

namespace {

thread_local StgErrorInfo LastError;
// How many threads hold an error info that is not clear. While none does, a
// clear needs no look at this thread's own, which every open by name makes.
std::atomic<int> Holding{0};
thread_local bool Held = false;

void Hold(bool Now)
{
    if (Now != Held)
        Holding.fetch_add(Now ? 1 : -1, std::memory_order_relaxed);
    Held = Now;
}

} // namespace

StgErrorInfo StgGetErrorInfo()
{
    return LastError;
}

namespace cfb {

void ClearErrorInfo()
{
    // Every open clears it: most find it clear already.
    if (Holding.load(std::memory_order_relaxed) == 0)
        return;
    if (LastError.Result != S_OK || !LastError.Reason.isNull())
        LastError = StgErrorInfo();
    Hold(false);
}

HRESULT SetErrorInfo(HRESULT Result, const QString &Reason)
{
    LastError = StgErrorInfo{Result, Reason};
    Hold(Result != S_OK || !Reason.isNull());
    return Result;
}

} // namespace cfb

} // namespace hx
