// The compound-file wrapper over one stream, and the storages a save or restore opens once.

#include "THxStorage.h"

#include "core/Extended.h"
#include "hx/Exception.h"
#include "hx/Storage.h"
#include "HxSettingLogging_p.h"
#include "HxSettingMessages_p.h"
#include "storage/CompoundStorage.h"
#include "StoragePaths_p.h"
#include "StorageStreamDevice_p.h"
#include "StreamPrimitives.h"
#include "StreamPrimitives_p.h"

#include <QDir>
#include <QFileInfo>
#include <QtEndian>
#include <vector>

namespace HxSetting {

namespace {

constexpr quint32 OpenMode = hx::STGM_READWRITE | hx::STGM_SHARE_EXCLUSIVE;
constexpr quint32 CreateMode = hx::STGM_CREATE | hx::STGM_READWRITE | hx::STGM_SHARE_EXCLUSIVE;
constexpr quint32 ReadMode = hx::STGM_READ | hx::STGM_SHARE_EXCLUSIVE;

// An element opened for writing where that is allowed, else for reading: a
// restore from a file opened read-only reads what it holds.
template <typename Element>
hx::HRESULT OpenExisting(hx::IStorage &Parent, const QString &Name, Element &Opened,
                         hx::HRESULT (hx::IStorage::*Open)(const QString &, quint32, Element &))
{
    const hx::HRESULT result = (Parent.*Open)(Name, OpenMode, Opened);
    if (result != hx::STG_E_ACCESSDENIED)
        return result;
    return (Parent.*Open)(Name, ReadMode, Opened);
}

// An element made, or the one of that name opened, for a save. A save most
// often fills a file it has just created, so making comes first: one search
// of the storage where opening first and then making takes three. A name
// that is taken (or a storage that refuses to make anything) gets the open
// and then the replacing create as before.
template <typename Element>
hx::HRESULT MakeOrOpen(hx::IStorage &Parent, const QString &Name, Element &Opened,
                       hx::HRESULT (hx::IStorage::*Open)(const QString &, quint32, Element &),
                       hx::HRESULT (hx::IStorage::*Create)(const QString &, quint32, Element &))
{
    if (hx::SUCCEEDED((Parent.*Create)(Name, OpenMode, Opened)))
        return hx::S_OK;
    const hx::HRESULT result = OpenExisting(Parent, Name, Opened, Open);
    if (hx::SUCCEEDED(result))
        return result;
    return (Parent.*Create)(Name, CreateMode, Opened);
}

// The storage Name in Parent, made for a save when Create is set.
bool OpenChild(hx::IStorage &Parent, const QString &Name, bool Create,
               std::shared_ptr<hx::IStorage> &Child)
{
    if (Create)
        return hx::SUCCEEDED(MakeOrOpen(Parent, Name, Child, &hx::IStorage::OpenStorage,
                                        &hx::IStorage::CreateStorage));
    return hx::SUCCEEDED(OpenExisting(Parent, Name, Child, &hx::IStorage::OpenStorage));
}

} // namespace

class THxStoragePrivate
{
public:
    std::shared_ptr<hx::IStorage> FStorage;
    // The open stream, and the device over it once one is asked for.
    std::shared_ptr<hx::IStream> FStream;
    std::unique_ptr<StorageStreamDevice> FDevice;
    std::shared_ptr<hx::IStorage> FSubStorage;
    bool FSubStorageOpen = false;
    bool FStreamOpen = false;
    std::vector<std::shared_ptr<hx::IStorage>> FStorages;
};

THxStorage::THxStorage(const QString &FileName) : d(new THxStoragePrivate)
{
    hx::HRESULT Result = hx::STG_E_FILEALREADYEXISTS;
    if (!QFileInfo::exists(FileName))
        Result = hx::StgCreateDocfile(FileName, CreateMode, d->FStorage);
    else if (IsStorageFile(FileName))
        Result = hx::StgOpenStorage(FileName, OpenMode, d->FStorage);
    if (DidFail(Result) || !d->FStorage) {
        // The message is fixed; which file and why go to the log beside it.
        const hx::StgErrorInfo Info = hx::StgGetErrorInfo();
        const QString Why = hx::FAILED(Info.Result) && !Info.Reason.isEmpty() ? Info.Reason
                            : Result == hx::STG_E_FILEALREADYEXISTS
                                ? QStringLiteral("it is not a compound file")
                                : hx::StgErrorText(Result);
        qCWarning(lcHxSettings).noquote() << QStringLiteral("%1: \"%2\": %3")
                                                 .arg(Messages::UnableToCreateStorageFile(),
                                                      QDir::toNativeSeparators(FileName), Why);
        throw hx::Exception(Messages::UnableToCreateStorageFile());
    }
}

THxStorage::THxStorage(const std::shared_ptr<hx::IStorage> &Storage) : d(new THxStoragePrivate)
{
    d->FStorage = Storage;
}

THxStorage::~THxStorage()
{
    if (d->FStreamOpen)
        CloseStream();
    if (d->FSubStorageOpen)
        CloseSubStorage();
    d->FStorage.reset();
}

bool THxStorage::DidFail(qint32 Result)
{
    return hx::FAILED(Result);
}

bool THxStorage::IsStorageFile(const QString &FileName)
{
    return hx::StgIsStorageFile(FileName) == hx::S_OK;
}

void THxStorage::ParsePathName(QString Path, QStringList &List)
{
    for (qsizetype At = Path.indexOf(u'\\'); At >= 0; At = Path.indexOf(u'\\')) {
        List.append(Path.left(At));
        Path.remove(0, At + 1);
    }
    List.append(Path);
}

bool THxStorage::OpenSubStorage(const std::shared_ptr<hx::IStorage> &Parent, QStringList &Names,
                                bool Create)
{
    if (d->FSubStorageOpen)
        CloseSubStorage();
    if (!Parent || Names.isEmpty())
        return false;

    std::shared_ptr<hx::IStorage> Child;
    if (!OpenChild(*Parent, Names.first(), Create, Child))
        return false;
    if (Names.size() == 1) {
        d->FSubStorage = Child;
        d->FSubStorageOpen = true;
        return true;
    }

    Names.removeFirst();
    const size_t Kept = d->FStorages.size();
    d->FStorages.push_back(Child);
    if (OpenSubStorage(Child, Names, Create))
        return true;
    // A deeper level failed: give up the levels this call kept.
    while (d->FStorages.size() > Kept)
        d->FStorages.pop_back();
    return false;
}

bool THxStorage::CloseSubStorage()
{
    d->FSubStorage.reset();
    while (!d->FStorages.empty())
        d->FStorages.pop_back();
    d->FSubStorageOpen = false;
    return true;
}

bool THxStorage::OpenStream(const QString &Path, const QString &Name, bool Create)
{
    if (d->FStreamOpen)
        CloseStream();
    if (!OpenPath(Path, Create))
        return false;

    std::shared_ptr<hx::IStream> Stream;
    if (Create) {
        if (DidFail(MakeOrOpen(*d->FSubStorage, Name, Stream, &hx::IStorage::OpenStream,
                               &hx::IStorage::CreateStream)))
            return false;
    } else if (DidFail(OpenExisting(*d->FSubStorage, Name, Stream, &hx::IStorage::OpenStream))) {
        return false;
    }
    d->FStream = std::move(Stream);
    d->FStreamOpen = true;
    return true;
}

bool THxStorage::DestroyStream(const QString &Path, const QString &Name)
{
    if (d->FStreamOpen)
        CloseStream();
    return OpenPath(Path, false) && !DidFail(d->FSubStorage->DestroyElement(Name));
}

bool THxStorage::OpenPath(const QString &Path, bool Create)
{
    if (Path.isEmpty())
        return d->FSubStorageOpen;
    const hx::IStorage *root = d->FStorage.get();
    if (std::shared_ptr<hx::IStorage> Kept = StoragePathScope::Find(root, Path)) {
        if (d->FSubStorageOpen)
            CloseSubStorage();
        d->FSubStorage = std::move(Kept);
        d->FSubStorageOpen = true;
        return true;
    }
    const qsizetype cut = Path.lastIndexOf(u'\\');
    if (std::shared_ptr<hx::IStorage> parent =
            cut > 0 ? StoragePathScope::FindPrefix(root, Path, cut) : nullptr) {
        // One level below a kept parent opens as cheaply as it is kept:
        // it is not, so that the components of a form, each a path of its
        // own, do not churn the kept paths.
        if (d->FSubStorageOpen)
            CloseSubStorage();
        std::shared_ptr<hx::IStorage> Child;
        if (!OpenChild(*parent, Path.mid(cut + 1), Create, Child))
            return false;
        d->FSubStorage = std::move(Child);
        d->FSubStorageOpen = true;
        return true;
    } else {
        QStringList Names;
        ParsePathName(Path, Names);
        if (!OpenSubStorage(d->FStorage, Names, Create))
            return false;
        if (cut > 0 && !d->FStorages.empty())
            StoragePathScope::Keep(root, Path.left(cut), d->FStorages.back());
    }
    StoragePathScope::Keep(root, Path, d->FSubStorage);
    return true;
}

bool THxStorage::CloseStream()
{
    d->FDevice.reset();
    d->FStream.reset();
    d->FStreamOpen = false;
    return true;
}

bool THxStorage::Commit()
{
    return d->FStorage && !DidFail(d->FStorage->Commit(hx::STGC_DEFAULT));
}

QIODevice *THxStorage::Device() const
{
    // Made at the first use: a save writes its one record without it.
    if (!d->FDevice && d->FStream)
        d->FDevice = std::make_unique<StorageStreamDevice>(d->FStream);
    return d->FDevice.get();
}

// The primitive encodings are those of every other stream.

bool THxStorage::WriteBinary(const void *Buffer, qint32 Count)
{
    if (!d->FDevice && d->FStream && Count >= 0) {
        // Straight to the stream while no device reads or writes it.
        quint32 Done = 0;
        return Count == 0 || (!DidFail(d->FStream->Write(Buffer, quint32(Count), &Done)) &&
                              Done == quint32(Count));
    }
    return StreamWriteBinary(Device(), Buffer, Count);
}

bool THxStorage::ReadBinary(void *Buffer, qint32 Count)
{
    if (!d->FDevice && d->FStream && Count > 0) {
        // Straight from the stream while no device reads or writes it: a
        // restore reads its few bytes without making one.
        quint32 Done = 0;
        return !DidFail(d->FStream->Read(Buffer, quint32(Count), &Done)) && Done == quint32(Count);
    }
    return StreamReadBinary(Device(), Buffer, Count);
}

bool THxStorage::WriteInteger(qint32 Value)
{
    return StreamWriteInteger(Device(), Value);
}

bool THxStorage::ReadInteger(qint32 &Value)
{
    if (d->FDevice || !d->FStream)
        return StreamReadInteger(Device(), Value);
    qint32 le = 0;
    if (!ReadBinary(&le, sizeof le))
        return false;
    Value = qFromLittleEndian(le);
    return true;
}

bool THxStorage::WriteFloat(long double Value)
{
    return StreamWriteFloat(Device(), Value);
}

bool THxStorage::ReadFloat(long double &Value)
{
    if (d->FDevice || !d->FStream)
        return StreamReadFloat(Device(), Value);
    quint8 Bytes[hx::ExtendedSize];
    if (!ReadBinary(Bytes, sizeof Bytes))
        return false;
    Value = hx::DecodeExtended(Bytes);
    return true;
}

bool THxStorage::WriteBoolean(bool Value)
{
    return StreamWriteBoolean(Device(), Value);
}

bool THxStorage::ReadBoolean(bool &Value)
{
    if (d->FDevice || !d->FStream)
        return StreamReadBoolean(Device(), Value);
    quint8 Byte = 0;
    if (!ReadBinary(&Byte, 1))
        return false;
    Value = Byte != 0;
    return true;
}

bool THxStorage::WriteString(const QString &Value)
{
    return StreamWriteString(Device(), Value);
}

bool THxStorage::WriteText(const QByteArray &Text)
{
    return StreamWriteText(Device(), Text);
}

bool THxStorage::ReadString(QString &Value)
{
    QByteArray Text;
    const bool Complete = ReadText(Text);
    Value = QString::fromUtf8(Text);
    return Complete;
}

bool THxStorage::ReadText(QByteArray &Text)
{
    return StreamReadPartialText(Device(), Text);
}

bool THxStorage::ReadBytes(qint32 Count, QByteArray &Bytes)
{
    return StreamReadAvailable(Device(), Count, Bytes);
}

} // namespace HxSetting

namespace HxSetting {

namespace {

thread_local StoragePathScope *CurrentPathScope = nullptr;

} // namespace

StoragePathScope::StoragePathScope() : FOuter(CurrentPathScope)
{
    CurrentPathScope = this;
}

StoragePathScope::~StoragePathScope()
{
    CurrentPathScope = FOuter;
}

std::shared_ptr<hx::IStorage> StoragePathScope::Find(const hx::IStorage *Root, const QString &Path)
{
    StoragePathScope *scope = CurrentPathScope;
    if (!scope || scope->FRoot != Root)
        return nullptr;
    return scope->FPaths.value(Path);
}

std::shared_ptr<hx::IStorage> StoragePathScope::FindPrefix(const hx::IStorage *Root,
                                                           const QString &Path, qsizetype Length)
{
    StoragePathScope *scope = CurrentPathScope;
    if (!scope || scope->FRoot != Root)
        return nullptr;
    const QStringView prefix = QStringView(Path).first(Length);
    if (scope->FLastStorage && prefix == scope->FLastPath)
        return scope->FLastStorage;
    QString path = prefix.toString();
    std::shared_ptr<hx::IStorage> found = scope->FPaths.value(path);
    if (found) {
        scope->FLastPath = std::move(path);
        scope->FLastStorage = found;
    }
    return found;
}

void StoragePathScope::Keep(const hx::IStorage *Root, const QString &Path,
                            const std::shared_ptr<hx::IStorage> &Storage)
{
    StoragePathScope *scope = CurrentPathScope;
    if (!scope || !Storage)
        return;
    // One root to a scope: the first wrapper's.
    if (!scope->FRoot)
        scope->FRoot = Root;
    if (scope->FRoot != Root)
        return;
    auto kept = scope->FPaths.find(Path);
    if (kept != scope->FPaths.end()) {
        kept.value() = Storage;
        if (scope->FLastStorage && scope->FLastPath == Path)
            scope->FLastStorage = Storage;
        return;
    }
    if (scope->FOrder.size() < Limit) {
        scope->FOrder.append(Path);
    } else {
        if (scope->FLastStorage && scope->FLastPath == scope->FOrder.at(scope->FNext))
            scope->FLastStorage.reset();
        scope->FPaths.remove(scope->FOrder.at(scope->FNext));
        scope->FOrder[scope->FNext] = Path;
        scope->FNext = (scope->FNext + 1) % Limit;
    }
    scope->FPaths.insert(Path, Storage);
}

bool SaveInNewStorage(const std::shared_ptr<hx::IStorage> &Root, const QString &Path,
                      const QString &Name, const QByteArray &Record)
{
    const qsizetype cut = Path.lastIndexOf(u'\\');
    // A path kept whole is opened as it is kept, not made again.
    if (cut <= 0 || StoragePathScope::Find(Root.get(), Path))
        return false;
    const std::shared_ptr<hx::IStorage> parent =
        StoragePathScope::FindPrefix(Root.get(), Path, cut);
    return parent &&
           hx::cfb::AppendStorageWithStream(*parent, QStringView(Path).sliced(cut + 1), Name,
                                            OpenMode, Record.constData(), Record.size());
}

} // namespace HxSetting
