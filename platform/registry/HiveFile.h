// The hive file on disk: its stamp, its atomic replacement, a joint save's journal and the lock.

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace hx {

// The hive file on disk: reading it whole, telling whether it changed, and
// replacing it so that a reader or a crash sees either the old or the new
// file, never a part of one.
namespace HiveFile {

// What tells one version of the file from another: a rewrite is a rename, so
// the inode changes, and so do the times.
struct Stamp
{
    bool Exists = false;
    quint64 Device = 0;
    quint64 Inode = 0;
    qint64 Size = 0;
    qint64 ModifiedNs = 0;
    qint64 ChangedNs = 0;

    friend bool operator==(const Stamp &, const Stamp &) = default;
};

Stamp StampOf(const QString &FileName);
// The same for a name already in the file system's encoding.
Stamp StampOfEncoded(const QByteArray &FileName);

// A missing file reads as empty with Exists false. False with Error set when
// the file exists but cannot be read, or is no regular file (a FIFO, a
// socket, a device or a folder is refused without waiting on it).
bool Read(const QString &FileName, QByteArray &Bytes, Stamp &FileStamp, QString &Error);

// Creates the folder with mode 0700 when it is missing.
bool EnsureFolder(const QString &Folder, QString &Error);

// The file a save replaces: FileName itself, or the file its symbolic link
// (followed to its end) points at, so that a link the user made stays. A link
// is followed only to a regular file of the saving user; false with Error
// naming the target and the reason otherwise.
bool WriteTarget(const QString &FileName, QString &Target, QString &Error);

// False with Error set when the file exists and its owner has taken away the
// right to write it.
bool CheckWritable(const QString &FileName, QString &Error);

// Writes Bytes to a new temporary file beside the target (made exclusively,
// under a name no one else uses, with the mode of the file it replaces or
// 0600), syncs it, renames it over the target and syncs the folder.
bool WriteAtomically(const QString &FileName, const QByteArray &Bytes, Stamp &FileStamp,
                     QString &Error);

// The two halves of WriteAtomically, for a save that replaces several files
// as one: Prepare writes and syncs the temporary file, Install renames it
// over its target and syncs the folder, Abandon removes it.
struct Prepared
{
    QString Temporary;
    QString Target;
};
bool Prepare(const QString &FileName, const QByteArray &Bytes, Prepared &File, QString &Error);
bool Install(const Prepared &File, QString &Error);
void Abandon(const Prepared &File);

// The journal of a save that replaces several hives as one, in their folder.
// Once written, the save has happened: CompleteJournal, called by whoever
// holds every hive's lock, puts in place each prepared file that is not yet
// and removes the journal. Without a journal the prepared files are
// leftovers, and the hives are as they were.
QString JournalName(const QString &Folder);
bool JournalPending(const QString &Folder);
// The same for the journal's name in the file system's encoding.
bool JournalPendingAt(const QByteArray &EncodedJournal);
bool WriteJournal(const QString &Folder, const QList<Prepared> &Files, QString &Error);
bool RemoveJournal(const QString &Folder, QString &Error);
bool CompleteJournal(const QString &Folder, QString &Error);

// Removes temporary files that writers killed in the middle of a save left
// beside the target. Call only while holding the hive's lock.
void RemoveLeftovers(const QString &FileName);

// The lock that serialises the writers of one hive: an advisory lock on a
// file that is created once and never removed. The kernel releases it when
// its holder closes it or dies, so a killed writer never leaves it taken.
class Lock
{
public:
    Lock() = default;
    ~Lock();
    Lock(const Lock &) = delete;
    Lock &operator=(const Lock &) = delete;

    enum Result { Taken, TimedOut, Failed };
    // Waits at most TimeoutMs for the lock on LockFileName. Failed with Error
    // naming the cause when the file cannot be opened or locked.
    Result Take(const QString &LockFileName, int TimeoutMs, QString &Error);
    void Release();

private:
    int FFd = -1;
};

// Test hook: called with the name of each step of WriteAtomically, so that a
// test can stop a writer at any point of a save.
using StepHook = void (*)(const char *Step);
void SetStepHook(StepHook Hook);

// How long a save waits for another process's lock: 30 s unless a test sets
// another time (0 restores the default).
int LockTimeoutMs();
void SetLockTimeoutMs(int Milliseconds);

} // namespace HiveFile

} // namespace hx
