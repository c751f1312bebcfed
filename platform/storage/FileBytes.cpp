// A compound file's bytes read whole or in blocks through its descriptor, past its end as zeros.

#include "storage/FileBytes.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace hx::cfb {

namespace {

// Files up to this size are read at once: one read costs less than many.
constexpr quint64 WholeLimit = quint64(4) << 20;
constexpr quint64 BlockSize = quint64(64) << 10;
constexpr size_t BlocksHeld = 4;

// Reads up to Count bytes at Offset; the count read, or -1 on an error.
qint64 ReadAt(int Fd, quint64 Offset, char *Into, quint64 Count)
{
    quint64 Done = 0;
    while (Done < Count) {
        const ssize_t Got = ::pread(Fd, Into + Done, size_t(Count - Done), off_t(Offset + Done));
        if (Got < 0 && errno == EINTR)
            continue;
        if (Got < 0)
            return -1;
        if (Got == 0)
            break;
        Done += quint64(Got);
    }
    return qint64(Done);
}

} // namespace

FileBytes::~FileBytes()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool FileBytes::Open(int Fd, QString &Reason)
{
    m_fd = Fd;
    struct stat Info;
    if (::fstat(Fd, &Info) != 0) {
        Reason = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    m_size = quint64(Info.st_size);
    if (m_size > WholeLimit) {
        m_blocks.resize((m_size + BlockSize - 1) / BlockSize);
        return true;
    }
    m_whole = QByteArray(qsizetype(m_size), Qt::Uninitialized);
    const qint64 Got = ReadAt(Fd, 0, m_whole.data(), m_size);
    if (Got < 0) {
        Reason = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    // A file cut short meanwhile is what was there.
    m_whole.truncate(qsizetype(Got));
    m_size = quint64(Got);
    ::close(m_fd);
    m_fd = -1;
    return true;
}

const char *FileBytes::Block(quint64 Number) const
{
    QByteArray &Kept = m_blocks[Number];
    if (!Kept.isNull())
        return Kept.constData();
    if (m_held.size() == BlocksHeld) {
        m_blocks[m_held[m_nextOut]] = QByteArray();
        m_held[m_nextOut] = Number;
        m_nextOut = (m_nextOut + 1) % BlocksHeld;
    } else {
        m_held.push_back(Number);
    }
    QByteArray Bytes(qsizetype(BlockSize), '\0');
    if (ReadAt(m_fd, Number * BlockSize, Bytes.data(), BlockSize) < 0)
        return nullptr;
    Kept = std::move(Bytes);
    return Kept.constData();
}

bool FileBytes::Read(quint64 Offset, char *Into, quint64 Count) const
{
    const quint64 Inside = Offset < m_size ? std::min(Count, m_size - Offset) : 0;
    if (Inside < Count)
        std::memset(Into + Inside, 0, Count - Inside);
    if (m_fd < 0) {
        if (Inside > 0)
            std::memcpy(Into, m_whole.constData() + Offset, Inside);
        return true;
    }
    quint64 Done = 0;
    while (Done < Inside) {
        const quint64 At = Offset + Done;
        const char *From = Block(At / BlockSize);
        if (!From)
            return false;
        const quint64 Within = At % BlockSize;
        const quint64 Count = std::min(BlockSize - Within, Inside - Done);
        std::memcpy(Into + Done, From + Within, Count);
        Done += Count;
    }
    return true;
}

} // namespace hx::cfb
