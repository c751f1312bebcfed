#pragma once

// Internal to the library: a compound file's stream as a QIODevice, so that
// the one set of stream primitives serves the structured storage as well.

#include <memory>
#include <QIODevice>

namespace hx {
class IStream;
}

namespace HxSetting {

// Random access, unbuffered: every read and write goes to the stream at once,
// at the device's position. Opened for reading and writing on construction;
// the stream's own access mode decides what succeeds.
class StorageStreamDevice : public QIODevice
{
public:
    explicit StorageStreamDevice(std::shared_ptr<hx::IStream> Stream);
    ~StorageStreamDevice() override;

    bool isSequential() const override { return false; }
    qint64 size() const override;
    bool seek(qint64 Position) override;

protected:
    qint64 readData(char *Data, qint64 MaxSize) override;
    qint64 writeData(const char *Data, qint64 Size) override;

private:
    std::shared_ptr<hx::IStream> FStream;
};

} // namespace HxSetting
