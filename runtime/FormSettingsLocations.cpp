// The four locations of a form's settings: the registry, a caller's stream
// (the "HX10" settings stream), a structured storage, and the application's
// own handlers. Every save visits the component's settings in list order, then
// the form-state settings; every restore does the same and then applies the
// form state.

#include "HxSettingMessages.h"
#include "registry/Registry.h"
#include "rtti/PropertyAccess.h"
#include "SettingPayload_p.h"
#include "SettingsLookup_p.h"
#include "storage/Storage.h"
#include "StoragePaths_p.h"
#include "StreamPrimitives.h"
#include "THxFormSettings.h"
#include "THxFormSettings_p.h"
#include "THxNameTable.h"
#include "THxSetting.h"
#include "THxSetting_p.h"

#include <QDir>
#include <QIODevice>

namespace HxSetting {

using Pass = THxFormSettingsPrivate::Pass;

namespace {

const QString Signature = QStringLiteral("HX10");

// The form-state settings of one save or restore, destroyed on every path.
class FormStateScope
{
public:
    explicit FormStateScope(const THxFormSettings &Owner) { Owner.CreateFormSettings(List); }
    ~FormStateScope() { THxFormSettings::FreeFormSettings(List); }
    FormStateScope(const FormStateScope &) = delete;
    FormStateScope &operator=(const FormStateScope &) = delete;

    QList<THxSetting *> List;
};

// A general setting with an empty name would write a record under an empty
// name, which the name-table read cannot take back: such a setting is kept
// out of the settings stream (it still travels through the other locations).
bool InSettingsStream(const THxSetting *Setting)
{
    return !THxSettingPrivate::get(Setting)->UniqueName().isEmpty();
}

[[noreturn]] void UnexpectedContents()
{
    throw EHxFormSettingsException(Messages::UnexpectedStreamContents());
}

// A position inside the stream, or the stream is damaged. Checked before any
// seek: a writable buffer would grow to a position past its end.
qint64 CheckedPosition(QIODevice *Stream, qint32 Position)
{
    if (Position < 0 || (!Stream->isSequential() && Position > Stream->size()))
        UnexpectedContents();
    return Position;
}

} // namespace

// The one visit of every location

template <typename Visit> void THxFormSettingsPrivate::VisitEach(Pass Direction, Visit &&Apply)
{
    Q_Q(THxFormSettings);
    hx::ComponentIndexScope components(FForm);
    for (THxSetting *setting : std::as_const(FSettings))
        Apply(setting);
    FormStateScope formState(*q);
    if (Direction == Pass::Save)
        q->GetFormSettings(formState.List);
    for (THxSetting *setting : std::as_const(formState.List))
        Apply(setting);
    if (Direction == Pass::Restore)
        q->SetFormSettings(formState.List);
}

// Registry

QString THxFormSettingsPrivate::FormKeyName() const
{
    if (!FForm)
        return QStringLiteral("FormSettings");
    if (!FForm->objectName().isEmpty())
        return FForm->objectName();
    // A form that was never named has its class's name: forms of different
    // classes keep apart, and no key path ends in an empty element.
    return QString::fromLatin1(FForm->metaObject()->className()).section(QStringLiteral("::"), -1);
}

QString THxFormSettingsPrivate::RegistryKeyPath() const
{
    return q_func()->GetSettingsKeyPath(FormKeyName());
}

void THxFormSettings::SaveToRegistry()
{
    Q_D(THxFormSettings);
    hx::TRegistry registry(RootOf(d->FRegistryRootKey));
    const QString keyPath = d->RegistryKeyPath();
    d->VisitEach(Pass::Save,
                 [&](THxSetting *Setting) { Setting->SaveToRegistry(registry, keyPath); });
    // Written now, so that a hive that cannot be written is an error here
    // rather than a warning when the accessor is released.
    registry.Flush();
}

void THxFormSettings::RestoreFromRegistry()
{
    Q_D(THxFormSettings);
    hx::TRegistry registry(RootOf(d->FRegistryRootKey));
    const QString keyPath = d->RegistryKeyPath();
    d->VisitEach(Pass::Restore,
                 [&](THxSetting *Setting) { Setting->RestoreFromRegistry(registry, keyPath); });
}

// Stream

void THxFormSettings::SaveToStream(QIODevice *Stream, const QString &MRUPath)
{
    Q_D(THxFormSettings);
    // The header is filled in by seeking back: without an open, writable,
    // seekable stream the container could only come out damaged. A stream open
    // for appending writes at its end wherever it was moved to.
    if (!Stream || !Stream->isWritable() || Stream->isSequential() ||
        Stream->openMode().testFlag(QIODevice::Append))
        throw EHxFormSettingsException(
            QStringLiteral("Settings can only be saved into an open, writable, seekable stream"));
    StreamWriteString(Stream, Signature);
    const qint64 header = Stream->pos();
    StreamWriteInteger(Stream, 0);
    StreamWriteInteger(Stream, 0);

    THxNameTable names;
    d->VisitEach(Pass::Save, [&](THxSetting *Setting) {
        if (InSettingsStream(Setting))
            Setting->SaveToStream(Stream, names);
    });

    const qint64 table = Stream->pos();
    QByteArray entries;
    Payload::BufferIO out{entries};
    out.WriteInteger(qint32(names.Count()));
    for (qsizetype i = 0; i < names.Count(); ++i) {
        const QByteArrayView name = names.NameUtf8(i);
        out.WriteText(QByteArray::fromRawData(name.data(), name.size()));
        out.WriteInteger(names.Position(i));
    }
    StreamWriteBinary(Stream, entries.constData(), qint32(entries.size()));
    const qint64 end = Stream->pos();
    Stream->seek(header);
    StreamWriteInteger(Stream, qint32(end));
    StreamWriteInteger(Stream, qint32(table));
    Stream->seek(end);

    if (!MRUPath.isEmpty())
        AddPathToMRU(MRUPath);
}

void THxFormSettings::RestoreFromStream(QIODevice *Stream)
{
    Q_D(THxFormSettings);
    QString signature;
    if (!Stream || !StreamReadString(Stream, signature) || signature != Signature)
        throw EHxFormSettingsException(Messages::NotAtStreamLocation());
    qint32 end = 0;
    qint32 table = 0;
    if (!StreamReadInteger(Stream, end) || !StreamReadInteger(Stream, table))
        UnexpectedContents();
    CheckedPosition(Stream, end);
    if (!Stream->seek(CheckedPosition(Stream, table)))
        UnexpectedContents();

    THxNameTable names;
    qint32 count = 0;
    if (!StreamReadInteger(Stream, count))
        UnexpectedContents();
    for (qint32 i = 0; i < count; ++i) {
        QByteArray name;
        qint32 position = 0;
        if (!StreamReadText(Stream, name) || !StreamReadInteger(Stream, position))
            UnexpectedContents();
        names.Add(name, qint32(CheckedPosition(Stream, position)));
    }

    d->VisitEach(Pass::Restore, [&](THxSetting *Setting) {
        if (InSettingsStream(Setting))
            Setting->RestoreFromStream(Stream, names);
    });
    Stream->seek(end);
}

// Structured storage

// A storage writes its file when it is released, where a failure would go
// unseen: commit here, so that a save that did not reach the disk says so.
namespace {

void CommitStorage(const std::shared_ptr<hx::IStorage> &Storage)
{
    if (!Storage)
        return;
    const hx::HRESULT result = Storage->Commit(hx::STGC_DEFAULT);
    if (hx::SUCCEEDED(result))
        return;
    hx::STATSTG info;
    Storage->Stat(info);
    throw EHxFormSettingsException(Messages::UnableToSaveStorageFile(
        QDir::toNativeSeparators(info.pwcsName), hx::StgErrorText(result)));
}

} // namespace

void THxFormSettings::SaveToStorage(const std::shared_ptr<hx::IStorage> &Storage,
                                    const QString &MRUPath)
{
    Q_D(THxFormSettings);
    {
        const StoragePathScope paths;
        d->VisitEach(Pass::Save, [&](THxSetting *Setting) { Setting->SaveToStorage(Storage); });
    }
    CommitStorage(Storage);
    if (!MRUPath.isEmpty())
        AddPathToMRU(MRUPath);
}

void THxFormSettings::RestoreFromStorage(const std::shared_ptr<hx::IStorage> &Storage)
{
    Q_D(THxFormSettings);
    const StoragePathScope paths;
    d->VisitEach(Pass::Restore, [&](THxSetting *Setting) { Setting->RestoreFromStorage(Storage); });
}

// User location

void THxFormSettings::SaveToUser()
{
    Q_D(THxFormSettings);
    if (!IsOnUserSaveAssigned())
        return;
    d->VisitEach(Pass::Save, [this](THxSetting *Setting) { Q_EMIT OnUserSave(this, Setting); });
}

void THxFormSettings::RestoreFromUser()
{
    Q_D(THxFormSettings);
    if (!IsOnUserRestoreAssigned())
        return;
    d->VisitEach(Pass::Restore,
                 [this](THxSetting *Setting) { Q_EMIT OnUserRestore(this, Setting); });
}

} // namespace HxSetting
