// The reader that turns a compound file in memory into elements, refusing damage with a reason.

#pragma once

#include "hx/Storage.h"
#include "storage/CompoundFileFormat.h"
#include "storage/Element.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace hx::cfb {

// Reads a whole compound file held in memory into a tree of elements. Every index,
// chain and size is checked against the file before it is used, and every sector may
// belong to one chain only, so a damaged file cannot make it loop or allocate more
// than the file holds. Damage to the header, the allocation tables or the directory
// fails the whole file; a stream whose own chain is broken is kept, marked damaged.
// Each refusal says which check failed, in the manner of olefile's defect messages.
class CompoundFileReader
{
public:
    explicit CompoundFileReader(const QByteArray &File);

    HRESULT Read(Element::Ptr &Root);
    // Why Read failed, in words; empty after a read that succeeded.
    const QString &Reason() const { return m_reason; }

private:
    struct DirectoryEntry
    {
        const char *Raw = nullptr;
        quint8 Type = TypeUnused;
    };

    HRESULT Refuse(HRESULT Result, const QString &Reason);
    HRESULT ReadHeader();
    HRESULT ReadFat();
    HRESULT ReadDirectory();
    HRESULT ReadMiniStream();
    HRESULT BuildTree(Element::Ptr &Root);
    HRESULT MakeElement(quint32 Id, Element::Ptr &Result);
    // Why the stream's data cannot be read; empty when it was read.
    QString ReadStreamData(quint64 Size, quint32 Start, QByteArray &Data);

    // Walks a chain of sectors in Table, claiming each one. Stops after Needed
    // sectors, or at the end of the chain when Needed is 0. Returns why the
    // chain is broken, empty when it is whole.
    QString WalkChain(quint32 Start, quint64 Needed, const std::vector<quint32> &Table,
                      std::vector<bool> &Claimed, std::vector<quint32> &Chain) const;
    QByteArray ReadSectors(const std::vector<quint32> &Chain, quint64 Size) const;
    QByteArray ReadMiniSectors(const std::vector<quint32> &Chain, quint64 Size) const;

    const QByteArray &m_file;
    quint32 m_majorVersion = 3;
    quint32 m_sectorSize = 512;
    quint64 m_sectorCount = 0;
    std::vector<quint32> m_fat;
    std::vector<quint32> m_miniFat;
    std::vector<bool> m_claimed;
    std::vector<bool> m_miniClaimed;
    QByteArray m_directory;
    std::vector<DirectoryEntry> m_entries;
    std::vector<quint32> m_streamChain;
    QByteArray m_miniStream;
    QString m_reason;
};

// True when the bytes begin as a compound file does.
bool HasCompoundFileSignature(const QByteArray &Start);

} // namespace hx::cfb
