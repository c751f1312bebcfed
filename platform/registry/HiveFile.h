#pragma once

#include <QByteArray>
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

// A missing file reads as empty with Exists false. False with Error set when
// the file exists but cannot be read.
bool Read(const QString &FileName, QByteArray &Bytes, Stamp &FileStamp, QString &Error);

// Creates the folder with mode 0700 when it is missing.
bool EnsureFolder(const QString &Folder, QString &Error);

// Writes Bytes to a temporary file beside FileName (mode 0600), syncs it,
// renames it over FileName and syncs the folder.
bool WriteAtomically(const QString &FileName, const QByteArray &Bytes, Stamp &FileStamp,
                     QString &Error);

// Test hook: called with the name of each step of WriteAtomically, so that a
// test can stop a writer at any point of a save.
using StepHook = void (*)(const char *Step);
void SetStepHook(StepHook Hook);

} // namespace HiveFile

} // namespace hx
