#pragma once

#include "hx/Storage.h"

#include <gtest/gtest.h>
#include <ostream>
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Readable failure messages for texts and lists of texts.
inline void PrintTo(const QString &Text, std::ostream *Out)
{
    *Out << '"' << Text.toStdString() << '"';
}

namespace StorageTest {

QByteArray ReadFile(const QString &Path);
void WriteFile(const QString &Path, const QByteArray &Bytes);

// Creates (Mode includes STGM_CREATE) or replaces a stream and writes Bytes into it.
void PutStream(const hx::IStoragePtr &Storage, const QString &Name, const QByteArray &Bytes);
// The whole stream, or an empty array with Ok false when it cannot be opened.
QByteArray GetStream(const hx::IStoragePtr &Storage, const QString &Name, bool *Ok = nullptr);
// Opens each storage of a "\"-separated path, creating the missing ones when Create.
hx::IStoragePtr Walk(const hx::IStoragePtr &Root, const QString &Path, bool Create);

// Every stream of a file as "path=hex of bytes", sorted, path elements joined by "/".
QStringList Listing(const hx::IStoragePtr &Root);

// The same, each stream as "path size sha1", as the third-party dump scripts print it.
QStringList HashListing(const hx::IStoragePtr &Root);
QString HashLine(const QString &Path, const QByteArray &Bytes);

// A byte pattern that shows misplaced sectors.
QByteArray Pattern(int Size, int Seed);

// A folder on a file system that is full: a small tmpfs mounted for the test
// where the test may mount one (root with the right to mount), otherwise a
// plain folder in which Enter() lets the calling process's files grow no
// further than Room bytes (RLIMIT_FSIZE, which binds root as well). Make the
// file systems's first files before Enter(); run what must fail after it, in a
// child process (a death test) when there is no tmpfs.
class FullDisk
{
public:
    static constexpr qint64 Room = 16 * 1024;

    FullDisk();
    ~FullDisk();
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

    QString Folder() const { return m_dir.path(); }
    bool IsMounted() const { return m_mounted; }
    void Enter() const;
    // Unmounts the tmpfs; a death test's child, which ends without running
    // destructors, calls it before it exits.
    void Release();

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};

constexpr quint32 Read = hx::STGM_READ | hx::STGM_SHARE_EXCLUSIVE;
constexpr quint32 Open = hx::STGM_READWRITE | hx::STGM_SHARE_EXCLUSIVE;
constexpr quint32 Create = hx::STGM_CREATE | hx::STGM_READWRITE | hx::STGM_SHARE_EXCLUSIVE;

} // namespace StorageTest
