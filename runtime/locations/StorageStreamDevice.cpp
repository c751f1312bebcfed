// A compound file's stream as a device, so that the stream encodings can read and write it.

#include "hx/Storage.h"
#include "StorageStreamDevice_p.h"

#include <limits>

namespace HxSetting {

namespace {

// One call moves at most what the stream's 32-bit count can name.
quint32 Chunk(qint64 Size)
{
    return quint32(qMin<qint64>(Size, std::numeric_limits<quint32>::max()));
}

} // namespace

StorageStreamDevice::StorageStreamDevice(std::shared_ptr<hx::IStream> Stream)
    : FStream(std::move(Stream))
{
    open(QIODevice::ReadWrite | QIODevice::Unbuffered);
    quint64 position = 0;
    if (FStream && !hx::FAILED(FStream->Seek(0, hx::STREAM_SEEK_CUR, &position)) && position > 0)
        QIODevice::seek(qint64(position));
}

StorageStreamDevice::~StorageStreamDevice() = default;

qint64 StorageStreamDevice::size() const
{
    hx::STATSTG info;
    if (!FStream || hx::FAILED(FStream->Stat(info)))
        return 0;
    return qint64(info.cbSize);
}

bool StorageStreamDevice::seek(qint64 Position)
{
    if (!FStream || Position < 0 ||
        hx::FAILED(FStream->Seek(Position, hx::STREAM_SEEK_SET, nullptr)))
        return false;
    return QIODevice::seek(Position);
}

qint64 StorageStreamDevice::readData(char *Data, qint64 MaxSize)
{
    quint32 done = 0;
    if (!FStream || hx::FAILED(FStream->Read(Data, Chunk(MaxSize), &done)))
        return -1;
    return done;
}

qint64 StorageStreamDevice::writeData(const char *Data, qint64 Size)
{
    quint32 done = 0;
    if (!FStream || hx::FAILED(FStream->Write(Data, Chunk(Size), &done)))
        return -1;
    return done;
}

} // namespace HxSetting
