#include "SettingPayload_p.h"
#include "StreamPrimitives.h"
// The storage location: one setting's value in a stream of its own in a compound file, and
// a form's save into (and restore from) a compound file, committed as one.

#include "core/Extended.h"
#include "FormLocationVisit_p.h"
#include "hx/Storage.h"
#include "HxSettingMessages_p.h"
#include "storage/ReadOnlyStorage.h"
#include "StoragePaths_p.h"
#include "StorageStreamDevice_p.h"
#include "THxSetting.h"
#include "THxSetting_p.h"
#include "THxStorage.h"

#include <cstring>
#include <QBuffer>
#include <QDir>
#include <QHash>
#include <QScopedValueRollback>
#include <QtEndian>

namespace HxSetting {

namespace {

// A restore only reads: every storage and stream it opens is opened for
// reading, whatever the root allows, so that nothing is tried for writing first.
constexpr quint32 ReadMode = hx::STGM_READ | hx::STGM_SHARE_EXCLUSIVE;

// The storages one form's restore reads from, by path below its root, so that
// the settings of a form open "THxSettings" (and a component's storage) once,
// not once each. Only the storages opened by walking from the root are kept;
// one level below a kept storage opens as cheaply as it would be found, so the
// storage of each component is not, and a form of many components keeps a few.
class RestoreScope
{
public:
    explicit RestoreScope(const hx::IStorage *Root) : FRoot(Root), FOuter(Current)
    {
        Current = this;
    }
    ~RestoreScope() { Current = FOuter; }
    RestoreScope(const RestoreScope &) = delete;
    RestoreScope &operator=(const RestoreScope &) = delete;

    // The scope of a restore below Root, or null.
    static RestoreScope *For(const hx::IStorage *Root)
    {
        return Current && Current->FRoot == Root ? Current : nullptr;
    }

    hx::IStoragePtr Find(const QString &Path) const
    {
        const auto kept = FPaths.constFind(Path);
        return kept == FPaths.cend() ? nullptr : kept.value();
    }
    // The storage found last, when it is the one at Path.
    const hx::IStoragePtr &Last(QStringView Path) const
    {
        static const hx::IStoragePtr None;
        // The settings of a form share their path's text, most often.
        const bool same = Path.size() == FLastPath.size() &&
                          (Path.data() == FLastPath.constData() || Path == FLastPath);
        return FLast && same ? FLast : None;
    }
    void Keep(const QString &Path, const hx::IStoragePtr &Storage)
    {
        if (FPaths.size() >= Limit)
            FPaths.clear();
        FPaths.insert(Path, Storage);
        Remember(Path, Storage);
    }
    void Remember(const QString &Path, const hx::IStoragePtr &Storage)
    {
        FLastPath = Path;
        FLast = Storage;
    }

private:
    static constexpr qsizetype Limit = 64;
    static thread_local RestoreScope *Current;

    QHash<QString, hx::IStoragePtr> FPaths;
    QString FLastPath;
    hx::IStoragePtr FLast;
    const hx::IStorage *FRoot;
    RestoreScope *FOuter;
};

thread_local RestoreScope *RestoreScope::Current = nullptr;

// The storage at Path below Root, each level opened for reading; null when a
// level is not there.
hx::IStoragePtr OpenForReading(const hx::IStoragePtr &Root, const QString &Path)
{
    if (!Root || Path.isEmpty())
        return nullptr;
    RestoreScope *scope = RestoreScope::For(Root.get());
    if (scope) {
        if (hx::IStoragePtr kept = scope->Last(Path))
            return kept;
    }
    const qsizetype cut = Path.lastIndexOf(u'\\');
    hx::IStoragePtr parent = cut < 0 ? Root : nullptr;
    bool keep = scope != nullptr;
    if (scope && cut > 0) {
        // The settings of one component follow one another: their parent is
        // most often the one found last.
        parent = scope->Last(QStringView(Path).left(cut));
        keep = !parent;
        if (!parent) {
            if (hx::IStoragePtr kept = scope->Find(Path))
                return kept;
        }
    }
    if (!parent) {
        const QString parentPath = Path.left(cut);
        parent = scope ? scope->Find(parentPath) : nullptr;
        keep = scope && !parent;
        if (!parent)
            parent = OpenForReading(Root, parentPath);
        if (!parent)
            return nullptr;
        if (scope)
            scope->Remember(parentPath, parent);
    }
    hx::IStoragePtr child;
    const QString name = cut < 0 ? Path : Path.mid(cut + 1);
    if (hx::FAILED(parent->OpenStorage(name, ReadMode, child)))
        return nullptr;
    if (keep)
        scope->Keep(Path, child);
    return child;
}

// A plain record's fixed-size fields read through the source's Read until a
// text has put a device over the source; from then on through the device.
template <typename Source> struct RecordFields
{
    bool ReadInteger(qint32 &Value)
    {
        if (QIODevice *device = Self().Device.get())
            return StreamReadInteger(device, Value);
        qint32 le = 0;
        if (!Self().Read(&le, sizeof le))
            return false;
        Value = qFromLittleEndian(le);
        return true;
    }
    bool ReadFloat(long double &Value)
    {
        if (QIODevice *device = Self().Device.get())
            return StreamReadFloat(device, Value);
        quint8 bytes[hx::ExtendedSize];
        if (!Self().Read(bytes, sizeof bytes))
            return false;
        Value = hx::DecodeExtended(bytes);
        return true;
    }
    bool ReadBoolean(bool &Value)
    {
        if (QIODevice *device = Self().Device.get())
            return StreamReadBoolean(device, Value);
        quint8 byte = 0;
        if (!Self().Read(&byte, 1))
            return false;
        Value = byte != 0;
        return true;
    }

private:
    Source &Self() { return static_cast<Source &>(*this); }
};

// A plain record read straight from the stream; a text takes a device over
// it, made at the first text.
struct StreamSource : RecordFields<StreamSource>
{
    explicit StreamSource(const hx::IStreamPtr &From) : Stream(From) {}

    const hx::IStreamPtr &Stream;
    std::unique_ptr<StorageStreamDevice> Device;

    bool Read(void *Into, quint32 Count)
    {
        quint32 done = 0;
        return !hx::FAILED(Stream->Read(Into, Count, &done)) && done == Count;
    }
    bool ReadText(QByteArray &Text)
    {
        if (!Device)
            Device = std::make_unique<StorageStreamDevice>(Stream);
        return StreamReadText(Device.get(), Text);
    }
};

// A stream's bytes read in place, as StreamSource reads a stream; a text
// takes a buffer over them, made at the first text.
struct BytesSource : RecordFields<BytesSource>
{
    QByteArray Data;
    qsizetype Position = 0;
    std::unique_ptr<QBuffer> Device;

    bool Read(void *Into, qsizetype Count)
    {
        if (Data.size() - Position < Count)
            return false;
        std::memcpy(Into, Data.constData() + Position, size_t(Count));
        Position += Count;
        return true;
    }
    QIODevice *Open()
    {
        if (!Device) {
            Device = std::make_unique<QBuffer>(&Data);
            Device->open(QIODevice::ReadOnly);
            Device->seek(Position);
        }
        return Device.get();
    }
    bool ReadText(QByteArray &Text) { return StreamReadText(Open(), Text); }
};

} // namespace

void THxSetting::GetStorageInfo(QString &StoragePath, QString &StreamName) const
{
    Q_D(const THxSetting);
    if (!d->FStorageInfoKnown) {
        d->FStoragePath = QStringLiteral("THxSettings");
        if (d->FBoundProperty.isEmpty()) {
            d->FStreamName = MakeIdent(d->FName);
        } else {
            QStringList Elements;
            ParseProperty(d->FBoundProperty, Elements);
            d->FStreamName = Elements.isEmpty() ? QString() : Elements.takeLast();
            for (const QString &Element : Elements)
                d->FStoragePath += u'\\' + Element;
        }
        d->FStorageInfoKnown = true;
    }
    StoragePath = d->FStoragePath;
    StreamName = d->FStreamName;
}

void THxSetting::SaveToStorage(const std::shared_ptr<hx::IStorage> &Storage)
{
    Q_D(THxSetting);
    if (!d->FRelAppSetting.isEmpty())
        return;
    // A path that leads nowhere tells nothing: what is stored stays.
    if (!d->FBoundProperty.isEmpty() && !d->TargetResolves())
        return;
    GetProperty();
    // The path and name are made once and read where they are kept.
    if (!d->FStorageInfoKnown) {
        QString StoragePath;
        QString StreamName;
        GetStorageInfo(StoragePath, StreamName);
    }
    if (!ValueHasChanged()) {
        // Back at its initial value: what an earlier save stored goes, so
        // that a restore does not bring the older value back.
        THxStorage(Storage).DestroyStream(d->FStoragePath, d->FStreamName);
        return;
    }
    // The stream gets its record in one write, made in one allocation. A
    // plain record is made first: making it has no effect outside, and a
    // component's new storage then takes it with no wrapper.
    QByteArray body;
    if (!d->FEncrypted) {
        body.reserve(32);
        d->AppendRecordBody(body);
        if (SaveInNewStorage(Storage, d->FStoragePath, d->FStreamName, body))
            return;
    }
    THxStorage Wrapper(Storage);
    if (!Wrapper.OpenStream(d->FStoragePath, d->FStreamName, true))
        return;
    if (d->FEncrypted) {
        body.reserve(32);
        d->AppendRecordBody(body);
    }
    Wrapper.WriteBinary(body.constData(), qint32(body.size()));
}

void THxSetting::RestoreFromStorage(const std::shared_ptr<hx::IStorage> &Storage)
{
    Q_D(THxSetting);
    if (!d->FRelAppSetting.isEmpty())
        return;
    if (!d->FStorageInfoKnown) {
        QString StoragePath;
        QString StreamName;
        GetStorageInfo(StoragePath, StreamName);
    }
    // The storage the last setting read from is most often this one's: it is
    // used where the restore keeps it, without a handle of its own.
    const RestoreScope *scope = RestoreScope::For(Storage.get());
    hx::IStorage *Folder = scope ? scope->Last(d->FStoragePath).get() : nullptr;
    hx::IStoragePtr Opened;
    if (!Folder) {
        Opened = OpenForReading(Storage, d->FStoragePath);
        Folder = Opened.get();
    }
    if (!Folder)
        return;
    // The value is stored without touching the property, which is then
    // written once.
    const auto readPlain = [&](auto &In) {
        qint32 kind = 0;
        if (In.ReadInteger(kind)) {
            ClearValue();
            Payload::Read(In, kind, *this);
        }
    };
    // A file opened for reading hands out the stream's bytes with no stream
    // made for each setting.
    hx::HRESULT Result = hx::S_OK;
    BytesSource Bytes;
    if (hx::cfb::ReadStreamInPlace(*Folder, d->FStreamName, ReadMode, Bytes.Data, Result)) {
        if (hx::FAILED(Result))
            return;
        const QScopedValueRollback<bool> hold(d->FHoldWriteBack, true);
        if (d->FEncrypted)
            d->ReadRecordBody(Bytes.Open());
        else
            readPlain(Bytes);
    } else {
        hx::IStreamPtr Stream;
        if (hx::FAILED(Folder->OpenStream(d->FStreamName, ReadMode, Stream)) || !Stream)
            return;
        const QScopedValueRollback<bool> hold(d->FHoldWriteBack, true);
        if (d->FEncrypted) {
            StorageStreamDevice device(Stream);
            d->ReadRecordBody(&device);
        } else {
            StreamSource in(Stream);
            readPlain(in);
        }
    }
    SetProperty();
}

// The form's structured storage

namespace {

// A storage writes its file when it is released, where a failure would go
// unseen: commit here, so that a save that did not reach the disk says so.
void CommitStorage(const std::shared_ptr<hx::IStorage> &Storage)
{
    if (!Storage)
        return;
    const hx::HRESULT result = Storage->Commit(hx::STGC_DEFAULT);
    if (hx::SUCCEEDED(result))
        return;
    const hx::StgErrorInfo why = hx::StgGetErrorInfo();
    hx::STATSTG info;
    Storage->Stat(info);
    // "Access is denied" alone does not say what to mend: the file system's
    // reason goes with it (a link to another user's file, a folder in the way).
    QString cause = hx::StgErrorText(result);
    if (result == hx::STG_E_ACCESSDENIED && why.Result == result && !why.Reason.isEmpty())
        cause += QStringLiteral(" (%1)").arg(why.Reason);
    throw EHxFormSettingsException(
        Messages::UnableToSaveStorageFile(QDir::toNativeSeparators(info.pwcsName), cause));
}

} // namespace

void THxFormSettings::SaveToStorage(const std::shared_ptr<hx::IStorage> &Storage,
                                    const QString &MRUPath)
{
    Q_D(THxFormSettings);
    {
        const StoragePathScope paths;
        d->VisitEach<THxSettingPrivate::StorageNamesAhead>(
            THxFormSettingsPrivate::Pass::Save,
            [&](THxSetting *Setting) { Setting->SaveToStorage(Storage); });
    }
    CommitStorage(Storage);
    if (!MRUPath.isEmpty())
        AddPathToMRU(MRUPath);
}

void THxFormSettings::RestoreFromStorage(const std::shared_ptr<hx::IStorage> &Storage)
{
    Q_D(THxFormSettings);
    const StoragePathScope paths;
    const RestoreScope reading(Storage.get());
    d->VisitEach(THxFormSettingsPrivate::Pass::Restore,
                 [&](THxSetting *Setting) { Setting->RestoreFromStorage(Storage); });
}

} // namespace HxSetting
