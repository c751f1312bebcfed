// An opened compound file's bytes as its reader asks for them: held whole, or read in blocks.

#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

namespace hx::cfb {

// The bytes of an opened compound file. A small file is read whole when it is
// opened. A large one is read in blocks as they are asked for and only a few
// blocks are kept, so that opening it costs memory for its directory but not
// for all of its bytes; its descriptor stays open meanwhile. A save replaces a
// file by a rename, so these stay the bytes that were opened.
class FileBytes
{
public:
    FileBytes() = default;
    ~FileBytes();
    FileBytes(const FileBytes &) = delete;
    FileBytes &operator=(const FileBytes &) = delete;

    // Takes over Fd, an open regular file. False, with the reason in Reason,
    // when the file cannot be read.
    bool Open(int Fd, QString &Reason);

    quint64 Size() const { return m_size; }
    // Copies Count bytes at Offset into Into; bytes past the end read as 0.
    // False when the file cannot be read there.
    bool Read(quint64 Offset, char *Into, quint64 Count) const;
    // Count bytes at Offset in place, when the file is held whole and they lie
    // inside it; null otherwise.
    const char *Span(quint64 Offset, quint64 Count) const
    {
        if (m_fd >= 0 || Offset > m_size || Count > m_size - Offset)
            return nullptr;
        return m_whole.constData() + Offset;
    }
    // The whole file while it is held whole, kept alive by the copy.
    const QByteArray &Whole() const { return m_whole; }

private:
    const char *Block(quint64 Number) const;

    int m_fd = -1;
    quint64 m_size = 0;
    QByteArray m_whole;
    // Large files: the blocks read so far, and the order they came in, so
    // that the oldest goes first when too many are held.
    mutable std::vector<QByteArray> m_blocks;
    mutable std::vector<quint64> m_held;
    mutable size_t m_nextOut = 0;
};

} // namespace hx::cfb
