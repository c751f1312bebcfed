// Reading, writing, seeking and resizing a stream whose bytes are held in its element.

#include "storage/CompoundStream.h"

#include "storage/CompoundStorage.h"

#include <cstring>
#include <limits>

namespace hx::cfb {

namespace {

// Streams are held in memory; this keeps every size a QByteArray can hold.
constexpr quint64 MaxStreamSize = quint64(std::numeric_limits<int>::max());

} // namespace

CompoundStream::CompoundStream(std::shared_ptr<CompoundDocument> Document, Element::Ptr Item,
                               quint32 Mode)
    : m_document(std::move(Document)), m_item(std::move(Item)), m_mode(Mode)
{
}

// A short read still succeeds: with 10 bytes of data, Position 8 and Count 5, two bytes are
// copied, Position becomes 10 and the result is S_OK. Callers learn of the end from Done.
HRESULT ReadBytes(const QByteArray &Data, quint64 &Position, void *Buffer, quint32 Count,
                  quint32 *Done)
{
    if (!Buffer && Count > 0)
        return STG_E_INVALIDPOINTER;
    const quint64 Size = quint64(Data.size());
    // Position may lie past the end after a seek or a shrink, so it is compared first; the
    // unsigned subtraction would otherwise wrap to a huge count.
    const quint64 Moved = Position < Size ? std::min<quint64>(Count, Size - Position) : 0;
    if (Moved > 0)
        std::memcpy(Buffer, Data.constData() + Position, Moved);
    Position += Moved;
    if (Done)
        *Done = quint32(Moved);
    return S_OK;
}

// The result is not clamped to Size, so a position past the end is accepted. On failure Position
// and NewPosition keep their values.
HRESULT SeekIn(quint64 Size, quint64 &Position, qint64 Move, quint32 Origin, quint64 *NewPosition)
{
    qint64 Base = 0;
    switch (Origin) {
    case STREAM_SEEK_SET:
        break;
    case STREAM_SEEK_CUR:
        Base = qint64(Position);
        break;
    case STREAM_SEEK_END:
        Base = qint64(Size);
        break;
    default:
        return STG_E_INVALIDFUNCTION;
    }
    // The upper bound is tested by subtraction because adding first could overflow the signed
    // type.
    if ((Move < 0 && Base + Move < 0) ||
        (Move > 0 && Base > std::numeric_limits<qint64>::max() - Move))
        return STG_E_INVALIDFUNCTION;
    Position = quint64(Base + Move);
    if (NewPosition)
        *NewPosition = Position;
    return S_OK;
}

HRESULT CompoundStream::Read(void *Buffer, quint32 Count, quint32 *Done)
{
    if (Done)
        *Done = 0;
    if (m_item->Removed)
        return STG_E_REVERTED;
    return ReadBytes(m_item->Data, m_position, Buffer, Count, Done);
}

HRESULT CompoundStream::Write(const void *Buffer, quint32 Count, quint32 *Done)
{
    if (Done)
        *Done = 0;
    if (m_item->Removed)
        return STG_E_REVERTED;
    if (!AllowsWriting(m_mode))
        return STG_E_ACCESSDENIED;
    if (!Buffer && Count > 0)
        return STG_E_INVALIDPOINTER;
    if (Count == 0)
        return S_OK;
    const quint64 End = m_position + Count;
    // A first write over the limit skips this branch and gets STG_E_MEDIUMFULL from Resize.
    if (m_position == 0 && m_item->Data.isEmpty() && End <= MaxStreamSize) {
        // The first write of a new stream, as every save makes it: the bytes
        // go to the document's pool, with nothing to clear first.
        m_item->SetPooledData(static_cast<const char *>(Buffer), qsizetype(Count));
        m_position = End;
        m_document->Touch();
        if (Done)
            *Done = Count;
        return S_OK;
    }
    m_item->OwnData();
    // Writing past the end leaves a zeroed gap: with size 10, position 20 and Count 5, Resize
    // grows the data to 25 and zeroes bytes 10 to 24, then the copy fills 20 to 24. If Resize
    // fails, the position has not moved.
    if (End > quint64(m_item->Data.size())) {
        if (HRESULT Result = Resize(End); FAILED(Result))
            return Result;
    }
    std::memcpy(m_item->Data.data() + m_position, Buffer, Count);
    m_position = End;
    m_document->Touch();
    if (Done)
        *Done = Count;
    return S_OK;
}

HRESULT CompoundStream::Seek(qint64 Move, quint32 Origin, quint64 *NewPosition)
{
    if (m_item->Removed)
        return STG_E_REVERTED;
    return SeekIn(quint64(m_item->Data.size()), m_position, Move, Origin, NewPosition);
}

// The position stays where it was, even when the stream shrinks below it.
HRESULT CompoundStream::SetSize(quint64 NewSize)
{
    if (m_item->Removed)
        return STG_E_REVERTED;
    if (!AllowsWriting(m_mode))
        return STG_E_ACCESSDENIED;
    if (HRESULT Result = Resize(NewSize); FAILED(Result))
        return Result;
    m_document->Touch();
    return S_OK;
}

// Access checks and marking the document as touched are left to the callers. The limit is tested
// before the data changes.
HRESULT CompoundStream::Resize(quint64 NewSize)
{
    if (NewSize > MaxStreamSize)
        return STG_E_MEDIUMFULL;
    m_item->OwnData();
    const qsizetype Old = m_item->Data.size();
    m_item->Data.resize(qsizetype(NewSize));
    // QByteArray::resize leaves added bytes uninitialized, so growth must be cleared here.
    if (qsizetype(NewSize) > Old)
        std::memset(m_item->Data.data() + Old, 0, NewSize - Old);
    return S_OK;
}

HRESULT CompoundStream::Stat(STATSTG &Info)
{
    if (m_item->Removed)
        return STG_E_REVERTED;
    Info = ElementInfo(*m_item, m_mode);
    return S_OK;
}

// Direct mode: there is nothing held back to commit.
HRESULT CompoundStream::Commit(quint32)
{
    // The mode is not consulted, so a read-only handle also succeeds.
    return m_item->Removed ? STG_E_REVERTED : S_OK;
}

} // namespace hx::cfb
