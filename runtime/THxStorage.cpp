/*
 * Reads and writes typed values in streams of a structured storage file. A caller opens a stream
 * by storage path and name, which opens or creates the storages on the way, then transfers values
 * in the order they were written, since the stream holds no type marks. One stream and one
 * sub-storage are current at a time, and opening another closes the previous one. All typed calls
 * end in raw byte transfers that report failure through their result; the constructor taking a
 * file name throws instead.
 */
#include "THxStorage.h"

#include "core/Exception.h"
#include "core/Extended.h"
#include "HxSettingMessages.h"
#include "storage/Storage.h"

#include <QFileInfo>
#include <QtEndian>

namespace HxSetting {

namespace {

constexpr quint32 OpenMode = hx::STGM_READWRITE | hx::STGM_SHARE_EXCLUSIVE;
// STGM_CREATE replaces an existing element, so the code below tries to open storages and streams
// before it creates them.
constexpr quint32 CreateMode = hx::STGM_CREATE | hx::STGM_READWRITE | hx::STGM_SHARE_EXCLUSIVE;

} // namespace

THxStorage::THxStorage(const QString &FileName)
{
    Initialize();
    // Stays in force when the file exists but is no storage file, so a foreign file is refused and
    // never overwritten.
    hx::HRESULT Result = hx::STG_E_FILEALREADYEXISTS;
    if (!QFileInfo::exists(FileName))
        Result = hx::StgCreateDocfile(FileName, CreateMode, FStorage);
    else if (IsStorageFile(FileName))
        Result = hx::StgOpenStorage(FileName, OpenMode, FStorage);
    if (DidFail(Result) || !FStorage)
        throw hx::Exception(Messages::UnableToCreateStorageFile());
}

THxStorage::THxStorage(const std::shared_ptr<hx::IStorage> &Storage)
{
    Initialize();
    FStorage = Storage;
}

// Releases from the inside out: stream, sub-storages, then the root that contains them.
THxStorage::~THxStorage()
{
    if (FStreamOpen)
        CloseStream();
    if (FSubStorageOpen)
        CloseSubStorage();
    FStorage.reset();
}

void THxStorage::Initialize()
{
    FSubStorageOpen = false;
    FStreamOpen = false;
    FStorages.clear();
}

bool THxStorage::DidFail(qint32 Result)
{
    return hx::FAILED(Result);
}

bool THxStorage::IsStorageFile(const QString &FileName)
{
    return hx::StgIsStorageFile(FileName) == hx::S_OK;
}

// "A\B" yields A and B. An empty path yields one empty name, and a trailing backslash adds an
// empty last name.
void THxStorage::ParsePathName(QString Path, QStringList &List)
{
    for (qsizetype At = Path.indexOf(u'\\'); At >= 0; At = Path.indexOf(u'\\')) {
        List.append(Path.left(At));
        Path.remove(0, At + 1);
    }
    List.append(Path);
}

// Descends one name per call and consumes Names. For A\B\C, FStorages holds A and B so that the
// parents stay open, while C becomes FSubStorage.
bool THxStorage::OpenSubStorage(const std::shared_ptr<hx::IStorage> &Parent, QStringList &Names,
                                bool Create)
{
    // Affects the outermost call alone: the flag is set at the last level, so a recursive call
    // finds it false and does not drop the parents just kept.
    if (FSubStorageOpen)
        CloseSubStorage();
    if (!Parent || Names.isEmpty())
        return false;

    std::shared_ptr<hx::IStorage> Child;
    if (DidFail(Parent->OpenStorage(Names.first(), OpenMode, Child))) {
        if (!Create || DidFail(Parent->CreateStorage(Names.first(), CreateMode, Child)))
            return false;
    }
    if (Names.size() == 1) {
        FSubStorage = Child;
        FSubStorageOpen = true;
        return true;
    }

    Names.removeFirst();
    const size_t Kept = FStorages.size();
    FStorages.push_back(Child);
    if (OpenSubStorage(Child, Names, Create))
        return true;
    // A deeper level failed: give up the levels this call kept.
    while (FStorages.size() > Kept)
        FStorages.pop_back();
    return false;
}

bool THxStorage::CloseSubStorage()
{
    FSubStorage.reset();
    while (!FStorages.empty())
        FStorages.pop_back();
    FSubStorageOpen = false;
    return true;
}

// An empty Path reuses the sub-storage already open and fails if there is none. When the stream
// itself cannot be opened, the sub-storage remains open.
bool THxStorage::OpenStream(const QString &Path, const QString &Name, bool Create)
{
    if (FStreamOpen)
        CloseStream();
    if (!Path.isEmpty()) {
        QStringList Names;
        ParsePathName(Path, Names);
        if (!OpenSubStorage(FStorage, Names, Create))
            return false;
    } else if (!FSubStorageOpen) {
        return false;
    }

    std::shared_ptr<hx::IStream> Stream;
    if (DidFail(FSubStorage->OpenStream(Name, OpenMode, Stream))) {
        if (!Create || DidFail(FSubStorage->CreateStream(Name, CreateMode, Stream)))
            return false;
    }
    FStream = Stream;
    FStreamOpen = true;
    return true;
}

bool THxStorage::CloseStream()
{
    FStream.reset();
    FStreamOpen = false;
    return true;
}

bool THxStorage::WriteBinary(const void *Buffer, qint32 Count)
{
    // A negative count must be stopped before the cast, which would turn -1 into 4294967295.
    if (!FStream || Count < 0)
        return false;
    quint32 Done = 0;
    const hx::HRESULT Result = FStream->Write(Buffer, quint32(Count), &Done);
    // A partial transfer counts as failure, even though some bytes have been written.
    return !DidFail(Result) && Done == quint32(Count);
}

bool THxStorage::ReadBinary(void *Buffer, qint32 Count)
{
    if (!FStream || Count < 0)
        return false;
    quint32 Done = 0;
    const hx::HRESULT Result = FStream->Read(Buffer, quint32(Count), &Done);
    return !DidFail(Result) && Done == quint32(Count);
}

bool THxStorage::WriteInteger(qint32 Value)
{
    // Fixed byte order keeps files the same on every host: 258 is stored as 02 01 00 00.
    const qint32 Bytes = qToLittleEndian(Value);
    return WriteBinary(&Bytes, sizeof(Bytes));
}

bool THxStorage::ReadInteger(qint32 &Value)
{
    qint32 Bytes = 0;
    if (!ReadBinary(&Bytes, sizeof(Bytes)))
        return false;
    Value = qFromLittleEndian(Bytes);
    return true;
}

bool THxStorage::WriteFloat(long double Value)
{
    // The encoded size does not depend on how wide the host's long double is.
    quint8 Bytes[hx::ExtendedSize];
    hx::EncodeExtended(Value, Bytes);
    return WriteBinary(Bytes, sizeof(Bytes));
}

bool THxStorage::ReadFloat(long double &Value)
{
    quint8 Bytes[hx::ExtendedSize];
    if (!ReadBinary(Bytes, sizeof(Bytes)))
        return false;
    Value = hx::DecodeExtended(Bytes);
    return true;
}

bool THxStorage::WriteBoolean(bool Value)
{
    const quint8 Byte = Value ? 1 : 0;
    return WriteBinary(&Byte, 1);
}

bool THxStorage::ReadBoolean(bool &Value)
{
    quint8 Byte = 0;
    if (!ReadBinary(&Byte, 1))
        return false;
    Value = Byte != 0;
    return true;
}

bool THxStorage::WriteString(const QString &Value)
{
    return WriteText(Value.toUtf8());
}

// The prefix counts UTF-8 bytes, not characters: "é" is stored as length 2 and two bytes. An empty
// text is the length 0 alone.
bool THxStorage::WriteText(const QByteArray &Text)
{
    if (!WriteInteger(qint32(Text.size())))
        return false;
    return Text.isEmpty() || WriteBinary(Text.constData(), qint32(Text.size()));
}

bool THxStorage::ReadString(QString &Value)
{
    Value.clear();
    QByteArray Text;
    const bool Complete = ReadText(Text);
    // Assigned even when the read fell short, so Value can hold partial text while the result is
    // false.
    Value = QString::fromUtf8(Text);
    return Complete;
}

// A short text still yields the bytes that came, up to the first NUL; only a
// text read whole counts as read.
bool THxStorage::ReadText(QByteArray &Text)
{
    Text.clear();
    qint32 Length = 0;
    // A zero length also returns false, with Text left empty.
    if (!ReadInteger(Length) || Length <= 0)
        return false;
    QByteArray Bytes;
    const bool Complete = ReadBytes(Length, Bytes);
    // Five bytes "ab", NUL, "cd" give "ab", yet the stream has moved past all five, ready for the
    // next value.
    const qsizetype Nul = Bytes.indexOf('\0');
    Text = Nul >= 0 ? Bytes.left(Nul) : Bytes;
    return Complete;
}

qint64 THxStorage::StreamRemaining() const
{
    hx::STATSTG Info;
    quint64 Position = 0;
    // Seeking by 0 from the current position reports the position without moving it.
    if (!FStream || DidFail(FStream->Stat(Info)) ||
        DidFail(FStream->Seek(0, hx::STREAM_SEEK_CUR, &Position)))
        return 0;
    // The comparison comes first because the unsigned subtraction would wrap if the position lay
    // past the end.
    return Position < Info.cbSize ? qint64(Info.cbSize - Position) : 0;
}

bool THxStorage::ReadBytes(qint32 Count, QByteArray &Bytes)
{
    Bytes.clear();
    if (!FStream || Count < 0)
        return false;
    // The stored length is limited to what the stream still holds before memory is reserved: a
    // length of 2000000000 with 6 bytes left allocates 6.
    const qint64 Available = qMin<qint64>(Count, StreamRemaining());
    Bytes.resize(Available);
    quint32 Done = 0;
    if (Available > 0 && DidFail(FStream->Read(Bytes.data(), quint32(Available), &Done)))
        Done = 0;
    Bytes.resize(Done);
    // Compared with the requested count, not the limited one, so a shortened read returns false
    // but keeps its bytes.
    return Done == quint32(Count);
}

} // namespace HxSetting
