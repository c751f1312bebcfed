// A compound file checked whole into an index of its elements, found by folded name, read on
// demand.

#include "storage/CompoundFileReader.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <QSysInfo>
#include <QtAlgorithms>
#include <QtEndian>

namespace hx::cfb {

// Checks the structure of a compound file first and then serves its elements from a compact index.
// Read runs its stages in a fixed order (header, FAT, directory, mini stream, index), because each
// one uses sizes and tables set by those before it. The stages share maps of claimed sectors, so a
// sector taken by one chain is refused to the next. After a successful Read, lookups and listings
// give item numbers, which are directory entry numbers, and the file's bytes are consulted again
// for what the index does not hold. BuildTree turns the whole index into elements that own their
// data.
bool HasCompoundFileSignature(const QByteArray &Start)
{
    // The size is tested first, so that the comparison cannot run past a short array.
    return Start.size() >= int(sizeof(Signature)) &&
           std::memcmp(Start.constData(), Signature, sizeof(Signature)) == 0;
}

// The first stage to fail decides both the result and the reason, as the later ones are then
// skipped. The claim maps are released after a failure too; swapping with an empty vector gives
// the memory back, which clear need not do.
HRESULT CompoundFileReader::Read()
{
    m_items.clear();
    m_reason.clear();
    HRESULT Result = ReadHeader();
    if (SUCCEEDED(Result))
        Result = ReadFat();
    if (SUCCEEDED(Result))
        Result = ReadDirectory();
    if (SUCCEEDED(Result))
        Result = ReadMiniStream();
    if (SUCCEEDED(Result))
        Result = BuildIndex();
    // What only the checks needed goes.
    std::vector<bool>().swap(m_claimed);
    std::vector<bool>().swap(m_miniClaimed);
    // BuildIndex can fail with part of the items already named. Dropping them keeps a half-built
    // index from being listed, and BuildTree then gives a null root.
    if (FAILED(Result))
        m_items.clear();
    return Result;
}

// Hands the code straight back, so that a check can record its reason and leave in one return
// statement.
HRESULT CompoundFileReader::Refuse(HRESULT Result, const QString &Reason)
{
    m_reason = Reason;
    return Result;
}

HRESULT CompoundFileReader::ReadHeader()
{
    const quint64 FileSize = m_bytes.Size();
    // STG_E_FILEALREADYEXISTS is the code structured storage uses for a file that exists but is
    // not a compound file. It is given here and for a wrong signature; a file that has the
    // signature but bad fields gets STG_E_INVALIDHEADER.
    if (FileSize < quint64(HeaderSize))
        return Refuse(STG_E_FILEALREADYEXISTS, QStringLiteral("file is shorter than a header"));
    if (!m_bytes.Read(0, m_header.data(), HeaderSize))
        return Refuse(STG_E_READFAULT, QStringLiteral("the file cannot be read"));
    if (std::memcmp(m_header.data(), Signature, sizeof(Signature)) != 0)
        return Refuse(STG_E_FILEALREADYEXISTS,
                      QStringLiteral("signature is not that of a compound file"));
    const char *H = m_header.data();
    m_majorVersion = GetU16(H + HdrMajorVersion);
    const quint32 SectorShift = GetU16(H + HdrSectorShift);
    if (GetU16(H + HdrByteOrder) != 0xFFFE)
        return Refuse(STG_E_INVALIDHEADER, QStringLiteral("incorrect byte order mark"));
    // Only sectors of 512 bytes (shift 9) and 4096 bytes (shift 12) get past this. Entry's shift
    // arithmetic and the table sizes in ReadFat depend on that.
    if (!((m_majorVersion == 3 && SectorShift == 9) || (m_majorVersion == 4 && SectorShift == 12)))
        return Refuse(STG_E_INVALIDHEADER,
                      QStringLiteral("sector shift %1 does not fit major version %2")
                          .arg(SectorShift)
                          .arg(m_majorVersion));
    // The shift must be 6, that is 64 bytes, because the rest of the code works with the constant
    // MiniSectorSize and never with the header's value.
    if (GetU16(H + HdrMiniSectorShift) != 6)
        return Refuse(STG_E_INVALIDHEADER, QStringLiteral("incorrect mini sector shift"));
    if (GetU32(H + HdrMiniStreamCutoff) != MiniStreamCutoff)
        return Refuse(STG_E_INVALIDHEADER, QStringLiteral("incorrect mini stream cutoff"));
    m_sectorShift = SectorShift;
    m_sectorSize = 1u << SectorShift;
    // The header takes up one whole sector, so a version 4 file needs at least 4096 bytes even
    // though its header fields fit in fewer.
    if (FileSize < m_sectorSize)
        return Refuse(STG_E_INVALIDHEADER, QStringLiteral("file is shorter than one sector"));
    // A last sector cut short by the writer still counts; its missing bytes read as 0.
    m_sectorCount = (FileSize - m_sectorSize + m_sectorSize - 1) / m_sectorSize;
    // The count leaves out the header's sector: 1300 bytes in sectors of 512 give 1299 / 512 = 2,
    // the second one cut short. The limit keeps real sector numbers apart from marks such as
    // EndOfChain and FreeSect, and keeps the 32-bit Sector + 1 in SectorOffset from wrapping.
    if (m_sectorCount > MaxRegSect)
        return Refuse(STG_E_INVALIDHEADER,
                      QStringLiteral("file holds more sectors than the format can number"));
    // One bit for each ordinary sector. DIFAT, FAT, directory, mini stream, mini FAT and large
    // streams all claim from this map, in that order, so in a conflict the earlier claimant keeps
    // the sector.
    m_claimed.assign(m_sectorCount, false);
    return S_OK;
}

// Collects the numbers of the FAT sectors, first from the header and then from the DIFAT chain,
// and joins those sectors into m_fat, where the entry at a sector's number is the next sector of
// its chain.
HRESULT CompoundFileReader::ReadFat()
{
    const char *H = m_header.data();
    const quint64 FileSize = m_bytes.Size();
    const quint32 FatSectors = GetU32(H + HdrFatSectors);
    const quint32 DifatSectors = GetU32(H + HdrDifatSectors);
    if (FatSectors == 0)
        return Refuse(STG_E_DOCFILECORRUPT, QStringLiteral("header lists no FAT sector"));
    // Checked before anything is reserved, so that the counts in the header cannot ask for more
    // memory than the size of the file justifies.
    if (FatSectors > m_sectorCount)
        return Refuse(STG_E_DOCFILECORRUPT,
                      QStringLiteral("header lists %1 FAT sectors, more than the file holds")
                          .arg(FatSectors));
    if (DifatSectors > m_sectorCount)
        return Refuse(STG_E_DOCFILECORRUPT,
                      QStringLiteral("header lists %1 DIFAT sectors, more than the file holds")
                          .arg(DifatSectors));

    std::vector<quint32> FatIds;
    FatIds.reserve(FatSectors);
    for (int I = 0; I < HeaderDifatEntries && FatIds.size() < FatSectors; ++I)
        FatIds.push_back(GetU32(H + HdrDifat + 4 * I));

    std::vector<char> Sector(m_sectorSize);
    const char *D = Sector.data();
    // The last entry of a DIFAT sector links to the next one, so a sector of 512 bytes lists 128 -
    // 1 = 127 FAT sectors.
    const quint32 PerDifat = m_sectorSize / 4 - 1;
    quint32 Next = GetU32(H + HdrFirstDifatSector);
    // Runs only when the header's own list was too short. It ends because Seen is held below the
    // header's DIFAT count and because a sector met twice is already claimed.
    for (quint32 Seen = 0; FatIds.size() < FatSectors; ++Seen) {
        if (Seen >= DifatSectors)
            return Refuse(STG_E_DOCFILECORRUPT,
                          QStringLiteral("DIFAT lists fewer FAT sectors than the header"));
        if (Next >= m_sectorCount)
            return Refuse(STG_E_DOCFILECORRUPT,
                          QStringLiteral("DIFAT sector index %1 out of range").arg(Next));
        if (m_claimed[Next])
            return Refuse(STG_E_DOCFILECORRUPT,
                          QStringLiteral("DIFAT sector %1 already in use").arg(Next));
        m_claimed[Next] = true;
        // Sector n ends at (n + 2) * sector size, since the header lies before sector 0. A cut
        // DIFAT sector is refused because its missing bytes would read as 0 and pass for links to
        // sector 0.
        if (quint64(Next + 2) * m_sectorSize > FileSize)
            return Refuse(STG_E_DOCFILECORRUPT,
                          QStringLiteral("DIFAT sector %1 is cut short").arg(Next));
        if (!m_bytes.Read(SectorOffset(Next), Sector.data(), m_sectorSize))
            return Refuse(STG_E_READFAULT, QStringLiteral("the file cannot be read"));
        for (quint32 I = 0; I < PerDifat && FatIds.size() < FatSectors; ++I)
            FatIds.push_back(GetU32(D + 4 * I));
        Next = GetU32(D + 4 * PerDifat);
    }

    m_fat.reserve(quint64(FatSectors) * (m_sectorSize / 4));
    // The order of FatIds matters: the position of a FAT sector in the list decides which sector
    // numbers its entries stand for.
    for (quint32 Id : FatIds) {
        if (Id >= m_sectorCount)
            return Refuse(STG_E_DOCFILECORRUPT,
                          QStringLiteral("FAT sector index %1 out of range").arg(Id));
        if (m_claimed[Id])
            return Refuse(STG_E_DOCFILECORRUPT,
                          QStringLiteral("FAT sector %1 already in use").arg(Id));
        m_claimed[Id] = true;
        const quint64 Offset = SectorOffset(Id);
        if (!m_bytes.Read(Offset, Sector.data(), m_sectorSize))
            return Refuse(STG_E_READFAULT, QStringLiteral("the file cannot be read"));
        // Entries past the end of the file become FreeSect, not the 0 their missing bytes would
        // read as, which would link to sector 0. If the file stops 100 bytes into this sector, 25
        // entries are taken from it and the rest are free.
        for (quint32 I = 0; I < m_sectorSize / 4; ++I) {
            const quint64 At = Offset + 4 * I;
            m_fat.push_back(At + 4 <= FileSize ? GetU32(D + 4 * I) : FreeSect);
        }
    }
    return S_OK;
}

// Serves both ordinary and mini sectors: the caller pairs m_fat with m_claimed, or m_miniFat with
// m_miniClaimed. The method is const because the claims it changes are passed in.
QString CompoundFileReader::WalkChain(quint32 Start, quint64 Needed,
                                      const std::vector<quint32> &Table, std::vector<bool> &Claimed,
                                      std::vector<quint32> *Chain) const
{
    if (Chain)
        Chain->clear();
    quint64 Taken = 0;
    quint32 Sector = Start;
    // With a count, the walk stops once that many sectors are taken and does not look at where the
    // last one links. With 0, only the end mark completes it. A loop cannot run on: in 5, 7, 5 the
    // second 5 is already claimed, so the chain is broken and both 5 and 7 are freed.
    while (Needed == 0 || Taken < Needed) {
        QString Broken;
        if (Sector == EndOfChain) {
            if (Needed == 0)
                return {};
            Broken = QStringLiteral("chain ends after %1 of %2 sectors").arg(Taken).arg(Needed);
        } else if (Sector >= Claimed.size() || Sector >= Table.size()) {
            // The special marks lie above the numbers of real sectors, so this catches them along
            // with wild links. Both sizes are tested because a FAT may cover fewer sectors than
            // the file holds, and both vectors are indexed below.
            Broken = QStringLiteral("sector index %1 out of range").arg(Sector);
        } else if (Claimed[Sector]) {
            Broken = QStringLiteral("sector %1 already in use").arg(Sector);
        }
        if (!Broken.isEmpty()) {
            // A broken chain gives its sectors back, so that it spoils no
            // other: the ones it took are those it passed on its way here.
            for (quint32 Back = Start; Taken > 0; --Taken, Back = Table[Back])
                Claimed[Back] = false;
            if (Chain)
                Chain->clear();
            return Broken;
        }
        Claimed[Sector] = true;
        if (Chain)
            Chain->push_back(Sector);
        ++Taken;
        Sector = Table[Sector];
    }
    return {};
}

// Id must be below m_entryCount, as it picks a sector from the directory chain without a check.
// Buffer must hold DirectoryEntrySize bytes, and a result that lies in it lasts only until the
// next call with the same buffer.
const char *CompoundFileReader::Entry(quint32 Id, char *Buffer) const
{
    // Sectors hold a power of two of entries.
    const quint32 Shift = m_sectorShift - 7;
    // With 512-byte sectors the shift is 9 - 7 = 2, four entries to a sector: entry 6 is in the
    // chain's sector 1 at place 2, 256 bytes in. With 4096-byte sectors the shift is 5, for 32
    // entries.
    const quint64 Offset = SectorOffset(m_directoryChain[Id >> Shift]) +
                           quint64(Id & ((1u << Shift) - 1)) * DirectoryEntrySize;
    if (const char *InPlace = m_bytes.Span(Offset, DirectoryEntrySize))
        return InPlace;
    return m_bytes.Read(Offset, Buffer, DirectoryEntrySize) ? Buffer : nullptr;
}

HRESULT CompoundFileReader::ReadDirectory()
{
    const quint32 First = GetU32(m_header.data() + HdrFirstDirectorySector);
    if (First == EndOfChain)
        return Refuse(STG_E_DOCFILECORRUPT, QStringLiteral("directory has no sector"));
    // The directory's length is not taken from the header, so the chain is followed to its end
    // mark.
    if (const QString Broken = WalkChain(First, 0, m_fat, m_claimed, &m_directoryChain);
        !Broken.isEmpty())
        return Refuse(STG_E_DOCFILECORRUPT, QStringLiteral("directory chain: ") + Broken);
    m_entryCount = quint64(m_directoryChain.size()) * (m_sectorSize / DirectoryEntrySize);
    char Buffer[DirectoryEntrySize];
    const char *Root = m_entryCount > 0 ? Entry(0, Buffer) : nullptr;
    if (m_entryCount > 0 && !Root)
        return Refuse(STG_E_READFAULT, QStringLiteral("the file cannot be read"));
    // Entry 0 must be the root: ReadMiniStream takes the mini stream from it and BuildIndex starts
    // the walk there.
    if (!Root || quint8(Root[DirObjectType]) != TypeRoot)
        return Refuse(STG_E_DOCFILECORRUPT,
                      QStringLiteral("first directory entry is not the root entry"));
    return S_OK;
}

// The root entry's start and size describe the mini stream, an ordinary chain that holds the small
// streams in pieces. The mini FAT, read after it, links those pieces as the FAT links sectors.
HRESULT CompoundFileReader::ReadMiniStream()
{
    const char *H = m_header.data();
    char Buffer[DirectoryEntrySize];
    const char *Root = Entry(0, Buffer);
    if (!Root)
        return Refuse(STG_E_READFAULT, QStringLiteral("the file cannot be read"));
    quint64 Size = GetU64(Root + DirStreamSize);
    // In version 3 only the low 32 bits of a size count; the upper half is ignored, here and in
    // AddItem.
    if (m_majorVersion == 3)
        Size &= 0xFFFFFFFFu;
    // The mini tables stay empty here, so a small stream that is not itself empty is later marked
    // damaged, while the file as a whole still passes.
    if (Size == 0)
        return S_OK;
    if (Size > m_bytes.Size())
        return Refuse(STG_E_DOCFILECORRUPT,
                      QStringLiteral("mini stream size %1 is larger than the file").arg(Size));
    const quint64 Needed = (Size + m_sectorSize - 1) / m_sectorSize;
    if (Needed > m_sectorCount)
        return Refuse(STG_E_DOCFILECORRUPT,
                      QStringLiteral("mini stream needs more sectors than the file holds"));
    if (const QString Broken =
            WalkChain(GetU32(Root + DirStartSector), Needed, m_fat, m_claimed, &m_miniStreamChain);
        !Broken.isEmpty())
        return Refuse(STG_E_DOCFILECORRUPT, QStringLiteral("mini stream chain: ") + Broken);
    m_miniStreamSize = Size;

    // With no mini FAT sectors the mini stream holds nothing reachable; its streams
    // then fail one by one.
    const quint32 MiniFatSectors = GetU32(H + HdrMiniFatSectors);
    std::vector<quint32> Chain;
    if (MiniFatSectors > m_sectorCount)
        return Refuse(STG_E_DOCFILECORRUPT,
                      QStringLiteral("header lists %1 mini FAT sectors, more than the file holds")
                          .arg(MiniFatSectors));
    if (MiniFatSectors > 0) {
        if (const QString Broken = WalkChain(GetU32(H + HdrFirstMiniFatSector), MiniFatSectors,
                                             m_fat, m_claimed, &Chain);
            !Broken.isEmpty())
            return Refuse(STG_E_DOCFILECORRUPT, QStringLiteral("mini FAT chain: ") + Broken);
    }
    std::vector<char> Sector(m_sectorSize);
    m_miniFat.reserve(Chain.size() * (m_sectorSize / 4));
    for (quint32 Id : Chain) {
        if (!m_bytes.Read(SectorOffset(Id), Sector.data(), m_sectorSize))
            return Refuse(STG_E_READFAULT, QStringLiteral("the file cannot be read"));
        for (quint32 I = 0; I < m_sectorSize / 4; ++I)
            m_miniFat.push_back(GetU32(Sector.data() + 4 * I));
    }
    m_miniClaimed.assign(Size / MiniSectorSize, false);
    return S_OK;
}

// Decides by size alone where a stream lives, with the same cutoff that ReadData uses; the two
// must agree, or a stream would be read from sectors it never claimed. An empty stream claims
// nothing and its start is not looked at.
QString CompoundFileReader::ClaimStreamData(quint64 Size, quint32 Start)
{
    if (Size == 0)
        return {};
    if (Size > m_bytes.Size())
        return QStringLiteral("stream size %1 is larger than the file").arg(Size);
    if (Size < MiniStreamCutoff) {
        // Rounds up: a stream of 150 bytes needs (150 + 63) / 64 = 3 mini sectors.
        const quint64 Needed = (Size + MiniSectorSize - 1) / MiniSectorSize;
        if (Needed > m_miniClaimed.size())
            return QStringLiteral("stream needs more mini sectors than the mini stream holds");
        if (const QString Broken = WalkChain(Start, Needed, m_miniFat, m_miniClaimed, nullptr);
            !Broken.isEmpty())
            return QStringLiteral("mini sector chain: ") + Broken;
        return {};
    }
    const quint64 Needed = (Size + m_sectorSize - 1) / m_sectorSize;
    // Sizes above the largest int are turned down here as well, so that every size kept fits the
    // 32-bit Item::Size without loss.
    if (Needed > m_sectorCount || Size > quint64(std::numeric_limits<int>::max()))
        return QStringLiteral("stream needs more sectors than the file holds");
    if (const QString Broken = WalkChain(Start, Needed, m_fat, m_claimed, nullptr);
        !Broken.isEmpty())
        return QStringLiteral("sector chain: ") + Broken;
    return {};
}

namespace {

// Out of line, so that the hashes of ASCII names keep their registers.
Q_NEVER_INLINE quint64 FoldedWordSlowly(quint64 Word)
{
    quint64 Folded = 0;
    for (int Lane = 0; Lane < 4; ++Lane)
        Folded |= quint64(UpperOfElementChar(char16_t(Word >> (16 * Lane)))) << (16 * Lane);
    return Folded;
}

// Four code units of a name, each mapped as UpperOfElementChar maps it. Names
// are nearly always ASCII: four of those are mapped at once.
quint64 FoldedWord(quint64 Word)
{
    constexpr quint64 Lanes = 0x0001000100010001ull;
    // Any unit of 0x80 or more sends the word down the slow path. Below that, the sums that follow
    // stay under 0x100 in each lane, so no carry reaches the neighbouring lane.
    if ((Word & (0xFF80 * Lanes)) == 0) {
        // A lane holds a lower-case letter when it is at least 'a' and below '{'.
        const quint64 FromA = Word + (0x80 - u'a') * Lanes;
        const quint64 FromBrace = Word + (0x80 - u'{') * Lanes;
        // Bit 7 of a lane is now set only for 'a' to 'z'. For 'a', 0x61 + 0x1F = 0x80 sets it and
        // 0x61 + 5 = 0x66 does not; for '{', both sums reach 0x80 and the mark goes out.
        const quint64 Lower = FromA & ~FromBrace & (0x80 * Lanes);
        // The mark 0x80 shifted right by 2 is 0x20, the distance between the cases, so 'a' (0x61)
        // becomes 'A' (0x41) and unmarked lanes stay as they are.
        return Word - (Lower >> 2);
    }
    return FoldedWordSlowly(Word);
}

} // namespace

// Parent is part of the hash, so that equal names in different storages spread out. The folding
// must agree with UpperOfElementChar, which SameName uses: names equal there have to hash alike,
// or a lookup would miss them.
Q_ALWAYS_INLINE quint32 CompoundFileReader::Hash(quint32 Parent, const char *Units,
                                                 qsizetype Length)
{
    // Names reach here with at most 31 units, so Length fits the low 8 bits below Parent.
    quint64 H = (quint64(Parent) << 8 | quint64(Length)) * 0x9E3779B97F4A7C15ull;
    for (qsizetype At = 0; At < Length; At += 4) {
        quint64 Word;
        std::memcpy(&Word, Units + 2 * At, sizeof Word);
        Word = qFromLittleEndian(Word);
        // The last word may hold bytes beyond the name. For a name of 6 units, the second word has
        // 2 left, and the mask keeps its low 32 bits.
        if (Length - At < 4)
            Word &= (quint64(1) << (16 * (Length - At))) - 1;
        H = (H ^ FoldedWord(Word)) * 0xBF58476D1CE4E5B9ull;
        H ^= H >> 29;
    }
    return quint32(H ^ (H >> 32));
}

// Tries for an exact match in wide steps (7 units are compared as 4, 2 and 1) and compares with
// case folding only when that fails.
Q_ALWAYS_INLINE bool CompoundFileReader::SameName(quint32 Number, const char16_t *Name,
                                                  qsizetype Length) const
{
    const Item &Other = m_items[Number];
    if (Other.NameLength != Length)
        return false;
    const char16_t *Kept = NameUnits(Other);
    // Most often spelt alike: compared four code units at a time first, then
    // two and one.
    bool Same = true;
    qsizetype At = 0;
    for (; Same && At + 4 <= Length; At += 4) {
        quint64 X;
        quint64 Y;
        std::memcpy(&X, Kept + At, sizeof X);
        std::memcpy(&Y, Name + At, sizeof Y);
        Same = X == Y;
    }
    if (Same && At + 2 <= Length) {
        quint32 X;
        quint32 Y;
        std::memcpy(&X, Kept + At, sizeof X);
        std::memcpy(&Y, Name + At, sizeof Y);
        Same = X == Y;
        At += 2;
    }
    if (Same && (At == Length || Kept[At] == Name[At]))
        return true;
    // Starts again from the first unit, as the wide steps do not tell where the difference was.
    // Units that are equal already are not folded.
    for (qsizetype I = 0; I < Length; ++I) {
        if (Kept[I] != Name[I] && UpperOfElementChar(Kept[I]) != UpperOfElementChar(Name[I]))
            return false;
    }
    return true;
}

// Names the entry's item, enters it in the hash table and, for a stream, claims its sectors.
// BuildIndex must have sized m_items and m_slots first. Raw need only last for the call, unless it
// points into the file held whole, where the name stays.
HRESULT CompoundFileReader::AddItem(quint32 Id, quint32 Parent, const char *Raw)
{
    const quint16 NameBytes = GetU16(Raw + DirNameLength);
    // The byte count includes the closing zero unit: 2 means an empty name, refused further down,
    // and 64 means 31 units, the longest there is.
    if (NameBytes < 2 || NameBytes > 64 || NameBytes % 2 != 0)
        return Refuse(STG_E_DOCFILECORRUPT,
                      QStringLiteral("directory entry %1 has a name length of %2 bytes")
                          .arg(Id)
                          .arg(NameBytes));
    // The name ends at its first zero code unit, found four units at a time:
    // the name field holds 32, so whole words of it can be read.
    const int MaxLength = NameBytes / 2 - 1;
    int Length = 0;
    while (Length < MaxLength) {
        constexpr quint64 Lanes = 0x0001000100010001ull;
        quint64 Word;
        std::memcpy(&Word, Raw + DirName + 2 * Length, sizeof Word);
        Word = qFromLittleEndian(Word);
        // The lowest lane marked is the first zero unit.
        if (const quint64 Zero = (Word - Lanes) & ~Word & (0x8000 * Lanes)) {
            // The mark is the top bit of its lane: for "ab" the zero unit is in lane 2, the mark
            // is bit 47, and 47 / 16 = 2 units are added. Higher lanes can be marked wrongly by a
            // borrow, but the lowest mark is exact.
            Length += int(qCountTrailingZeroBits(Zero) / 16);
            break;
        }
        Length += 4;
    }
    // Whole words can step past the stated length when no zero unit comes before it, so the result
    // is capped.
    Length = std::min(Length, MaxLength);
    if (Length == 0)
        return Refuse(STG_E_DOCFILECORRUPT,
                      QStringLiteral("directory entry %1 has an empty name").arg(Id));

    // The name is kept as a view into the file's bytes where it can be: only
    // a file held whole, with the entry inside it, and little-endian units.
    quint32 NameAt = 0;
    const char *Whole = m_bytes.Whole().constData();
    const char16_t *Into = nullptr;
    // The subtraction is unsigned, so an entry that lies in a separate buffer gives an offset
    // outside the range tested next, whether the buffer is above or below the file's bytes.
    const quintptr From = quintptr(Raw) - quintptr(Whole);
    if (QSysInfo::ByteOrder == QSysInfo::LittleEndian &&
        m_bytes.Whole().size() >= DirectoryEntrySize &&
        From <= quintptr(m_bytes.Whole().size() - DirectoryEntrySize)) {
        NameAt = quint32((From + DirName) / 2);
        Into = reinterpret_cast<const char16_t *>(Raw + DirName);
    } else {
        // An offset is kept, not a pointer, because m_names may move when it grows. The top bit
        // tells NameUnits which of the two places to read.
        NameAt = quint32(m_names.size()) | CopiedName;
        m_names.resize(m_names.size() + size_t(Length));
        char16_t *Copy = m_names.data() + (NameAt & ~CopiedName);
        for (int I = 0; I < Length; ++I)
            Copy[I] = char16_t(GetU16(Raw + DirName + 2 * I));
        Into = Copy;
    }
    const quint8 Type = quint8(Raw[DirObjectType]);
    const quint32 Number = Id;
    quint32 H = 0;
    // The root is left out of the table: it is no storage's child, though its Parent is 0 like
    // that of its own children.
    if (Number > 0) {
        // The name field holds 32 code units: whole words of it can be read.
        const quint32 Mask = quint32(m_slots.size() - 1);
        H = Hash(Parent, Raw + DirName, Length);
        quint32 Slot = H & Mask;
        // Probes slot after slot up to a free one, which exists because the table is never full.
        // Tag and Parent are compared first, as they are cheap and turn away most other names.
        // Find relies on no name occurring twice in a storage.
        for (; m_slots[Slot] != 0; Slot = (Slot + 1) & Mask) {
            const Item &Other = m_items[m_slots[Slot] - 1];
            if (Other.Tag == quint8(H >> 24) && Other.Parent == Parent &&
                SameName(m_slots[Slot] - 1, Into, Length))
                return Refuse(STG_E_DOCFILECORRUPT,
                              QStringLiteral("name \"%1\" appears twice in one storage")
                                  .arg(QString(reinterpret_cast<const QChar *>(Into), Length)));
        }
        // Stored as the number plus 1, because 0 marks a free slot.
        m_slots[Slot] = Number + 1;
    }
    // A NameLength above 0 is what makes IsLinked true, so from here on a second link to this
    // entry is refused.
    Item &New = m_items[Number];
    New.Tag = quint8(H >> 24);
    New.Id = Id;
    New.Parent = Parent;
    New.Name = NameAt;
    New.NameLength = quint8(Length);
    New.IsStorage = Type != TypeStream;
    if (Type == TypeStream) {
        quint64 Size = GetU64(Raw + DirStreamSize);
        if (m_majorVersion == 3)
            Size &= 0xFFFFFFFFu;
        New.Start = GetU32(Raw + DirStartSector);
        // Most streams fit one free mini sector: claimed here, as
        // ClaimStreamData would claim it, with no reason to make.
        const quint32 Start = New.Start;
        if (Size > 0 && Size <= quint64(MiniSectorSize) && Size <= m_bytes.Size() &&
            Start < m_miniClaimed.size() && Start < m_miniFat.size() && !m_miniClaimed[Start]) {
            m_miniClaimed[Start] = true;
            New.Size = quint32(Size);
        } else if (QString Damage = ClaimStreamData(Size, Start); !Damage.isEmpty()) {
            // Size keeps its 0, so nothing tries to read a broken chain; the reason is kept apart,
            // under the item's number. The rest of the file stays usable.
            New.Damaged = true;
            m_damage.insert(Number, Damage);
        } else {
            New.Size = quint32(Size);
        }
    }
    return S_OK;
}

HRESULT CompoundFileReader::BuildIndex()
{
    // Four fifths full at most, however many of the entries are linked.
    quint64 Slots = 16;
    // The size stays a power of two, so that a hash is cut to a slot with a mask. For 100 entries
    // it goes 16, 32, 64, 128, since 128 * 4 = 512 is the first to reach 500.
    while (Slots * 4 < m_entryCount * 5)
        Slots *= 2;
    m_slots.assign(Slots, 0);
    // An item for every entry, at its number, so that the children of a
    // storage lie in the order the file lists them; names of a usual length
    // have room: growing them would hold the old and the new block at once.
    m_items.assign(m_entryCount, Item{});
    if (m_bytes.Whole().isEmpty())
        m_names.reserve(m_entryCount * 8);
    char Buffer[DirectoryEntrySize];
    const char *Raw = Entry(0, Buffer);
    if (!Raw)
        return Refuse(STG_E_READFAULT, QStringLiteral("the file cannot be read"));
    const quint32 RootChild = GetU32(Raw + DirChild);
    if (HRESULT Result = AddItem(0, 0, Raw); FAILED(Result))
        return Result;
    // An entry is visited once its item has a name: the root has one now.

    // Every sibling and child link is followed once, without recursion, so that
    // list-shaped trees of any length and loops of any kind are handled alike.
    std::vector<std::pair<quint32, quint32>> Pending;
    // Each pair is an entry still to visit and the storage it belongs to. The root's own sibling
    // links are not followed.
    Pending.emplace_back(RootChild, 0);
    while (!Pending.empty()) {
        const auto [Id, Parent] = Pending.back();
        Pending.pop_back();
        if (Id == NoStream)
            continue; // the root's child
        if (Id >= m_entryCount)
            return Refuse(STG_E_DOCFILECORRUPT,
                          QStringLiteral("directory link to entry %1 out of range").arg(Id));
        // This bounds the walk to one visit for each entry. It also refuses a link back to entry
        // 0, which was named before the loop.
        if (IsLinked(Id))
            return Refuse(STG_E_DOCFILECORRUPT,
                          QStringLiteral("directory entry %1 linked twice").arg(Id));
        Raw = Entry(Id, Buffer);
        if (!Raw)
            return Refuse(STG_E_READFAULT, QStringLiteral("the file cannot be read"));
        const quint8 Type = quint8(Raw[DirObjectType]);
        if (Type != TypeStorage && Type != TypeStream)
            return Refuse(
                STG_E_DOCFILECORRUPT,
                QStringLiteral("linked directory entry %1 is of type %2").arg(Id).arg(Type));
        // Siblings belong to the same storage, so they are queued with the same Parent, while a
        // child is queued under this entry. The child link of a stream is ignored.
        const quint32 Left = GetU32(Raw + DirLeftSibling);
        const quint32 Right = GetU32(Raw + DirRightSibling);
        const quint32 Child = GetU32(Raw + DirChild);
        if (HRESULT Result = AddItem(Id, Parent, Raw); FAILED(Result))
            return Result;
        // A link to no entry leads nowhere: only the others are followed.
        if (Left != NoStream)
            Pending.emplace_back(Left, Parent);
        if (Right != NoStream)
            Pending.emplace_back(Right, Parent);
        if (Type == TypeStorage && Child != NoStream)
            Pending.emplace_back(Child, Id);
    }
    return S_OK;
}

// The copy is made here, so the string does not depend on the file's bytes.
QString CompoundFileReader::NameOf(quint32 Number) const
{
    const Item &It = m_items[Number];
    return QString(reinterpret_cast<const QChar *>(NameUnits(It)), It.NameLength);
}

// Tests the name, then tries the item after the last one found, and only then the hash table.
// Valid is set on every path, so a caller can tell a bad name from one that is merely absent.
quint32 CompoundFileReader::Find(quint32 Parent, const QString &Name, bool &Valid) const
{
    const qsizetype Length = Name.size();
    Valid = Length > 0 && Length <= MaxElementNameLength;
    if (!Valid)
        return None;
    // Checked as IsValidElementName checks it.
    const auto *Wanted = reinterpret_cast<const char16_t *>(Name.constData());
    // Four code units at a time: a lane that holds a refused unit is zero
    // after the exclusive or with it, which the borrow test finds.
    constexpr quint64 Lanes = 0x0001000100010001ull;
    // Gives a value other than 0 exactly when some lane equals Unit. Which lane it was does not
    // matter, so the units can be read in the machine's own byte order.
    const auto HasUnit = [](quint64 Word, char16_t Unit) {
        const quint64 X = Word ^ (Unit * Lanes);
        return (X - Lanes) & ~X & (0x8000 * Lanes);
    };
    quint64 Refused = 0;
    qsizetype At = 0;
    for (; At + 4 <= Length; At += 4) {
        quint64 Word;
        std::memcpy(&Word, Wanted + At, sizeof Word);
        Refused |=
            HasUnit(Word, u'/') | HasUnit(Word, u':') | HasUnit(Word, u'!') | HasUnit(Word, u'\\');
    }
    for (; At < Length; ++At) {
        const char16_t C = Wanted[At];
        Refused |= (C == u'/') | (C == u':') | (C == u'!') | (C == u'\\');
    }
    Valid = Refused == 0;
    // The table is empty until BuildIndex has set it up; Valid still answers for the name.
    if (!Valid || m_slots.empty())
        return None;
    // The children of a storage are most often looked up in the order the
    // file lists them: the one after the last found is tried first. A name is
    // found once in a storage, so that one is the one the hash would find.
    const quint32 Next = m_lastFound.load(std::memory_order_relaxed) + 1;
    // The guess is only a hint. Relaxed order is enough: if another thread moves it, the checks
    // here fail and the hash finds the item all the same. It starts at 0, so the first guess is
    // entry 1.
    if (Next < m_items.size() && m_items[Next].Parent == Parent && IsLinked(Next) &&
        SameName(Next, Wanted, Length)) {
        m_lastFound.store(Next, std::memory_order_relaxed);
        return Next;
    }
    // The name as the file holds it, little-endian code units in whole words.
    char Units[2 * (MaxElementNameLength + 1)] = {};
    for (qsizetype I = 0; I < Length; ++I)
        qToLittleEndian(quint16(Wanted[I]), Units + 2 * I);
    const quint32 Mask = quint32(m_slots.size() - 1);
    const quint32 H = Hash(Parent, Units, Length);
    // A free slot ends the search, as AddItem would have put the name there at the latest. This
    // holds because nothing is ever taken out of the table.
    for (quint32 Slot = H & Mask; m_slots[Slot] != 0; Slot = (Slot + 1) & Mask) {
        const quint32 Number = m_slots[Slot] - 1;
        const Item &It = m_items[Number];
        if (It.Tag == quint8(H >> 24) && It.Parent == Parent && SameName(Number, Wanted, Length)) {
            m_lastFound.store(Number, std::memory_order_relaxed);
            return Number;
        }
    }
    return None;
}

std::vector<quint32> CompoundFileReader::Children(quint32 Parent) const
{
    // Made at the first listing: a restore that only opens by name never needs them.
    if (m_childStart.empty()) {
        // Counts children one place up, so that the running sums become starts. If items 1 and 2
        // lie in the root and 3 in item 1, the counts 0, 2, 1, 0, 0 become 0, 2, 3, 3, 3: the root
        // has places 0 and 1, item 1 has place 2.
        m_childStart.assign(m_items.size() + 1, 0);
        quint32 Linked = 0;
        for (quint32 Number = 1; Number < m_items.size(); ++Number) {
            if (IsLinked(Number)) {
                ++m_childStart[m_items[Number].Parent + 1];
                ++Linked;
            }
        }
        for (size_t I = 1; I < m_childStart.size(); ++I)
            m_childStart[I] += m_childStart[I - 1];
        m_children.resize(Linked);
        // A copy of the starts serves as the write positions, since m_childStart itself must stay
        // as it is for the lookups.
        std::vector<quint32> Next(m_childStart.begin(), m_childStart.end() - 1);
        for (quint32 Number = 1; Number < m_items.size(); ++Number) {
            if (IsLinked(Number))
                m_children[Next[m_items[Number].Parent]++] = Number;
        }
        // A shorter name comes first whatever its letters, so "Z" is before "AB"; only names of
        // equal length are compared by folded units. No two children of a storage are equal here,
        // as AddItem refuses duplicates.
        const auto Less = [this](quint32 A, quint32 B) {
            const Item &X = m_items[A];
            const Item &Y = m_items[B];
            if (X.NameLength != Y.NameLength)
                return X.NameLength < Y.NameLength;
            const char16_t *XName = NameUnits(X);
            const char16_t *YName = NameUnits(Y);
            for (int I = 0; I < X.NameLength; ++I) {
                const char16_t U = UpperOfElementChar(XName[I]);
                const char16_t V = UpperOfElementChar(YName[I]);
                if (U != V)
                    return U < V;
            }
            return false;
        };
        for (size_t I = 0; I + 1 < m_childStart.size(); ++I)
            std::sort(m_children.begin() + m_childStart[I],
                      m_children.begin() + m_childStart[I + 1], Less);
    }
    return std::vector<quint32>(m_children.begin() + m_childStart[Parent],
                                m_children.begin() + m_childStart[Parent + 1]);
}

// Times, class id and state bits are not in the index, so the directory entry is read again, which
// can fail for a file not held whole. A damaged stream is reported with size 0.
bool CompoundFileReader::Describe(quint32 Number, quint32 Mode, STATSTG &Info) const
{
    const Item &It = m_items[Number];
    char Buffer[DirectoryEntrySize];
    const char *Raw = Entry(It.Id, Buffer);
    if (!Raw)
        return false;
    Info.pwcsName = NameOf(Number);
    Info.type = It.IsStorage ? STGTY_STORAGE : STGTY_STREAM;
    Info.cbSize = It.IsStorage ? 0 : It.Size;
    Info.mtime = GetU64(Raw + DirModifiedTime);
    Info.ctime = GetU64(Raw + DirCreationTime);
    Info.grfMode = Mode;
    std::memcpy(Info.clsid.data(), Raw + DirClsid, Info.clsid.size());
    Info.grfStateBits = GetU32(Raw + DirStateBits);
    return true;
}

// A damaged stream has size 0 and gives true with no bytes, so callers must look at Damaged first,
// as BuildTree does.
bool CompoundFileReader::ReadData(quint32 Number, QByteArray &Data, bool Own) const
{
    const Item &It = m_items[Number];
    const quint64 Size = It.Size;
    Data = QByteArray();
    if (Size == 0)
        return true;
    if (Size < MiniStreamCutoff) {
        // A mini sector never crosses a sector of the mini stream.
        const auto Locate = [this](quint32 Mini, quint64 &Offset) {
            // Mini sector 10 lies at byte 640 of the mini stream: with 512-byte sectors that is
            // the chain's sector 640 >> 9 = 1, at 640 & 511 = 128 bytes in.
            const quint64 At = quint64(Mini) * MiniSectorSize;
            if (Mini >= m_miniFat.size() || (At >> m_sectorShift) >= m_miniStreamChain.size())
                return false;
            Offset =
                SectorOffset(m_miniStreamChain[At >> m_sectorShift]) + (At & (m_sectorSize - 1));
            return true;
        };
        quint64 Offset = 0;
        if (!Locate(It.Start, Offset))
            return false;
        // Only a stream of one mini sector is sure to lie in one piece; longer ones may be
        // scattered and are always copied. The view does not own its bytes, hence the test of Own.
        if (Size <= quint64(MiniSectorSize) && !Own) {
            if (const char *InPlace = m_bytes.Span(Offset, Size)) {
                Data = QByteArray::fromRawData(InPlace, qsizetype(Size));
                return true;
            }
        }
        Data.resize(qsizetype(Size));
        quint64 Done = 0;
        for (quint32 Mini = It.Start;; Mini = m_miniFat[Mini]) {
            if (!Locate(Mini, Offset))
                return false;
            // The last piece is cut to what is left: 150 bytes are read as 64, 64 and 22. Done
            // therefore meets Size exactly, which is what ends the loop, without a look at the end
            // mark.
            const quint64 Count = std::min(quint64(MiniSectorSize), Size - Done);
            if (!m_bytes.Read(Offset, Data.data() + Done, Count))
                return false;
            Done += Count;
            if (Done == Size)
                return true;
        }
    }
    Data.resize(qsizetype(Size));
    quint64 Done = 0;
    // Read has already walked this chain for as many sectors as Size needs, so the links followed
    // here were checked then.
    for (quint32 Sector = It.Start;; Sector = m_fat[Sector]) {
        if (Sector >= m_fat.size())
            return false;
        const quint64 Count = std::min(quint64(m_sectorSize), Size - Done);
        if (!m_bytes.Read(SectorOffset(Sector), Data.data() + Done, Count))
            return false;
        Done += Count;
        if (Done == Size)
            return true;
    }
}

HRESULT CompoundFileReader::BuildTree(ElementPool &Pool, Element::Ptr &Root) const
{
    // The streams' bytes and reasons are the elements' own, outside the pool.
    Pool.NoteMemoryOutside();
    // Indexed by item number; places of entries that nothing links to stay null and are skipped in
    // both passes.
    std::vector<Element::Ptr> Made(m_items.size());
    for (quint32 Number = 0; Number < m_items.size(); ++Number) {
        const Item &It = m_items[Number];
        if (!IsLinked(Number))
            continue;
        STATSTG Info;
        if (!Describe(Number, 0, Info))
            return STG_E_READFAULT;
        Element::Ptr E = It.IsStorage ? Element::NewStorage(Pool, Info.pwcsName)
                                      : Element::NewStream(Pool, Info.pwcsName);
        E->Clsid = Info.clsid;
        E->StateBits = Info.grfStateBits;
        E->CreationTime = Info.ctime;
        E->ModifiedTime = Info.mtime;
        // The bytes of a damaged stream are not asked for; its element carries the reason instead.
        // The others are read with Own set, so that no element points into this reader's file.
        if (It.Damaged)
            E->Damage = DamageOf(Number);
        else if (!It.IsStorage && !ReadData(Number, E->Data, true))
            return STG_E_READFAULT;
        Made[Number] = std::move(E);
    }
    // A storage may come after its children in the file.
    for (quint32 Number = 1; Number < m_items.size(); ++Number) {
        if (IsLinked(Number))
            Made[m_items[Number].Parent]->Items.emplace(Made[Number]->Name, Made[Number]);
    }
    Root = Made.empty() ? nullptr : Made[0];
    return S_OK;
}

} // namespace hx::cfb
