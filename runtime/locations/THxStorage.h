// A short-lived wrapper that opens one stream of a compound file and moves values through it.

#pragma once

#include "HxSettingGlobal.h"

#include <memory>
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace hx {
class IStorage;
class IStream;
} // namespace hx

class QIODevice;

namespace HxSetting {

class THxStoragePrivate;

/// A short-lived wrapper over a compound file: walks a path of nested storages,
/// opens one stream at its end and moves the primitive encodings through it
/// (those of StreamPrimitives.h, on Device()).
class HXSETTING_EXPORT THxStorage
{
public:
    /// Opens the compound file, creating it when there is none; raises
    /// hx::Exception "Unable to create storage file" when that fails or the
    /// file is of another kind.
    explicit THxStorage(const QString &FileName);
    /// A wrapper over a storage the caller opened; it is released with the wrapper.
    explicit THxStorage(const std::shared_ptr<hx::IStorage> &Storage);
    ~THxStorage();

    THxStorage(const THxStorage &) = delete;
    THxStorage &operator=(const THxStorage &) = delete;

    /// Whether a compound-file result code reports failure.
    static bool DidFail(qint32 Result);
    /// Whether FileName is a compound file.
    static bool IsStorageFile(const QString &FileName);
    /// Splits a storage path at its backslashes into List.
    static void ParsePathName(QString Path, QStringList &List);

    /// Opens, below Parent, the storages Names lists, one level after another,
    /// creating the missing ones when Create; false when one cannot be opened.
    /// Without Create, a storage or stream that cannot be opened for writing
    /// (a file opened read-only) is opened for reading.
    bool OpenSubStorage(const std::shared_ptr<hx::IStorage> &Parent, QStringList &Names,
                        bool Create);
    /// Releases the storages OpenSubStorage() opened; false when none was open.
    bool CloseSubStorage();
    /// Opens (or, with Create, creates) the stream Name in the storage Path
    /// names below the root; false when that fails.
    bool OpenStream(const QString &Path, const QString &Name, bool Create);
    /// Releases the open stream and its storages; false when none was open.
    bool CloseStream();
    /// Removes the stream Name at Path (no storage is created); false when
    /// there is none or it cannot be removed.
    bool DestroyStream(const QString &Path, const QString &Name);
    /// The open stream as a random-access device; null while none is open.
    QIODevice *Device() const;
    /// Writes what the root storage holds back to its file; false when that
    /// fails (a full disk, a file that cannot be replaced). Without a commit
    /// the changes are written when the root is released, where a failure can
    /// only be reported through the "hx.storage" logging category.
    bool Commit();

    /// @{
    /// A stream primitive (StreamPrimitives.h) on the open stream; false
    /// without one, or when the transfer did not happen whole.
    bool WriteString(const QString &Value);
    bool WriteInteger(qint32 Value);
    bool WriteFloat(long double Value);
    bool WriteBoolean(bool Value);
    bool WriteBinary(const void *Buffer, qint32 Count);

    bool ReadString(QString &Value);
    bool ReadInteger(qint32 &Value);
    bool ReadFloat(long double &Value);
    bool ReadBoolean(bool &Value);
    bool ReadBinary(void *Buffer, qint32 Count);
    /// @}

    /// The String encoding over raw UTF-8 bytes, for a setting's stored text.
    /// Unlike StreamReadText, a short text still yields the bytes that came,
    /// up to the first NUL; only a text read whole counts as read.
    bool WriteText(const QByteArray &Text);
    /// Reads the String encoding into Text as its raw bytes (see WriteText()).
    bool ReadText(QByteArray &Text);
    /// Reads Count bytes, never taking more memory than the stream still holds;
    /// Bytes gets what came.
    bool ReadBytes(qint32 Count, QByteArray &Bytes);

private:
    // The storage at Path below the root (kept open in the wrapper), or the
    // one open already when Path is empty.
    bool OpenPath(const QString &Path, bool Create);

    const std::unique_ptr<THxStoragePrivate> d;
};

} // namespace HxSetting
