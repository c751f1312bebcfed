// TRegistry: opening keys, typed reads and writes of values, and flushing its changes to the hive.

#include "hx/Registry.h"

#include "core/Logging.h"
#include "registry/RegistryHive.h"
#include "registry/RegistryRoot.h"
#include "registry/RegistryValueData.h"

#include <atomic>
#include <cstring>

namespace hx {

namespace {

// The hives are shared by the whole process, so each TRegistry takes a number of its own here and
// marks its changes with it; flushing, discarding and orphaning pick changes out by that number.
std::atomic<quint64> NextOwnerId{1};

constexpr RootKey AllRoots[] = {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE};

// Any root but HKEY_LOCAL_MACHINE gets bit 1, the same split by which RegistryHive::ForRoot picks
// a hive.
unsigned RootBit(RootKey Root)
{
    return Root == HKEY_LOCAL_MACHINE ? 2u : 1u;
}

[[noreturn]] void RaiseSetFailed(const QString &Name)
{
    throw ERegistryException(QStringLiteral("Failed to set data for '%1'").arg(Name));
}

[[noreturn]] void RaiseGetFailed(const QString &Name)
{
    throw ERegistryException(QStringLiteral("Failed to get data for '%1'").arg(Name));
}

[[noreturn]] void RaiseInvalidType(const QString &Name)
{
    throw ERegistryException(QStringLiteral("Invalid data type for '%1'").arg(Name));
}

// A line break or a zero in a name could not be written to the hive file.
bool IsValidValueName(const QString &Name)
{
    for (QChar c : Name) {
        if (c == u'\n' || c == u'\r' || c.isNull())
            return false;
    }
    // An empty name passes: it is the default value of a key, written as "@".
    return true;
}

} // namespace

ERegistryException::~ERegistryException() = default;

TRegistry::TRegistry(hx::RootKey Root) : FRootKey(Root), FOwnerId(NextOwnerId++) {}

TRegistry::~TRegistry()
{
    for (hx::RootKey root : AllRoots) {
        RegistryHive *hive = RegistryHive::Existing(root);
        // A flush that failed earlier has already orphaned this object's changes, so they are not
        // tried a second time here.
        if (!hive || !hive->HasChanges(FOwnerId))
            continue;
        // An exception leaving a destructor would end the program, so a failed save is only
        // logged.
        try {
            hive->Flush(FOwnerId);
        } catch (const std::exception &error) {
            qCWarning(lcRegistry).noquote() << error.what();
        }
    }
}

void TRegistry::SetRootKey(hx::RootKey Value)
{
    // The open key is a path below the old root and means nothing under the new one.
    CloseKey();
    FRootKey = Value;
}

RegistryHive &TRegistry::Hive()
{
    RegistryHive &hive = RegistryHive::ForRoot(FRootKey);
    // Each object looks at the file once, so that it sees what other
    // processes saved before it was made.
    if (!(FRefreshedRoots & RootBit(FRootKey)) || !hive.IsLoaded()) {
        hive.Refresh();
        // Marked only after Refresh returns: if it throws, the next use tries to read the file
        // again.
        FRefreshedRoots |= RootBit(FRootKey);
    }
    return hive;
}

// Turns Key into a path from the root. With "Software\App" open, "Fonts" becomes
// "Software\App\Fonts", while a leading backslash makes the path start at the root.
bool TRegistry::ResolveKey(const QString &Key, QString &Path) const
{
    if (!NormalizeKeyPath(Key, Path))
        return false;
    if (Key.startsWith(u'\\') || !FKeyOpen || FCurrentKey.isEmpty())
        return true;
    // An empty key names the open key itself; joining it would leave a trailing backslash.
    if (Path.isEmpty()) {
        Path = FCurrentKey;
        return true;
    }
    // Below the open key the path must still keep within the registry's limits.
    const QString full = FCurrentKey + u'\\' + Path;
    return NormalizeKeyPath(full, Path);
}

// When this returns false, a key opened before stays open, because the fields change only once the
// key is found or created. A created key is a pending change and reaches the file with a flush.
bool TRegistry::OpenKey(const QString &Key, bool CanCreate)
{
    // A setting after another of the same key, opened from no open key: the
    // path was valid then and the key is there while no key came or went.
    if (!FKeyOpen && FOpened.Item && FOpenedArgument == Key &&
        FOpened.Stamp == Hive().Tree().KeysStamp()) {
        FKeyOpen = true;
        FCurrentKey = static_cast<const RegKey *>(FOpened.Item)->Path;
        FCurrentFolded = FOpenedFolded;
        FKeyFound = FOpened;
        FValueFound = Found();
        return true;
    }
    // Only an open from no open key is remembered. With a key open the same argument may be
    // relative to it, and so name a different key each time.
    const bool fromNoKey = !FKeyOpen;
    QString path;
    if (!ResolveKey(Key, path))
        return false;
    RegistryHive &hive = Hive();
    QString folded;
    const RegKey *key = hive.Tree().FindKey(path, folded);
    if (!key) {
        if (!CanCreate)
            return false;
        const RegPath keyPath(path, folded);
        hive.Apply(FOwnerId, RegChange{RegChange::CreateKey, keyPath, {}});
        key = hive.Tree().FindKey(keyPath);
    }
    FKeyOpen = true;
    // Taken from the tree, so CurrentPath gives the spelling the key is stored with, not the one
    // the caller typed.
    FCurrentKey = key->Path;
    FCurrentFolded = folded;
    // The stamp is read after a possible creation, so that it belongs to the tree the pointer was
    // found in.
    FKeyFound = Found{key, hive.Tree().KeysStamp()};
    FValueFound = Found();
    if (fromNoKey) {
        FOpened = FKeyFound;
        FOpenedArgument = Key;
        FOpenedFolded = folded;
    }
    return true;
}

// Saves nothing: pending changes stay in the hive. FOpened is kept, so that opening the same key
// again can skip the lookup.
void TRegistry::CloseKey()
{
    FKeyFound = Found();
    FValueFound = Found();
    FKeyOpen = false;
    FCurrentKey.clear();
    FCurrentFolded.clear();
}

QString TRegistry::CurrentPath() const
{
    return FCurrentKey;
}

bool TRegistry::KeyExists(const QString &Key)
{
    QString path;
    return ResolveKey(Key, path) && Hive().Tree().FindKey(path);
}

bool TRegistry::DeleteKey(const QString &Key)
{
    QString path;
    // The root itself cannot be deleted. With a key below it open, though, an empty Key resolves
    // to that open key and deletes it with this call.
    if (!ResolveKey(Key, path) || path.isEmpty())
        return false;
    RegistryHive &hive = Hive();
    const RegPath keyPath(path);
    if (!hive.Tree().FindKey(keyPath))
        return false;
    hive.Apply(FOwnerId, RegChange{RegChange::DeleteKey, keyPath, {}});
    return true;
}

void TRegistry::GetKeyNames(QStringList &Strings)
{
    Strings.clear();
    if (FKeyOpen)
        Strings = Hive().Tree().SubKeyNames(RegPath(FCurrentKey, FCurrentFolded));
}

bool TRegistry::HasSubKeys()
{
    return FKeyOpen && Hive().Tree().HasSubKeys(RegPath(FCurrentKey, FCurrentFolded));
}

// Null when no key is open, or when the open key has since been deleted, by this object or
// another.
const RegKey *TRegistry::OpenedKey()
{
    if (!FKeyOpen)
        return nullptr;
    const RegTree &tree = Hive().Tree();
    if (!FKeyFound.Item || FKeyFound.Stamp != tree.KeysStamp())
        FKeyFound = Found{tree.FindKey(RegPath(FCurrentKey, FCurrentFolded)), tree.KeysStamp()};
    return static_cast<const RegKey *>(FKeyFound.Item);
}

const RegValue *TRegistry::FindValue(const QString &Name)
{
    const RegKey *key = OpenedKey();
    if (!key)
        return nullptr;
    // Stamps never repeat, so an equal stamp is one of this view.
    const quint64 stamp = Hive().Tree().Stamp();
    // The name is compared exactly, so another spelling only costs a new lookup. A missing value
    // is looked up each time, as its Item is null.
    if (FValueFound.Item && FValueFound.Stamp == stamp && FValueName == Name)
        return static_cast<const RegValue *>(FValueFound.Item);
    const RegValue *value = RegTree::FindValueIn(*key, Name);
    FValueFound = Found{value, stamp};
    FValueName = Name;
    return value;
}

bool TRegistry::ValueExists(const QString &Name)
{
    return FindValue(Name) != nullptr;
}

bool TRegistry::DeleteValue(const QString &Name)
{
    if (!FindValue(Name))
        return false;
    // Only the name counts for a deletion; the type and data are fillers.
    Hive().Apply(FOwnerId, RegChange{RegChange::DeleteValue, RegPath(FCurrentKey, FCurrentFolded),
                                     RegValue{Name, 0, {}}});
    return true;
}

void TRegistry::GetValueNames(QStringList &Strings)
{
    Strings.clear();
    if (!FKeyOpen)
        return;
    if (const RegKey *key = Hive().Tree().FindKey(RegPath(FCurrentKey, FCurrentFolded))) {
        for (const RegValue &value : key->Values)
            Strings.append(value.Name);
    }
}

// Returns -1 for a missing value, which tells it apart from an empty one with size 0.
qint32 TRegistry::GetDataSize(const QString &Name)
{
    const RegValue *value = FindValue(Name);
    return value ? qint32(value->Data.size()) : -1;
}

TRegDataType TRegistry::GetDataType(const QString &Name)
{
    const RegValue *value = FindValue(Name);
    // A missing value and one of a type not listed below both give rdUnknown; ValueExists tells
    // them apart.
    if (!value)
        return rdUnknown;
    switch (value->Type) {
    case REG_SZ:
        return rdString;
    case REG_EXPAND_SZ:
        return rdExpandString;
    case REG_DWORD:
        return rdInteger;
    case REG_BINARY:
        return rdBinary;
    default:
        return rdUnknown;
    }
}

// Every typed write ends here. The change goes into the hive's view and its pending list, not yet
// into the file.
void TRegistry::Write(const QString &Name, quint32 Type, const QByteArray &Data)
{
    if (!FKeyOpen)
        RaiseSetFailed(Name);
    if (!IsValidValueName(Name))
        throw ERegistryException(
            QStringLiteral("Failed to set data for '%1': a value name cannot hold a line break "
                           "or a zero character")
                .arg(ShownInMessage(Name)));
    Hive().Apply(FOwnerId, RegChange{RegChange::SetValue, RegPath(FCurrentKey, FCurrentFolded),
                                     RegValue{Name, Type, Data}});
}

void TRegistry::WriteString(const QString &Name, const QString &Value)
{
    Write(Name, REG_SZ, RegValueData::FromString(Value));
}

void TRegistry::WriteExpandString(const QString &Name, const QString &Value)
{
    Write(Name, REG_EXPAND_SZ, RegValueData::FromString(Value));
}

void TRegistry::WriteInteger(const QString &Name, qint32 Value)
{
    // The cast keeps the bits: -1 is stored as ffffffff, and ReadInteger casts it back to -1.
    Write(Name, REG_DWORD, RegValueData::FromDword(quint32(Value)));
}

void TRegistry::WriteBinaryData(const QString &Name, const void *Buffer, qint32 Size)
{
    // A null Buffer is fine for an empty value. A negative Size must not get through, since
    // QByteArray would take it as "read up to the first zero byte".
    if (Size < 0 || (Size > 0 && !Buffer))
        RaiseSetFailed(Name);
    Write(Name, REG_BINARY, QByteArray(static_cast<const char *>(Buffer), Size));
}

// Type and Data are not checked against each other: a REG_DWORD of 3 bytes is stored, but
// ReadInteger then raises.
void TRegistry::WriteRawData(const QString &Name, quint32 Type, const QByteArray &Data)
{
    Write(Name, Type, Data);
}

QString TRegistry::ReadString(const QString &Name)
{
    const RegValue *value = FindValue(Name);
    // A missing value reads as an empty string, while ReadInteger raises for one.
    if (!value)
        return QString();
    if (value->Type != REG_SZ && value->Type != REG_EXPAND_SZ)
        RaiseInvalidType(Name);
    return RegValueData::ToString(value->Data);
}

qint32 TRegistry::ReadInteger(const QString &Name)
{
    const RegValue *value = FindValue(Name);
    if (!value)
        RaiseGetFailed(Name);
    if (value->Type != REG_DWORD || value->Data.size() != 4)
        RaiseInvalidType(Name);
    return qint32(RegValueData::ToDword(value->Data));
}

qint32 TRegistry::ReadBinaryData(const QString &Name, void *Buffer, qint32 Size)
{
    const RegValue *value = FindValue(Name);
    if (!value)
        return 0;
    switch (value->Type) {
    case REG_SZ:
    case REG_EXPAND_SZ:
    case REG_DWORD:
        RaiseInvalidType(Name);
    // Types without a reader of their own are handed out as plain bytes.
    default:
        break;
    }
    const qint32 size = qint32(value->Data.size());
    // Checked before copying, so the caller never gets part of a value: 10 bytes into a buffer of
    // 8 raise.
    if (size > Size || (size > 0 && !Buffer))
        RaiseGetFailed(Name);
    if (size > 0)
        std::memcpy(Buffer, value->Data.constData(), size_t(size));
    return size;
}

// Type and Data are left untouched when the value is missing.
bool TRegistry::ReadRawData(const QString &Name, quint32 &Type, QByteArray &Data)
{
    const RegValue *value = FindValue(Name);
    if (!value)
        return false;
    Type = value->Type;
    Data = value->Data;
    return true;
}

// Drops only changes still marked with this object's id; those orphaned by a failed flush stay
// pending.
void TRegistry::DiscardChanges()
{
    for (hx::RootKey root : AllRoots) {
        if (RegistryHive *hive = RegistryHive::Existing(root))
            hive->Discard(FOwnerId);
    }
}

// Saves the hives one after the other; if the first throws, the second is not tried and its
// changes stay pending. Earlier changes of other objects go along: with changes made by A, B, A, a
// flush of A writes three, a flush of B the first two.
void TRegistry::Flush()
{
    for (hx::RootKey root : AllRoots) {
        if (RegistryHive *hive = RegistryHive::Existing(root))
            hive->Flush(FOwnerId);
    }
}

// With changes in both hives, a journal lets a save that was interrupted between the two files be
// completed later.
void TRegistry::FlushTogether()
{
    RegistryHive::FlushTogether(FOwnerId);
}

QString TRegistry::HiveFileName(hx::RootKey Root)
{
    return RegistryHive::ForRoot(Root).FileName();
}

// Pending changes of every object are lost with the hives, so flush first. The next use creates
// the hive anew and reads its file.
void TRegistry::ReloadHives()
{
    RegistryHive::DropAll();
}

} // namespace hx
