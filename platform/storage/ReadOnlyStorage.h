// A storage and its streams of a compound file opened for reading, found in the file's index.

#pragma once

#include "hx/Storage.h"
#include "storage/CompoundDocument.h"

#include <QByteArray>

namespace hx::cfb {

// A storage of a compound file opened for reading. No element is made for it:
// its children are looked up in the index the file's reader keeps, and a
// stream's bytes are read when it is opened.
class ReadOnlyStorage final : public IStorage
{
public:
    ReadOnlyStorage(std::shared_ptr<CompoundDocument> Document, quint32 Item, quint32 Mode,
                    bool IsRoot);

    HRESULT CreateStream(const QString &Name, quint32 Mode, IStreamPtr &Stream) override;
    HRESULT OpenStream(const QString &Name, quint32 Mode, IStreamPtr &Stream) override;
    HRESULT CreateStorage(const QString &Name, quint32 Mode, IStoragePtr &Storage) override;
    HRESULT OpenStorage(const QString &Name, quint32 Mode, IStoragePtr &Storage) override;
    HRESULT DestroyElement(const QString &Name) override;
    HRESULT EnumElements(QList<STATSTG> &Elements) override;
    HRESULT Commit(quint32 Flags) override;
    HRESULT Stat(STATSTG &Info) override;

    // The bytes of the stream Name, checked as OpenStream checks it, with no
    // stream made: most often a view into the file, which lives as long as
    // this storage.
    HRESULT ReadStream(const QString &Name, quint32 Mode, QByteArray &Data) const;

private:
    HRESULT RefuseCreate(quint32 Mode) const;
    HRESULT FindChild(const QString &Name, quint32 Mode, bool WantStorage, quint32 &Child) const;

    std::shared_ptr<CompoundDocument> m_document;
    const CompoundFileReader &m_reader;
    quint32 m_item;
    quint32 m_mode;
    bool m_isRoot;
};

// A stream of a compound file opened for reading, over the bytes read when it was opened.
class ReadOnlyStream : public IStream
{
public:
    ReadOnlyStream(std::shared_ptr<CompoundDocument> Document, quint32 Item, quint32 Mode,
                   QByteArray Data);

    HRESULT Read(void *Buffer, quint32 Count, quint32 *Done) override;
    HRESULT Write(const void *Buffer, quint32 Count, quint32 *Done) override;
    HRESULT Seek(qint64 Move, quint32 Origin, quint64 *NewPosition) override;
    HRESULT SetSize(quint64 NewSize) override;
    HRESULT Stat(STATSTG &Info) override;
    HRESULT Commit(quint32 Flags) override;

private:
    std::shared_ptr<CompoundDocument> m_document;
    quint32 m_item;
    quint32 m_mode;
    QByteArray m_data;
    quint64 m_position = 0;
};

// For a caller that reads small streams whole and often: when Storage is a
// storage of a file opened for reading, Data gets the bytes of its stream Name
// (see ReadOnlyStorage::ReadStream), Result says whether they came, and true
// is returned. False for any other storage, which is left untouched.
bool ReadStreamInPlace(IStorage &Storage, const QString &Name, quint32 Mode, QByteArray &Data,
                       HRESULT &Result);

} // namespace hx::cfb
