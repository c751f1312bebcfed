#include "storage/Storage.h"

namespace hx {

IStream::~IStream() = default;
IStorage::~IStorage() = default;

HRESULT StgCreateDocfile(const QString &, quint32, IStoragePtr &Storage)
{
    Storage.reset();
    return STG_E_INVALIDFUNCTION;
}

HRESULT StgOpenStorage(const QString &, quint32, IStoragePtr &Storage)
{
    Storage.reset();
    return STG_E_INVALIDFUNCTION;
}

HRESULT StgIsStorageFile(const QString &)
{
    return S_FALSE;
}

} // namespace hx
