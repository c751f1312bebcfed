// One open compound file in memory: its tree of elements, its lock, and writing it back whole.

#pragma once

#include "hx/Storage.h"
#include "storage/Element.h"
#include "storage/ShareLock.h"

#include <cstddef>
#include <memory>
#include <QString>

namespace hx::cfb {

class CompoundFileReader;

// One compound file held while handles to it are open. One opened for writing is
// held as a tree of elements; writing it back replaces the file atomically, so a
// crash leaves either the old or the new file. One opened for reading keeps only
// its reader, whose index its handles look their elements up in.
class CompoundDocument
{
public:
    // A document without a tree yet: Load and Create give it one.
    CompoundDocument(const QString &FileName, quint32 Mode);
    ~CompoundDocument();

    // Reads an existing file, or starts an empty one and writes it at once.
    static HRESULT Load(const QString &FileName, quint32 Mode,
                        std::shared_ptr<CompoundDocument> &Document);
    static HRESULT Create(const QString &FileName, quint32 Mode,
                          std::shared_ptr<CompoundDocument> &Document);

    // The tree of a document opened for writing; null for one opened for reading.
    const Element::Ptr &Root() const { return m_root; }
    // Where the tree's elements are made.
    ElementPool &Pool() { return m_pool; }
    // The reader of a document opened for reading; null for one opened for writing.
    const CompoundFileReader *Reader() const { return m_reader.get(); }
    const QString &FileName() const { return m_fileName; }
    bool IsWritable() const;
    bool IsDirty() const { return m_dirty; }
    void Touch()
    {
        m_dirty = true;
        m_failed = false;
    }
    // Writes the tree back when anything changed since the last commit.
    HRESULT Commit();
    // Writes the tree back unconditionally.
    HRESULT Save();
    // The commit of a release, which no caller sees: changes that no commit
    // has tried yet are written, and a failure is reported through the
    // hx.storage logging category.
    void CommitOnRelease();

private:
    HRESULT Lock();
    // Writes the tree to a file that does not exist yet, without syncing it.
    HRESULT WriteNewFile() const;

    QString m_fileName;
    quint32 m_mode;
    ElementPool m_pool; // outlives the tree, whose memory it holds
    Element::Ptr m_root;
    // Where the destructor leaves the last reference to a tree that goes
    // with the pool's blocks.
    alignas(Element::Ptr) std::byte m_abandonedRoot[sizeof(Element::Ptr)];
    std::unique_ptr<CompoundFileReader> m_reader;
    bool m_dirty = false;
    bool m_failed = false; // the last commit failed and nothing changed since
    // Held while the file is open for writing or shared exclusively, as the open
    // modes ask: a second such opener, in this process or another, is refused.
    std::unique_ptr<ShareLock> m_lock;
};

// The access part of a mode allows writing.
inline bool AllowsWriting(quint32 Mode)
{
    const quint32 Access = Mode & 0x3;
    return Access == STGM_WRITE || Access == STGM_READWRITE;
}

} // namespace hx::cfb
