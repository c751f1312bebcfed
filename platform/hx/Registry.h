// The registry: value types, its error, and typed access to the keys and values of one hive.

#pragma once

#include "hx/Exception.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace hx {

class RegistryHive;
struct RegKey;
struct RegValue;

/// The two roots a program may keep its values under. Each is one hive, kept
/// once per process and persisted as a .reg text file in the user's config
/// folder.
enum RootKey { HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE };

/// The type of a stored value as TRegistry reports it; every type other than
/// the four below (hex(N) values read from a file) is rdUnknown.
enum TRegDataType { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

/// The raw value types as the export format numbers them.
enum RegValueType : quint32 {
    REG_NONE = 0,
    REG_SZ = 1,
    REG_EXPAND_SZ = 2,
    REG_BINARY = 3,
    REG_DWORD = 4,
    REG_MULTI_SZ = 7,
};

/// Raised by every registry operation that fails: a write without an open key,
/// a read of a value of another type, a hive file that cannot be read or written.
class HXPLATFORM_EXPORT ERegistryException : public Exception
{
public:
    /// Takes the message.
    using Exception::Exception;
    ~ERegistryException() override;
};

/// Typed access to one hive, one key at a time. Keys are paths relative to the
/// root ("Software\Acme"); a path starting with "\" is taken from the root, any
/// other from the open key. Key and value names are case-insensitive and
/// case-preserving; the empty value name is the key's default value.
///
/// Changes are visible at once to every TRegistry of the process. They reach
/// the file when this object is destroyed or on Flush(): under a lock, merged
/// on top of whatever other processes wrote since, in one atomic rewrite.
class HXPLATFORM_EXPORT TRegistry
{
public:
    /// An accessor of the hive of Root, with no key open.
    explicit TRegistry(hx::RootKey Root = HKEY_CURRENT_USER);
    /// Writes the changes that no Flush() has tried yet. A failure cannot be
    /// raised from here: it is reported through the "hx.registry" logging
    /// category and the changes stay queued for the next flush of any object
    /// of the process. Call Flush() first to see errors.
    ~TRegistry();

    TRegistry(const TRegistry &) = delete;
    TRegistry &operator=(const TRegistry &) = delete;

    /// The root whose hive this object reads and writes.
    hx::RootKey RootKey() const { return FRootKey; }
    /// Closes the open key.
    void SetRootKey(hx::RootKey Value);

    /// Opens Key; creates it and every missing key above it when CanCreate.
    /// False when the key does not exist (and may not be created) or the path
    /// is not a valid key name.
    bool OpenKey(const QString &Key, bool CanCreate);
    /// Closes the open key, if any; changes stay queued for the next flush.
    void CloseKey();
    /// The open key's path from the root, empty when none is open.
    QString CurrentPath() const;
    /// Whether a key is open.
    bool HasCurrentKey() const { return FKeyOpen; }

    /// Whether Key exists; the open key stays as it is.
    bool KeyExists(const QString &Key);
    /// Deletes Key with everything below it; false when it did not exist.
    bool DeleteKey(const QString &Key);
    /// Fills Strings with the names of the open key's sub-keys.
    void GetKeyNames(QStringList &Strings);
    /// Whether the open key has sub-keys.
    bool HasSubKeys();

    /// Values of the open key.
    bool ValueExists(const QString &Name);
    /// Deletes the value Name of the open key; false when it did not exist.
    bool DeleteValue(const QString &Name);
    /// Fills Strings with the names of the open key's values.
    void GetValueNames(QStringList &Strings);
    /// Bytes of the stored data (UTF-16 with its terminating zero for the
    /// string types), -1 when the value does not exist.
    qint32 GetDataSize(const QString &Name);
    /// rdUnknown when the value does not exist.
    TRegDataType GetDataType(const QString &Name);

    /// Writes Value as a REG_SZ value of the open key; raises ERegistryException
    /// without an open key.
    void WriteString(const QString &Name, const QString &Value);
    /// Writes Value as a REG_EXPAND_SZ value; raises like WriteString().
    void WriteExpandString(const QString &Name, const QString &Value);
    /// Writes Value as a REG_DWORD value; raises like WriteString().
    void WriteInteger(const QString &Name, qint32 Value);
    /// Writes Size bytes from Buffer as a REG_BINARY value; raises like WriteString().
    void WriteBinaryData(const QString &Name, const void *Buffer, qint32 Size);

    /// Empty when the value does not exist; raises for a type other than the
    /// two string types.
    QString ReadString(const QString &Name);
    /// Raises when the value does not exist or is not an integer.
    qint32 ReadInteger(const QString &Name);
    /// Copies the data into Buffer and returns its size; 0 when the value does
    /// not exist. Raises for a string or integer value and when Size is too small.
    qint32 ReadBinaryData(const QString &Name, void *Buffer, qint32 Size);

    /// Any value with its raw type and bytes, for tools that show or copy a hive.
    bool ReadRawData(const QString &Name, quint32 &Type, QByteArray &Data);
    /// Writes Data with the raw Type; raises like WriteString().
    void WriteRawData(const QString &Name, quint32 Type, const QByteArray &Data);

    /// Writes this object's pending changes to the hive file; raises on
    /// failure. Each change is tried once by this object: after a failed
    /// flush its changes wait for the next flush of any object, and the
    /// destructor does not try them again.
    void Flush();
    /// The same as one save when this object changed both hives (after
    /// SetRootKey): a crash at any moment leaves both old or both new.
    void FlushTogether();
    /// Drops this object's changes that have not reached the file.
    void DiscardChanges();

    /// The file that keeps the hive of Root.
    static QString HiveFileName(hx::RootKey Root);
    /// Drops the hives cached by this process, with any changes not yet
    /// flushed; the next use reads the files again from the config folder then
    /// in effect. For tests that change XDG_CONFIG_HOME or let other processes
    /// write the files.
    static void ReloadHives();

private:
    RegistryHive &Hive();
    bool ResolveKey(const QString &Key, QString &Path) const;
    const RegValue *FindValue(const QString &Name);
    /// The open key in the hive's view, found again only after the view changed.
    const RegKey *OpenedKey();
    void Write(const QString &Name, quint32 Type, const QByteArray &Data);

    hx::RootKey FRootKey;
    bool FKeyOpen = false;
    QString FCurrentKey; ///< the open key's path, spelt as the key was created
    QString FCurrentFolded;
    quint64 FOwnerId;
    /// The open key and the value found last, with the stamp of the view they
    /// were found in: a setting asks for one value several times in a row.
    struct Found
    {
        const void *Item = nullptr;
        quint64 Stamp = 0;
    };
    Found FKeyFound;
    Found FValueFound;
    QString FValueName;
    /// The key the last OpenKey from no open key found, and what it was given.
    Found FOpened;
    QString FOpenedArgument;
    QString FOpenedFolded;
    unsigned FRefreshedRoots = 0; ///< roots whose file this object has checked
};

} // namespace hx
