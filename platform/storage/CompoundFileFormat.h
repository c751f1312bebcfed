// The numbers a compound file is laid out by, and little-endian reads and writes of its fields.

#pragma once

#include <QtEndian>
#include <QtGlobal>

// The on-disk layout of a compound file: a header in the first sector, a file
// allocation table (FAT) chaining sectors, a directory of 128-byte entries forming a
// red-black tree per storage, and a mini stream of 64-byte sectors for small streams.
namespace hx::cfb {

constexpr quint8 Signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

constexpr quint32 MaxRegSect = 0xFFFFFFFA;
constexpr quint32 DifSect = 0xFFFFFFFC;
constexpr quint32 FatSect = 0xFFFFFFFD;
constexpr quint32 EndOfChain = 0xFFFFFFFE;
constexpr quint32 FreeSect = 0xFFFFFFFF;
constexpr quint32 NoStream = 0xFFFFFFFF;

constexpr int HeaderSize = 512;
constexpr int HeaderDifatEntries = 109;
constexpr int DirectoryEntrySize = 128;
constexpr int MiniSectorSize = 64;
constexpr quint32 MiniStreamCutoff = 4096;

// Header field offsets.
constexpr int HdrMinorVersion = 24;
constexpr int HdrMajorVersion = 26;
constexpr int HdrByteOrder = 28;
constexpr int HdrSectorShift = 30;
constexpr int HdrMiniSectorShift = 32;
constexpr int HdrDirectorySectors = 40;
constexpr int HdrFatSectors = 44;
constexpr int HdrFirstDirectorySector = 48;
constexpr int HdrMiniStreamCutoff = 56;
constexpr int HdrFirstMiniFatSector = 60;
constexpr int HdrMiniFatSectors = 64;
constexpr int HdrFirstDifatSector = 68;
constexpr int HdrDifatSectors = 72;
constexpr int HdrDifat = 76;

// Directory entry field offsets.
constexpr int DirName = 0;
constexpr int DirNameLength = 64;
constexpr int DirObjectType = 66;
constexpr int DirColor = 67;
constexpr int DirLeftSibling = 68;
constexpr int DirRightSibling = 72;
constexpr int DirChild = 76;
constexpr int DirClsid = 80;
constexpr int DirStateBits = 96;
constexpr int DirCreationTime = 100;
constexpr int DirModifiedTime = 108;
constexpr int DirStartSector = 116;
constexpr int DirStreamSize = 120;

constexpr quint8 TypeUnused = 0;
constexpr quint8 TypeStorage = 1;
constexpr quint8 TypeStream = 2;
constexpr quint8 TypeRoot = 5;

constexpr quint8 ColorRed = 0;
constexpr quint8 ColorBlack = 1;

// Each field is one load or store of a little-endian value.
inline quint16 GetU16(const char *P)
{
    return qFromLittleEndian<quint16>(P);
}

inline quint32 GetU32(const char *P)
{
    return qFromLittleEndian<quint32>(P);
}

inline quint64 GetU64(const char *P)
{
    return qFromLittleEndian<quint64>(P);
}

inline void PutU16(char *P, quint16 V)
{
    qToLittleEndian(V, P);
}

inline void PutU32(char *P, quint32 V)
{
    qToLittleEndian(V, P);
}

inline void PutU64(char *P, quint64 V)
{
    qToLittleEndian(V, P);
}

} // namespace hx::cfb
