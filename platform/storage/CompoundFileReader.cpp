// A compound file's bytes turned into a tree of elements, every index and chain checked first.

#include "storage/CompoundFileReader.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace hx::cfb {

bool HasCompoundFileSignature(const QByteArray &Start)
{
    return Start.size() >= int(sizeof(Signature)) &&
           std::memcmp(Start.constData(), Signature, sizeof(Signature)) == 0;
}

CompoundFileReader::CompoundFileReader(const QByteArray &File) : m_file(File) {}

HRESULT CompoundFileReader::Read(Element::Ptr &Root)
{
    Root.reset();
    m_reason.clear();
    HRESULT Result = ReadHeader();
    if (SUCCEEDED(Result))
        Result = ReadFat();
    if (SUCCEEDED(Result))
        Result = ReadDirectory();
    if (SUCCEEDED(Result))
        Result = ReadMiniStream();
    if (SUCCEEDED(Result))
        Result = BuildTree(Root);
    return Result;
}

HRESULT CompoundFileReader::Refuse(HRESULT Result, const QString &Reason)
{
    m_reason = Reason;
    return Result;
}

HRESULT CompoundFileReader::ReadHeader()
{
    if (m_file.size() < HeaderSize)
        return Refuse(STG_E_FILEALREADYEXISTS, QStringLiteral("file is shorter than a header"));
    if (!HasCompoundFileSignature(m_file))
        return Refuse(STG_E_FILEALREADYEXISTS,
                      QStringLiteral("signature is not that of a compound file"));
    const char *H = m_file.constData();
    m_majorVersion = GetU16(H + HdrMajorVersion);
    const quint32 SectorShift = GetU16(H + HdrSectorShift);
    if (GetU16(H + HdrByteOrder) != 0xFFFE)
        return Refuse(STG_E_INVALIDHEADER, QStringLiteral("incorrect byte order mark"));
    if (!((m_majorVersion == 3 && SectorShift == 9) || (m_majorVersion == 4 && SectorShift == 12)))
        return Refuse(STG_E_INVALIDHEADER,
                      QStringLiteral("sector shift %1 does not fit major version %2")
                          .arg(SectorShift)
                          .arg(m_majorVersion));
    if (GetU16(H + HdrMiniSectorShift) != 6)
        return Refuse(STG_E_INVALIDHEADER, QStringLiteral("incorrect mini sector shift"));
    if (GetU32(H + HdrMiniStreamCutoff) != MiniStreamCutoff)
        return Refuse(STG_E_INVALIDHEADER, QStringLiteral("incorrect mini stream cutoff"));
    m_sectorSize = 1u << SectorShift;
    if (quint64(m_file.size()) < m_sectorSize)
        return Refuse(STG_E_INVALIDHEADER, QStringLiteral("file is shorter than one sector"));
    // A last sector cut short by the writer still counts; its missing bytes read as 0.
    m_sectorCount = (quint64(m_file.size()) - m_sectorSize + m_sectorSize - 1) / m_sectorSize;
    if (m_sectorCount > MaxRegSect)
        return Refuse(STG_E_INVALIDHEADER,
                      QStringLiteral("file holds more sectors than the format can number"));
    m_claimed.assign(m_sectorCount, false);
    return S_OK;
}

HRESULT CompoundFileReader::ReadFat()
{
    const char *H = m_file.constData();
    const quint32 FatSectors = GetU32(H + HdrFatSectors);
    const quint32 DifatSectors = GetU32(H + HdrDifatSectors);
    if (FatSectors == 0)
        return Refuse(STG_E_DOCFILECORRUPT, QStringLiteral("header lists no FAT sector"));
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

    const quint32 PerDifat = m_sectorSize / 4 - 1;
    quint32 Next = GetU32(H + HdrFirstDifatSector);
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
        const char *D = H + quint64(Next + 1) * m_sectorSize;
        if (quint64(Next + 2) * m_sectorSize > quint64(m_file.size()))
            return Refuse(STG_E_DOCFILECORRUPT,
                          QStringLiteral("DIFAT sector %1 is cut short").arg(Next));
        for (quint32 I = 0; I < PerDifat && FatIds.size() < FatSectors; ++I)
            FatIds.push_back(GetU32(D + 4 * I));
        Next = GetU32(D + 4 * PerDifat);
    }

    m_fat.reserve(quint64(FatSectors) * (m_sectorSize / 4));
    for (quint32 Id : FatIds) {
        if (Id >= m_sectorCount)
            return Refuse(STG_E_DOCFILECORRUPT,
                          QStringLiteral("FAT sector index %1 out of range").arg(Id));
        if (m_claimed[Id])
            return Refuse(STG_E_DOCFILECORRUPT,
                          QStringLiteral("FAT sector %1 already in use").arg(Id));
        m_claimed[Id] = true;
        const quint64 Offset = quint64(Id + 1) * m_sectorSize;
        for (quint32 I = 0; I < m_sectorSize / 4; ++I) {
            const quint64 At = Offset + 4 * I;
            m_fat.push_back(At + 4 <= quint64(m_file.size()) ? GetU32(H + At) : FreeSect);
        }
    }
    return S_OK;
}

QString CompoundFileReader::WalkChain(quint32 Start, quint64 Needed,
                                      const std::vector<quint32> &Table, std::vector<bool> &Claimed,
                                      std::vector<quint32> &Chain) const
{
    Chain.clear();
    quint32 Sector = Start;
    while (Needed == 0 || Chain.size() < Needed) {
        QString Broken;
        if (Sector == EndOfChain) {
            if (Needed == 0)
                return {};
            Broken =
                QStringLiteral("chain ends after %1 of %2 sectors").arg(Chain.size()).arg(Needed);
        } else if (Sector >= Claimed.size() || Sector >= Table.size()) {
            Broken = QStringLiteral("sector index %1 out of range").arg(Sector);
        } else if (Claimed[Sector]) {
            Broken = QStringLiteral("sector %1 already in use").arg(Sector);
        }
        if (!Broken.isEmpty()) {
            // A broken chain gives its sectors back, so that it spoils no other.
            for (quint32 Taken : Chain)
                Claimed[Taken] = false;
            Chain.clear();
            return Broken;
        }
        Claimed[Sector] = true;
        Chain.push_back(Sector);
        Sector = Table[Sector];
    }
    return {};
}

QByteArray CompoundFileReader::ReadSectors(const std::vector<quint32> &Chain, quint64 Size) const
{
    QByteArray Data(qsizetype(Size), '\0');
    quint64 Done = 0;
    for (quint32 Sector : Chain) {
        if (Done >= Size)
            break;
        const quint64 Offset = quint64(Sector + 1) * m_sectorSize;
        const quint64 Available =
            Offset < quint64(m_file.size()) ? quint64(m_file.size()) - Offset : 0;
        const quint64 Count = std::min({quint64(m_sectorSize), Size - Done, Available});
        if (Count > 0)
            std::memcpy(Data.data() + Done, m_file.constData() + Offset, Count);
        Done += std::min(quint64(m_sectorSize), Size - Done);
    }
    return Data;
}

QByteArray CompoundFileReader::ReadMiniSectors(const std::vector<quint32> &Chain,
                                               quint64 Size) const
{
    QByteArray Data(qsizetype(Size), '\0');
    quint64 Done = 0;
    for (quint32 Sector : Chain) {
        const quint64 Offset = quint64(Sector) * MiniSectorSize;
        const quint64 Count = std::min(quint64(MiniSectorSize), Size - Done);
        std::memcpy(Data.data() + Done, m_miniStream.constData() + Offset, Count);
        Done += Count;
    }
    return Data;
}

HRESULT CompoundFileReader::ReadDirectory()
{
    std::vector<quint32> Chain;
    const quint32 First = GetU32(m_file.constData() + HdrFirstDirectorySector);
    if (First == EndOfChain)
        return Refuse(STG_E_DOCFILECORRUPT, QStringLiteral("directory has no sector"));
    if (const QString Broken = WalkChain(First, 0, m_fat, m_claimed, Chain); !Broken.isEmpty())
        return Refuse(STG_E_DOCFILECORRUPT, QStringLiteral("directory chain: ") + Broken);
    m_directory = ReadSectors(Chain, quint64(Chain.size()) * m_sectorSize);
    const qsizetype Count = m_directory.size() / DirectoryEntrySize;
    m_entries.resize(Count);
    for (qsizetype I = 0; I < Count; ++I) {
        m_entries[I].Raw = m_directory.constData() + I * DirectoryEntrySize;
        m_entries[I].Type = quint8(m_entries[I].Raw[DirObjectType]);
    }
    if (m_entries.empty() || m_entries[0].Type != TypeRoot)
        return Refuse(STG_E_DOCFILECORRUPT,
                      QStringLiteral("first directory entry is not the root entry"));
    return S_OK;
}

HRESULT CompoundFileReader::ReadMiniStream()
{
    const char *H = m_file.constData();
    const char *Root = m_entries[0].Raw;
    quint64 Size = GetU64(Root + DirStreamSize);
    if (m_majorVersion == 3)
        Size &= 0xFFFFFFFFu;
    if (Size == 0)
        return S_OK;
    if (Size > quint64(m_file.size()))
        return Refuse(STG_E_DOCFILECORRUPT,
                      QStringLiteral("mini stream size %1 is larger than the file").arg(Size));
    const quint64 Needed = (Size + m_sectorSize - 1) / m_sectorSize;
    std::vector<quint32> Chain;
    if (Needed > m_sectorCount)
        return Refuse(STG_E_DOCFILECORRUPT,
                      QStringLiteral("mini stream needs more sectors than the file holds"));
    if (const QString Broken =
            WalkChain(GetU32(Root + DirStartSector), Needed, m_fat, m_claimed, Chain);
        !Broken.isEmpty())
        return Refuse(STG_E_DOCFILECORRUPT, QStringLiteral("mini stream chain: ") + Broken);
    m_miniStream = ReadSectors(Chain, Size);

    // With no mini FAT sectors the mini stream holds nothing reachable; its streams
    // then fail one by one.
    const quint32 MiniFatSectors = GetU32(H + HdrMiniFatSectors);
    Chain.clear();
    if (MiniFatSectors > m_sectorCount)
        return Refuse(STG_E_DOCFILECORRUPT,
                      QStringLiteral("header lists %1 mini FAT sectors, more than the file holds")
                          .arg(MiniFatSectors));
    if (MiniFatSectors > 0) {
        if (const QString Broken = WalkChain(GetU32(H + HdrFirstMiniFatSector), MiniFatSectors,
                                             m_fat, m_claimed, Chain);
            !Broken.isEmpty())
            return Refuse(STG_E_DOCFILECORRUPT, QStringLiteral("mini FAT chain: ") + Broken);
    }
    const QByteArray Table = ReadSectors(Chain, quint64(Chain.size()) * m_sectorSize);
    m_miniFat.resize(Table.size() / 4);
    for (size_t I = 0; I < m_miniFat.size(); ++I)
        m_miniFat[I] = GetU32(Table.constData() + 4 * I);
    m_miniClaimed.assign(Size / MiniSectorSize, false);
    return S_OK;
}

QString CompoundFileReader::ReadStreamData(quint64 Size, quint32 Start, QByteArray &Data)
{
    std::vector<quint32> &Chain = m_streamChain; // one buffer for every stream
    if (Size == 0)
        return {};
    if (Size > quint64(m_file.size()))
        return QStringLiteral("stream size %1 is larger than the file").arg(Size);
    if (Size < MiniStreamCutoff) {
        const quint64 Needed = (Size + MiniSectorSize - 1) / MiniSectorSize;
        if (Needed > m_miniClaimed.size())
            return QStringLiteral("stream needs more mini sectors than the mini stream holds");
        if (const QString Broken = WalkChain(Start, Needed, m_miniFat, m_miniClaimed, Chain);
            !Broken.isEmpty())
            return QStringLiteral("mini sector chain: ") + Broken;
        Data = ReadMiniSectors(Chain, Size);
        return {};
    }
    const quint64 Needed = (Size + m_sectorSize - 1) / m_sectorSize;
    if (Needed > m_sectorCount || Size > quint64(std::numeric_limits<int>::max()))
        return QStringLiteral("stream needs more sectors than the file holds");
    if (const QString Broken = WalkChain(Start, Needed, m_fat, m_claimed, Chain); !Broken.isEmpty())
        return QStringLiteral("sector chain: ") + Broken;
    Data = ReadSectors(Chain, Size);
    return {};
}

HRESULT CompoundFileReader::MakeElement(quint32 Id, Element::Ptr &Result)
{
    const char *Raw = m_entries[Id].Raw;
    const quint16 NameBytes = GetU16(Raw + DirNameLength);
    if (NameBytes < 2 || NameBytes > 64 || NameBytes % 2 != 0)
        return Refuse(STG_E_DOCFILECORRUPT,
                      QStringLiteral("directory entry %1 has a name length of %2 bytes")
                          .arg(Id)
                          .arg(NameBytes));
    int Length = 0;
    while (Length < NameBytes / 2 - 1 && GetU16(Raw + DirName + 2 * Length) != 0)
        ++Length;
    QString Name(Length, Qt::Uninitialized);
    for (int I = 0; I < Length; ++I)
        Name[I] = QChar(GetU16(Raw + DirName + 2 * I));
    if (Name.isEmpty())
        return Refuse(STG_E_DOCFILECORRUPT,
                      QStringLiteral("directory entry %1 has an empty name").arg(Id));

    const quint8 Type = m_entries[Id].Type;
    Result = Type == TypeStream ? Element::NewStream(Name) : Element::NewStorage(Name);
    std::memcpy(Result->Clsid.data(), Raw + DirClsid, Result->Clsid.size());
    Result->StateBits = GetU32(Raw + DirStateBits);
    Result->CreationTime = GetU64(Raw + DirCreationTime);
    Result->ModifiedTime = GetU64(Raw + DirModifiedTime);
    if (Type == TypeStream) {
        quint64 Size = GetU64(Raw + DirStreamSize);
        if (m_majorVersion == 3)
            Size &= 0xFFFFFFFFu;
        Result->Damage = ReadStreamData(Size, GetU32(Raw + DirStartSector), Result->Data);
        if (Result->IsDamaged())
            Result->Data.clear();
    }
    return S_OK;
}

HRESULT CompoundFileReader::BuildTree(Element::Ptr &Root)
{
    Element::Ptr Top;
    if (HRESULT Result = MakeElement(0, Top); FAILED(Result))
        return Result;
    std::vector<bool> Visited(m_entries.size(), false);
    Visited[0] = true;

    // Every sibling and child link is followed once, without recursion, so that
    // list-shaped trees of any length and loops of any kind are handled alike.
    std::vector<std::pair<quint32, Element *>> Pending;
    Pending.emplace_back(GetU32(m_entries[0].Raw + DirChild), Top.get());
    while (!Pending.empty()) {
        const auto [Id, Parent] = Pending.back();
        Pending.pop_back();
        if (Id == NoStream)
            continue;
        if (Id >= m_entries.size())
            return Refuse(STG_E_DOCFILECORRUPT,
                          QStringLiteral("directory link to entry %1 out of range").arg(Id));
        if (Visited[Id])
            return Refuse(STG_E_DOCFILECORRUPT,
                          QStringLiteral("directory entry %1 linked twice").arg(Id));
        Visited[Id] = true;
        const quint8 Type = m_entries[Id].Type;
        if (Type != TypeStorage && Type != TypeStream)
            return Refuse(
                STG_E_DOCFILECORRUPT,
                QStringLiteral("linked directory entry %1 is of type %2").arg(Id).arg(Type));
        Element::Ptr Item;
        if (HRESULT Result = MakeElement(Id, Item); FAILED(Result))
            return Result;
        if (!Parent->Items.emplace(Item->Name, Item).second)
            return Refuse(
                STG_E_DOCFILECORRUPT,
                QStringLiteral("name \"%1\" appears twice in one storage").arg(Item->Name));
        const char *Raw = m_entries[Id].Raw;
        Pending.emplace_back(GetU32(Raw + DirLeftSibling), Parent);
        Pending.emplace_back(GetU32(Raw + DirRightSibling), Parent);
        if (Type == TypeStorage)
            Pending.emplace_back(GetU32(Raw + DirChild), Item.get());
    }
    Root = Top;
    return S_OK;
}

} // namespace hx::cfb
