// A tree of elements laid out in sectors: header, allocation tables, directory and streams.

#include "storage/CompoundFileWriter.h"

#include "storage/CompoundFileFormat.h"
#include "storage/DirectoryTree.h"

#include <cstring>
#include <vector>

namespace hx::cfb {

namespace {

constexpr quint32 SectorSize = 512;
constexpr quint32 EntriesPerSector = SectorSize / 4;

quint32 SectorsFor(quint64 Bytes, quint32 Unit)
{
    return quint32((Bytes + Unit - 1) / Unit);
}

struct DirectoryItem
{
    const Element *Item = nullptr;
    quint32 Left = NoStream;
    quint32 Right = NoStream;
    quint32 Child = NoStream;
    quint8 Color = ColorBlack;
    quint32 Start = EndOfChain;
    quint64 Size = 0;
};

class Layout
{
public:
    explicit Layout(const Element &Root) { Number(Root); }

    QByteArray Write();

private:
    void Number(const Element &Root);
    void PlaceStreams();
    void CountSectors();
    void WriteHeader(char *File) const;
    void WriteFat(char *File) const;
    void WriteDirectory(char *File) const;
    void WriteMiniStream(char *File) const;
    void WriteLargeStreams(char *File) const;
    char *Sector(char *File, quint32 Id) const { return File + quint64(Id + 1) * SectorSize; }

    std::vector<DirectoryItem> m_items;
    std::vector<quint32> m_miniFat;
    quint64 m_miniStreamSize = 0;
    quint32 m_largeSectors = 0;

    quint32 m_fatSectors = 0;
    quint32 m_difatSectors = 0;
    quint32 m_directorySectors = 0;
    quint32 m_miniFatSectors = 0;
    quint32 m_miniStreamSectors = 0;
    quint32 m_totalSectors = 0;
    // First sector of each region, in the order they lie in the file.
    quint32 m_firstDifat = 0;
    quint32 m_firstDirectory = 0;
    quint32 m_firstMiniFat = 0;
    quint32 m_firstMiniStream = 0;
    quint32 m_firstLarge = 0;
};

// Entry 0 is the root; each storage's children follow in one run, in name order, so
// that they can be linked into a tree by their numbers.
void Layout::Number(const Element &Root)
{
    m_items.push_back({&Root});
    for (size_t I = 0; I < m_items.size(); ++I) {
        const Element *Parent = m_items[I].Item;
        if (!Parent->IsStorage || Parent->Items.empty())
            continue;
        const quint32 First = quint32(m_items.size());
        for (const auto &[Name, Child] : Parent->Items)
            m_items.push_back({Child.get()});
        std::vector<TreeLinks> Links;
        m_items[I].Child = LinkSiblings(First, quint32(Parent->Items.size()), Links);
        for (size_t K = 0; K < Links.size(); ++K) {
            DirectoryItem &Item = m_items[First + K];
            Item.Left = Links[K].Left;
            Item.Right = Links[K].Right;
            Item.Color = Links[K].Color;
        }
    }
}

void Layout::PlaceStreams()
{
    for (DirectoryItem &Item : m_items) {
        if (Item.Item->IsStorage)
            continue;
        Item.Size = quint64(Item.Item->Data.size());
        if (Item.Size == 0)
            continue;
        if (Item.Size < MiniStreamCutoff) {
            const quint32 Count = SectorsFor(Item.Size, MiniSectorSize);
            Item.Start = quint32(m_miniFat.size());
            for (quint32 K = 1; K < Count; ++K)
                m_miniFat.push_back(Item.Start + K);
            m_miniFat.push_back(EndOfChain);
            m_miniStreamSize += quint64(Count) * MiniSectorSize;
        } else {
            Item.Start = m_largeSectors; // relative until the regions are placed
            m_largeSectors += SectorsFor(Item.Size, SectorSize);
        }
    }
}

// The FAT must cover its own sectors and those of the DIFAT that lists it, so their
// counts are found together.
void Layout::CountSectors()
{
    m_directorySectors = SectorsFor(quint64(m_items.size()) * DirectoryEntrySize, SectorSize);
    m_miniFatSectors = SectorsFor(quint64(m_miniFat.size()) * 4, SectorSize);
    m_miniStreamSectors = SectorsFor(m_miniStreamSize, SectorSize);
    const quint32 Data =
        m_directorySectors + m_miniFatSectors + m_miniStreamSectors + m_largeSectors;
    m_fatSectors = 1;
    for (;;) {
        const quint32 Difat =
            m_fatSectors > quint32(HeaderDifatEntries)
                ? SectorsFor(m_fatSectors - HeaderDifatEntries, EntriesPerSector - 1)
                : 0;
        const quint32 Fat = SectorsFor(quint64(Data) + m_fatSectors + Difat, EntriesPerSector);
        if (Fat <= m_fatSectors) {
            m_difatSectors = Difat;
            break;
        }
        m_fatSectors = Fat;
    }
    m_firstDifat = m_fatSectors;
    m_firstDirectory = m_firstDifat + m_difatSectors;
    m_firstMiniFat = m_firstDirectory + m_directorySectors;
    m_firstMiniStream = m_firstMiniFat + m_miniFatSectors;
    m_firstLarge = m_firstMiniStream + m_miniStreamSectors;
    m_totalSectors = m_firstLarge + m_largeSectors;
}

QByteArray Layout::Write()
{
    PlaceStreams();
    CountSectors();
    for (DirectoryItem &Item : m_items) {
        if (!Item.Item->IsStorage && Item.Size >= MiniStreamCutoff)
            Item.Start += m_firstLarge;
    }
    DirectoryItem &Root = m_items.front();
    Root.Size = m_miniStreamSize;
    Root.Start = m_miniStreamSize ? m_firstMiniStream : EndOfChain;

    QByteArray File(qsizetype(HeaderSize) + qsizetype(m_totalSectors) * SectorSize, '\0');
    char *Bytes = File.data();
    WriteHeader(Bytes);
    WriteFat(Bytes);
    WriteDirectory(Bytes);
    WriteMiniStream(Bytes);
    WriteLargeStreams(Bytes);
    return File;
}

void Layout::WriteHeader(char *File) const
{
    std::memcpy(File, Signature, sizeof(Signature));
    PutU16(File + HdrMinorVersion, 0x003E);
    PutU16(File + HdrMajorVersion, 3);
    PutU16(File + HdrByteOrder, 0xFFFE);
    PutU16(File + HdrSectorShift, 9);
    PutU16(File + HdrMiniSectorShift, 6);
    PutU32(File + HdrFatSectors, m_fatSectors);
    PutU32(File + HdrFirstDirectorySector, m_firstDirectory);
    PutU32(File + HdrMiniStreamCutoff, MiniStreamCutoff);
    PutU32(File + HdrFirstMiniFatSector, m_miniFatSectors ? m_firstMiniFat : EndOfChain);
    PutU32(File + HdrMiniFatSectors, m_miniFatSectors);
    PutU32(File + HdrFirstDifatSector, m_difatSectors ? m_firstDifat : EndOfChain);
    PutU32(File + HdrDifatSectors, m_difatSectors);

    // The FAT sectors are listed in the header first, then in the DIFAT sectors, each
    // of which ends with the number of the next.
    for (int I = 0; I < HeaderDifatEntries; ++I)
        PutU32(File + HdrDifat + 4 * I, quint32(I) < m_fatSectors ? quint32(I) : FreeSect);
    quint32 Listed = HeaderDifatEntries;
    for (quint32 D = 0; D < m_difatSectors; ++D) {
        char *S = Sector(File, m_firstDifat + D);
        for (quint32 K = 0; K < EntriesPerSector - 1; ++K, ++Listed)
            PutU32(S + 4 * K, Listed < m_fatSectors ? Listed : FreeSect);
        PutU32(S + 4 * (EntriesPerSector - 1),
               D + 1 < m_difatSectors ? m_firstDifat + D + 1 : EndOfChain);
    }
}

void Layout::WriteFat(char *File) const
{
    std::vector<quint32> Fat(quint64(m_fatSectors) * EntriesPerSector, FreeSect);
    auto Chain = [&Fat](quint32 First, quint32 Count) {
        for (quint32 K = 0; K < Count; ++K)
            Fat[First + K] = K + 1 < Count ? First + K + 1 : EndOfChain;
    };
    for (quint32 K = 0; K < m_fatSectors; ++K)
        Fat[K] = FatSect;
    for (quint32 K = 0; K < m_difatSectors; ++K)
        Fat[m_firstDifat + K] = DifSect;
    Chain(m_firstDirectory, m_directorySectors);
    Chain(m_firstMiniFat, m_miniFatSectors);
    Chain(m_firstMiniStream, m_miniStreamSectors);
    for (const DirectoryItem &Item : m_items) {
        if (!Item.Item->IsStorage && Item.Size >= MiniStreamCutoff)
            Chain(Item.Start, SectorsFor(Item.Size, SectorSize));
    }
    for (quint32 K = 0; K < m_fatSectors; ++K) {
        char *S = Sector(File, K);
        for (quint32 E = 0; E < EntriesPerSector; ++E)
            PutU32(S + 4 * E, Fat[K * EntriesPerSector + E]);
    }
}

void Layout::WriteDirectory(char *File) const
{
    char *Directory = Sector(File, m_firstDirectory);
    const quint32 Slots = m_directorySectors * (SectorSize / DirectoryEntrySize);
    for (quint32 Id = 0; Id < Slots; ++Id) {
        char *E = Directory + quint64(Id) * DirectoryEntrySize;
        PutU32(E + DirLeftSibling, NoStream);
        PutU32(E + DirRightSibling, NoStream);
        PutU32(E + DirChild, NoStream);
        if (Id >= m_items.size())
            continue;
        const DirectoryItem &Item = m_items[Id];
        const QString Name = Id == 0 ? QStringLiteral("Root Entry") : Item.Item->Name;
        for (qsizetype K = 0; K < Name.size(); ++K)
            PutU16(E + DirName + 2 * K, Name.at(K).unicode());
        PutU16(E + DirNameLength, quint16((Name.size() + 1) * 2));
        E[DirObjectType] = char(Id == 0                ? TypeRoot
                                : Item.Item->IsStorage ? TypeStorage
                                                       : TypeStream);
        E[DirColor] = char(Item.Color);
        PutU32(E + DirLeftSibling, Item.Left);
        PutU32(E + DirRightSibling, Item.Right);
        PutU32(E + DirChild, Item.Child);
        std::memcpy(E + DirClsid, Item.Item->Clsid.data(), Item.Item->Clsid.size());
        PutU32(E + DirStateBits, Item.Item->StateBits);
        if (Id != 0)
            PutU64(E + DirCreationTime, Item.Item->CreationTime);
        PutU64(E + DirModifiedTime, Item.Item->ModifiedTime);
        const bool HasData = Id == 0 || !Item.Item->IsStorage;
        PutU32(E + DirStartSector, HasData ? Item.Start : 0);
        PutU64(E + DirStreamSize, HasData ? Item.Size : 0);
    }
}

void Layout::WriteMiniStream(char *File) const
{
    std::vector<quint32> Table(quint64(m_miniFatSectors) * EntriesPerSector, FreeSect);
    std::copy(m_miniFat.begin(), m_miniFat.end(), Table.begin());
    for (size_t K = 0; K < Table.size(); ++K)
        PutU32(Sector(File, m_firstMiniFat) + 4 * K, Table[K]);

    // The mini stream's sectors are consecutive, so it is one run of bytes.
    char *Mini = Sector(File, m_firstMiniStream);
    for (const DirectoryItem &Item : m_items) {
        if (!Item.Item->IsStorage && Item.Size > 0 && Item.Size < MiniStreamCutoff)
            std::memcpy(Mini + quint64(Item.Start) * MiniSectorSize, Item.Item->Data.constData(),
                        Item.Size);
    }
}

void Layout::WriteLargeStreams(char *File) const
{
    for (const DirectoryItem &Item : m_items) {
        if (!Item.Item->IsStorage && Item.Size >= MiniStreamCutoff)
            std::memcpy(Sector(File, Item.Start), Item.Item->Data.constData(), Item.Size);
    }
}

} // namespace

QByteArray WriteCompoundFile(const Element &Root)
{
    return Layout(Root).Write();
}

} // namespace hx::cfb
