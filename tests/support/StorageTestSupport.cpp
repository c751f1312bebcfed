/*
 * Helpers for storage tests: a place that runs out of room, whole-file access, and reading,
 * writing and listing the contents of a structured storage. Listings flatten the tree into sorted
 * lines of text, so two storages can be compared as string lists. Streams are read through
 * GetStream, which reports damage instead of failing the test.
 */
#include "StorageTestSupport.h"

#include <csignal>
#include <QCryptographicHash>
#include <QFile>
#include <sys/mount.h>
#include <sys/resource.h>

namespace StorageTest {

FullDisk::FullDisk()
{
    const QByteArray Options = "size=" + QByteArray::number(Room);
    // Mounting needs privileges and can be turned off by the environment variable. When it does
    // not happen, m_mounted stays false and Enter limits the file size instead.
    m_mounted = m_dir.isValid() && !qEnvironmentVariableIsSet("HX_TEST_NO_MOUNT") &&
                ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0,
                        Options.constData()) == 0;
}

FullDisk::~FullDisk()
{
    // Runs before the members are destroyed, so the file system is detached before m_dir goes.
    Release();
}

void FullDisk::Release()
{
    // MNT_DETACH succeeds even while files on the mount are still open. Clearing the flag
    // afterwards makes a second call harmless.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    m_mounted = false;
}

void FullDisk::Enter() const
{
    if (m_mounted)
        return;
    // A write past the limit fails with EFBIG instead of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    // Applies to each file the process writes, not to their sum. The hard limit drops too, so an
    // unprivileged process cannot raise it again.
    const rlimit Limit{rlim_t(Room), rlim_t(Room)};
    ::setrlimit(RLIMIT_FSIZE, &Limit);
}

QByteArray ReadFile(const QString &Path)
{
    QFile File(Path);
    if (!File.open(QIODevice::ReadOnly))
        return {};
    return File.readAll();
}

// A failed assertion ends this helper but not the test that called it.
void WriteFile(const QString &Path, const QByteArray &Bytes)
{
    QFile File(Path);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(File.write(Bytes), Bytes.size());
}

void PutStream(const hx::IStoragePtr &Storage, const QString &Name, const QByteArray &Bytes)
{
    hx::IStreamPtr Stream;
    ASSERT_EQ(Storage->CreateStream(Name, Create, Stream), hx::S_OK) << Name.toStdString();
    quint32 Done = 0;
    ASSERT_EQ(Stream->Write(Bytes.constData(), quint32(Bytes.size()), &Done), hx::S_OK);
    ASSERT_EQ(Done, quint32(Bytes.size()));
}

// Ok tells an empty stream from one that could not be read, since both return no bytes. A null
// Storage is accepted, so a failed Walk can be passed straight in.
QByteArray GetStream(const hx::IStoragePtr &Storage, const QString &Name, bool *Ok)
{
    if (Ok)
        *Ok = false;
    hx::IStreamPtr Stream;
    if (!Storage || hx::FAILED(Storage->OpenStream(Name, Read, Stream)))
        return {};
    hx::STATSTG Info;
    if (hx::FAILED(Stream->Stat(Info)))
        return {};
    QByteArray Bytes(qsizetype(Info.cbSize), '\0');
    quint32 Done = 0;
    // A read that succeeds but delivers fewer bytes than Stat announced counts as damage.
    if (hx::FAILED(Stream->Read(Bytes.data(), quint32(Bytes.size()), &Done)) ||
        Done != Bytes.size())
        return {};
    if (Ok)
        *Ok = true;
    return Bytes;
}

// Follows names separated by backslashes and returns null at the first that can be neither opened
// nor, if allowed, created. Empty parts are skipped, so an empty Path returns Root itself.
hx::IStoragePtr Walk(const hx::IStoragePtr &Root, const QString &Path, bool Create)
{
    hx::IStoragePtr Current = Root;
    for (const QString &Name : Path.split(u'\\', Qt::SkipEmptyParts)) {
        hx::IStoragePtr Next;
        // The parameter Create hides the mode of the same name, hence the qualified
        // StorageTest::Create.
        if (hx::FAILED(Current->OpenStorage(Name, Open, Next)) &&
            (!Create || hx::FAILED(Current->CreateStorage(Name, StorageTest::Create, Next))))
            return nullptr;
        Current = Next;
    }
    return Current;
}

namespace {

void ListInto(const hx::IStoragePtr &Storage, const QString &Prefix, QStringList &Lines,
              bool Hashed)
{
    QList<hx::STATSTG> Elements;
    if (hx::FAILED(Storage->EnumElements(Elements)))
        return;
    for (const hx::STATSTG &E : Elements) {
        const QString Path = Prefix + E.pwcsName;
        if (E.type == hx::STGTY_STORAGE) {
            hx::IStoragePtr Child;
            if (hx::SUCCEEDED(Storage->OpenStorage(E.pwcsName, Read, Child)))
                ListInto(Child, Path + u'/', Lines, Hashed);
            // Added even when the child could not be opened, so empty and unreadable storages
            // still show up.
            Lines.append(Path + u'/');
        } else {
            bool Ok = false;
            const QByteArray Bytes = GetStream(Storage, E.pwcsName, &Ok);
            if (!Ok)
                Lines.append(Path + QStringLiteral(" <damaged>"));
            else if (Hashed)
                Lines.append(HashLine(Path, Bytes));
            else
                Lines.append(Path + u'=' + QString::fromLatin1(Bytes.toHex()));
        }
    }
}

} // namespace

QStringList Listing(const hx::IStoragePtr &Root)
{
    QStringList Lines;
    ListInto(Root, QString(), Lines, false);
    // Makes the result independent of the order in which the storage enumerates its elements.
    Lines.sort();
    return Lines;
}

QStringList HashListing(const hx::IStoragePtr &Root)
{
    QStringList Lines;
    ListInto(Root, QString(), Lines, true);
    Lines.sort();
    return Lines;
}

QString HashLine(const QString &Path, const QByteArray &Bytes)
{
    return QStringLiteral("%1 %2 %3")
        .arg(Path)
        .arg(Bytes.size())
        .arg(
            QString::fromLatin1(QCryptographicHash::hash(Bytes, QCryptographicHash::Sha1).toHex()));
}

// Multiplying by 31 alone would repeat every 256 bytes; I >> 9 adds one more per 512 bytes, so
// neighbouring blocks differ. With Seed 1, byte 0 is 7 and byte 512 is 8.
QByteArray Pattern(int Size, int Seed)
{
    QByteArray Bytes(Size, '\0');
    for (int I = 0; I < Size; ++I)
        Bytes[I] = char((I * 31 + Seed * 7 + (I >> 9)) & 0xFF);
    return Bytes;
}

} // namespace StorageTest
