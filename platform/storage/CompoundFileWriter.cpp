// A tree of elements laid out in sectors: header, allocation tables, directory and streams.

#include "storage/CompoundFileWriter.h"

#include "storage/CompoundFileFormat.h"
#include "storage/DirectoryTree.h"

#include <algorithm>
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

// What the layout needs of an element, taken from it once while it is numbered.
struct DirectoryItem
{
    const Element *Item = nullptr;
    quint32 Left = NoStream;
    quint32 Right = NoStream;
    quint32 Child = NoStream;
    quint8 Color = ColorBlack;
    bool IsStorage = false;
    bool InMiniStream = false;
    quint32 Start = EndOfChain;
    quint64 Size = 0;
};

class Layout
{
public:
    explicit Layout(const Element &Root) { Number(Root); }

    bool IsDamaged() const { return m_damaged; }
    QByteArray Write();

private:
    void Number(const Element &Root);
    void Place(DirectoryItem &Item);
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
    bool m_damaged = false;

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
// that they can be linked into a tree by their numbers. Each stream gets its place
// in the mini stream or among the large streams as it is numbered.
void Layout::Number(const Element &Root)
{
    m_items.push_back({&Root});
    m_items.front().IsStorage = true;
    m_damaged = Root.IsDamaged();
    std::vector<TreeLinks> Links;
    for (size_t I = 0; I < m_items.size(); ++I) {
        if (!m_items[I].IsStorage)
            continue;
        const Element::Children &Items = m_items[I].Item->Items;
        if (Items.empty())
            continue;
        const quint32 First = quint32(m_items.size());
        // The children are listed first and read after, each fetched a few
        // ahead: they lie all over the heap.
        for (const auto &[Name, Child] : Items)
            m_items.emplace_back().Item = Child.get();
        const size_t End = m_items.size();
        for (size_t K = First; K < End; ++K) {
            if (K + PrefetchAhead < End)
                PrefetchElement(m_items[K + PrefetchAhead].Item);
            DirectoryItem &Item = m_items[K];
            Item.IsStorage = Item.Item->IsStorage;
            m_damaged = m_damaged || Item.Item->IsDamaged();
            if (!Item.IsStorage)
                Place(Item);
        }
        // A lone child is a tree of its own: black, without links (as
        // LinkSiblings makes it), and a form saves many such.
        if (Items.size() == 1) {
            m_items[I].Child = First;
            continue;
        }
        m_items[I].Child = LinkSiblings(First, quint32(Items.size()), Links);
        for (size_t K = 0; K < Links.size(); ++K) {
            DirectoryItem &Item = m_items[First + K];
            Item.Left = Links[K].Left;
            Item.Right = Links[K].Right;
            Item.Color = Links[K].Color;
        }
    }
}

void Layout::Place(DirectoryItem &Item)
{
    Item.Size = quint64(Item.Item->Data.size());
    if (Item.Size == 0)
        return;
    if (Item.Size < MiniStreamCutoff) {
        Item.InMiniStream = true;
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

// Every byte of the file is written once, by the region it belongs to: the
// buffer is not cleared first.
QByteArray Layout::Write()
{
    CountSectors();
    for (DirectoryItem &Item : m_items) {
        if (!Item.IsStorage && Item.Size > 0 && !Item.InMiniStream)
            Item.Start += m_firstLarge;
    }
    DirectoryItem &Root = m_items.front();
    Root.Size = m_miniStreamSize;
    Root.Start = m_miniStreamSize ? m_firstMiniStream : EndOfChain;

    QByteArray File(qsizetype(HeaderSize) + qsizetype(m_totalSectors) * SectorSize,
                    Qt::Uninitialized);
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
    std::memset(File, 0, HeaderSize);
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

// The table is written in place: every entry free, then each region's chain.
void Layout::WriteFat(char *File) const
{
    char *Fat = Sector(File, 0);
    std::memset(Fat, 0xFF, size_t(m_fatSectors) * SectorSize); // FreeSect
    auto Chain = [Fat](quint32 First, quint32 Count) {
        for (quint32 K = 0; K < Count; ++K)
            PutU32(Fat + 4 * quint64(First + K), K + 1 < Count ? First + K + 1 : EndOfChain);
    };
    for (quint32 K = 0; K < m_fatSectors; ++K)
        PutU32(Fat + 4 * quint64(K), FatSect);
    for (quint32 K = 0; K < m_difatSectors; ++K)
        PutU32(Fat + 4 * quint64(m_firstDifat + K), DifSect);
    Chain(m_firstDirectory, m_directorySectors);
    Chain(m_firstMiniFat, m_miniFatSectors);
    Chain(m_firstMiniStream, m_miniStreamSectors);
    for (const DirectoryItem &Item : m_items) {
        if (!Item.IsStorage && Item.Size > 0 && !Item.InMiniStream)
            Chain(Item.Start, SectorsFor(Item.Size, SectorSize));
    }
}

void Layout::WriteDirectory(char *File) const
{
    static constexpr char16_t RootName[] = u"Root Entry";
    char *Directory = Sector(File, m_firstDirectory);
    const quint32 Slots = m_directorySectors * (SectorSize / DirectoryEntrySize);
    for (quint32 Id = 0; Id < Slots; ++Id) {
        char *E = Directory + quint64(Id) * DirectoryEntrySize;
        std::memset(E, 0, DirectoryEntrySize);
        PutU32(E + DirLeftSibling, NoStream);
        PutU32(E + DirRightSibling, NoStream);
        PutU32(E + DirChild, NoStream);
        if (Id >= m_items.size())
            continue;
        const DirectoryItem &Item = m_items[Id];
        if (Id + PrefetchAhead < m_items.size())
            PrefetchBytes(m_items[Id + PrefetchAhead].Item->Name.Units());
        const Element &Of = *Item.Item;
        const QStringView Name =
            Id == 0 ? QStringView(RootName, qsizetype(std::size(RootName) - 1)) : Of.Name.View();
        // A name is at most 31 code units, as every create checked.
        qToLittleEndian<quint16>(Name.utf16(), std::min<qsizetype>(Name.size(), 31), E + DirName);
        PutU16(E + DirNameLength, quint16((Name.size() + 1) * 2));
        E[DirObjectType] = char(Id == 0 ? TypeRoot : Item.IsStorage ? TypeStorage : TypeStream);
        E[DirColor] = char(Item.Color);
        PutU32(E + DirLeftSibling, Item.Left);
        PutU32(E + DirRightSibling, Item.Right);
        PutU32(E + DirChild, Item.Child);
        std::memcpy(E + DirClsid, Of.Clsid.data(), Of.Clsid.size());
        PutU32(E + DirStateBits, Of.StateBits);
        if (Id != 0)
            PutU64(E + DirCreationTime, Of.CreationTime);
        PutU64(E + DirModifiedTime, Of.ModifiedTime);
        const bool HasData = Id == 0 || !Item.IsStorage;
        PutU32(E + DirStartSector, HasData ? Item.Start : 0);
        PutU64(E + DirStreamSize, HasData ? Item.Size : 0);
    }
}

void Layout::WriteMiniStream(char *File) const
{
    char *Table = Sector(File, m_firstMiniFat);
    for (size_t K = 0; K < m_miniFat.size(); ++K)
        PutU32(Table + 4 * K, m_miniFat[K]);
    std::memset(Table + 4 * m_miniFat.size(), 0xFF, // FreeSect
                size_t(m_miniFatSectors) * SectorSize - 4 * m_miniFat.size());

    // The mini stream's sectors are consecutive, so it is one run of bytes; each
    // stream fills its mini sectors, the rest of the last one zero.
    char *Mini = Sector(File, m_firstMiniStream);
    for (size_t Id = 0; Id < m_items.size(); ++Id) {
        if (Id + PrefetchAhead < m_items.size() && m_items[Id + PrefetchAhead].InMiniStream)
            PrefetchBytes(m_items[Id + PrefetchAhead].Item->Data.constData());
        const DirectoryItem &Item = m_items[Id];
        if (!Item.InMiniStream)
            continue;
        char *At = Mini + quint64(Item.Start) * MiniSectorSize;
        std::memcpy(At, Item.Item->Data.constData(), Item.Size);
        std::memset(At + Item.Size, 0,
                    SectorsFor(Item.Size, MiniSectorSize) * MiniSectorSize - Item.Size);
    }
    std::memset(Mini + m_miniStreamSize, 0,
                size_t(m_miniStreamSectors) * SectorSize - m_miniStreamSize);
}

void Layout::WriteLargeStreams(char *File) const
{
    for (const DirectoryItem &Item : m_items) {
        if (Item.IsStorage || Item.Size == 0 || Item.InMiniStream)
            continue;
        char *At = Sector(File, Item.Start);
        std::memcpy(At, Item.Item->Data.constData(), Item.Size);
        std::memset(At + Item.Size, 0, SectorsFor(Item.Size, SectorSize) * SectorSize - Item.Size);
    }
}

} // namespace

bool WriteCompoundFile(const Element &Root, QByteArray &File)
{
    Layout Laid(Root);
    if (Laid.IsDamaged())
        return false;
    File = Laid.Write();
    return true;
}

} // namespace hx::cfb
