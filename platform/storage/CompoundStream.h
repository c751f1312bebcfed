// A stream inside a compound file: a handle with its own position over the element's bytes.

#pragma once

#include "hx/Storage.h"
#include "storage/CompoundDocument.h"
#include "storage/Element.h"

namespace hx::cfb {

// A stream of a compound file: its bytes live in the element, the position here.
class CompoundStream : public IStream
{
public:
    CompoundStream(std::shared_ptr<CompoundDocument> Document, Element::Ptr Item, quint32 Mode);

    HRESULT Read(void *Buffer, quint32 Count, quint32 *Done) override;
    HRESULT Write(const void *Buffer, quint32 Count, quint32 *Done) override;
    HRESULT Seek(qint64 Move, quint32 Origin, quint64 *NewPosition) override;
    HRESULT SetSize(quint64 NewSize) override;
    HRESULT Stat(STATSTG &Info) override;
    HRESULT Commit(quint32 Flags) override;

private:
    HRESULT Resize(quint64 NewSize);

    std::shared_ptr<CompoundDocument> m_document;
    // After the document, so it goes first: its memory is the document's pool.
    Element::Ptr m_item;
    quint32 m_mode;
    quint64 m_position = 0;
};

// A stream's Read over its bytes from Position, which it moves on.
HRESULT ReadBytes(const QByteArray &Data, quint64 &Position, void *Buffer, quint32 Count,
                  quint32 *Done);
// A stream's Seek in bytes of Size, moving Position.
HRESULT SeekIn(quint64 Size, quint64 &Position, qint64 Move, quint32 Origin, quint64 *NewPosition);

} // namespace hx::cfb
