// Compound files: nested storages of named streams in one file, with their calls and result codes.

#pragma once

#include "hx/PlatformGlobal.h"

#include <array>
#include <memory>
#include <QList>
#include <QString>
#include <QtGlobal>

// Compound files ("structured storage"): nested storages holding named streams in one
// file, with the calls and result codes Windows gives them, so that callers read like
// code written against Windows' own interface.
namespace hx {

/// The result of a compound-file call: S_OK or S_FALSE on success, a negative
/// STG_E_ code on failure; test it with SUCCEEDED() or FAILED().
using HRESULT = qint32;

/// A result code from its unsigned form as Windows writes it (0x80030002).
constexpr HRESULT MakeHResult(quint32 Code)
{
    return static_cast<HRESULT>(Code);
}

/// @{
/// A result code, with the value and meaning Windows gives it.
constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT STG_E_INVALIDFUNCTION = MakeHResult(0x80030001u);
constexpr HRESULT STG_E_FILENOTFOUND = MakeHResult(0x80030002u);
constexpr HRESULT STG_E_PATHNOTFOUND = MakeHResult(0x80030003u);
constexpr HRESULT STG_E_ACCESSDENIED = MakeHResult(0x80030005u);
constexpr HRESULT STG_E_INSUFFICIENTMEMORY = MakeHResult(0x80030008u);
constexpr HRESULT STG_E_INVALIDPOINTER = MakeHResult(0x80030009u);
constexpr HRESULT STG_E_WRITEFAULT = MakeHResult(0x8003001Du);
constexpr HRESULT STG_E_READFAULT = MakeHResult(0x8003001Eu);
constexpr HRESULT STG_E_SHAREVIOLATION = MakeHResult(0x80030020u);
constexpr HRESULT STG_E_LOCKVIOLATION = MakeHResult(0x80030021u);
constexpr HRESULT STG_E_FILEALREADYEXISTS = MakeHResult(0x80030050u);
constexpr HRESULT STG_E_INVALIDPARAMETER = MakeHResult(0x80030057u);
constexpr HRESULT STG_E_MEDIUMFULL = MakeHResult(0x80030070u);
constexpr HRESULT STG_E_INVALIDHEADER = MakeHResult(0x800300FBu);
constexpr HRESULT STG_E_INVALIDNAME = MakeHResult(0x800300FCu);
constexpr HRESULT STG_E_INVALIDFLAG = MakeHResult(0x800300FFu);
constexpr HRESULT STG_E_REVERTED = MakeHResult(0x80030102u);
constexpr HRESULT STG_E_DOCFILECORRUPT = MakeHResult(0x80030109u);
/// @}

/// Whether Result reports success (S_OK or S_FALSE).
constexpr bool SUCCEEDED(HRESULT Result)
{
    return Result >= 0;
}
/// Whether Result reports a failure.
constexpr bool FAILED(HRESULT Result)
{
    return Result < 0;
}

/// @{
/// An open or create mode flag, with Windows' value; combine them with |.
constexpr quint32 STGM_READ = 0x00000000;
constexpr quint32 STGM_WRITE = 0x00000001;
constexpr quint32 STGM_READWRITE = 0x00000002;
constexpr quint32 STGM_SHARE_DENY_NONE = 0x00000040;
constexpr quint32 STGM_SHARE_DENY_READ = 0x00000030;
constexpr quint32 STGM_SHARE_DENY_WRITE = 0x00000020;
constexpr quint32 STGM_SHARE_EXCLUSIVE = 0x00000010;
constexpr quint32 STGM_DIRECT = 0x00000000;
constexpr quint32 STGM_FAILIFTHERE = 0x00000000;
constexpr quint32 STGM_CREATE = 0x00001000;
constexpr quint32 STGM_TRANSACTED = 0x00010000;
/// @}

/// @{
/// An element type, as Stat() and EnumElements() report it in STATSTG::type.
constexpr quint32 STGTY_STORAGE = 1;
constexpr quint32 STGTY_STREAM = 2;
/// @}

/// @{
/// A seek origin of IStream::Seek(): the start, the current position, the end.
constexpr quint32 STREAM_SEEK_SET = 0;
constexpr quint32 STREAM_SEEK_CUR = 1;
constexpr quint32 STREAM_SEEK_END = 2;
/// @}

/// The flags of a plain Commit().
constexpr quint32 STGC_DEFAULT = 0;

/// The longest element name the file format holds, in UTF-16 code units.
constexpr int MaxElementNameLength = 31;

/// What Stat() and EnumElements() tell of an element, in Windows' field names.
struct STATSTG
{
    QString pwcsName;               ///< the element's name
    quint32 type = 0;               ///< STGTY_STORAGE or STGTY_STREAM
    quint64 cbSize = 0;             ///< a stream's size in bytes
    quint64 mtime = 0;              ///< FILETIME: 100 ns units since 1601
    quint64 ctime = 0;              ///< creation time, as mtime
    quint32 grfMode = 0;            ///< the mode the element is open in
    std::array<quint8, 16> clsid{}; ///< a storage's class identifier
    quint32 grfStateBits = 0;       ///< a storage's state bits
};

class IStream;
class IStorage;
/// A handle of an open stream; releasing the last one closes it.
using IStreamPtr = std::shared_ptr<IStream>;
/// A handle of an open storage; releasing the last one closes it.
using IStoragePtr = std::shared_ptr<IStorage>;

/// A stream of bytes inside a storage, with a seek position of its own.
class HXPLATFORM_EXPORT IStream
{
public:
    virtual ~IStream();

    /// Done (may be null) receives the number of bytes moved.
    virtual HRESULT Read(void *Buffer, quint32 Count, quint32 *Done) = 0;
    /// Writes Count bytes at the seek position; Done (may be null) receives the
    /// number written.
    virtual HRESULT Write(const void *Buffer, quint32 Count, quint32 *Done) = 0;
    /// Moves the seek position by Move from Origin (a STREAM_SEEK_ value);
    /// NewPosition (may be null) receives the new position.
    virtual HRESULT Seek(qint64 Move, quint32 Origin, quint64 *NewPosition) = 0;
    /// Makes the stream NewSize bytes long.
    virtual HRESULT SetSize(quint64 NewSize) = 0;
    /// Fills Info with the stream's name, size and mode.
    virtual HRESULT Stat(STATSTG &Info) = 0;
    /// Nothing to do for a stream in direct mode; S_OK.
    virtual HRESULT Commit(quint32 Flags) = 0;
};

/// A storage: named streams and storages below it. A handle is given up by releasing
/// it; the root's changes reach the file when it is committed or its last handle goes.
class HXPLATFORM_EXPORT IStorage
{
public:
    virtual ~IStorage();

    /// Creates the stream Name (replacing one with STGM_CREATE) and opens it in Mode.
    virtual HRESULT CreateStream(const QString &Name, quint32 Mode, IStreamPtr &Stream) = 0;
    /// Opens the existing stream Name in Mode; STG_E_FILENOTFOUND when there is none.
    virtual HRESULT OpenStream(const QString &Name, quint32 Mode, IStreamPtr &Stream) = 0;
    /// Creates the storage Name (replacing one with STGM_CREATE) and opens it in Mode.
    virtual HRESULT CreateStorage(const QString &Name, quint32 Mode, IStoragePtr &Storage) = 0;
    /// Opens the existing storage Name in Mode; STG_E_FILENOTFOUND when there is none.
    virtual HRESULT OpenStorage(const QString &Name, quint32 Mode, IStoragePtr &Storage) = 0;
    /// Removes the stream or storage Name, with everything below it.
    virtual HRESULT DestroyElement(const QString &Name) = 0;
    /// The direct children in the file format's name order.
    virtual HRESULT EnumElements(QList<STATSTG> &Elements) = 0;
    /// Writes the root's changes to the file; an error when it cannot be written.
    virtual HRESULT Commit(quint32 Flags) = 0;
    /// Fills Info with the storage's name, class and mode.
    virtual HRESULT Stat(STATSTG &Info) = 0;
};

/// Creates the compound file FileName (replacing one with STGM_CREATE) and opens
/// its root storage in Mode.
HXPLATFORM_EXPORT HRESULT StgCreateDocfile(const QString &FileName, quint32 Mode,
                                           IStoragePtr &Storage);
/// Opens the root storage of the compound file FileName in Mode;
/// STG_E_INVALIDHEADER or STG_E_DOCFILECORRUPT for a file it refuses as damaged
/// (StgGetErrorInfo() tells why).
HXPLATFORM_EXPORT HRESULT StgOpenStorage(const QString &FileName, quint32 Mode,
                                         IStoragePtr &Storage);
/// S_OK for a compound file, S_FALSE for another file, an error when it cannot be read.
HXPLATFORM_EXPORT HRESULT StgIsStorageFile(const QString &FileName);

/// What a result code means, in words, as the system's own message table says it.
HXPLATFORM_EXPORT QString StgErrorText(HRESULT Result);

/// Why this thread's last call refused a file it found damaged, kept with the result
/// that call returned: the check that failed, in words ("FAT sector index 5000 out of
/// range"). StgOpenStorage, StgCreateDocfile and a storage's OpenStream, OpenStorage
/// and Commit set it; it is empty when the last of them gave no reason.
struct StgErrorInfo
{
    HRESULT Result = S_OK; ///< the result the refusing call returned
    QString Reason;        ///< the check that failed, in words; empty without one
};
/// Why this thread's last call refused a damaged file (see StgErrorInfo).
HXPLATFORM_EXPORT StgErrorInfo StgGetErrorInfo();

} // namespace hx
