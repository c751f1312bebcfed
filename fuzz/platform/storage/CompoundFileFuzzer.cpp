// Opens any bytes as a compound file and reads every stream in it; a file that opens
// whole is written back and must read back the same.
#include "hx/Storage.h"

#include <cstdlib>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <unistd.h>

namespace {

// Walks depth first and appends one line per element: a storage A holding a stream B with bytes 01
// 02 gives "A/" and then "A/B=0102". Damaged is only ever set here, so one flag serves the whole
// recursion, and the walk goes on past an element that will not open.
void ListInto(const hx::IStoragePtr &Storage, const QString &Prefix, QStringList &Lines,
              bool &Damaged)
{
    QList<hx::STATSTG> Elements;
    if (hx::FAILED(Storage->EnumElements(Elements)))
        std::abort();
    for (const hx::STATSTG &E : Elements) {
        const QString Path = Prefix + E.pwcsName;
        if (E.type == hx::STGTY_STORAGE) {
            hx::IStoragePtr Child;
            if (hx::FAILED(Storage->OpenStorage(E.pwcsName,
                                                hx::STGM_READ | hx::STGM_SHARE_EXCLUSIVE, Child))) {
                // Names the format holds but the interface refuses (holding "/", "!"...).
                Damaged = true;
                continue;
            }
            Lines.append(Path + u'/');
            ListInto(Child, Path + u'/', Lines, Damaged);
            continue;
        }
        hx::IStreamPtr Stream;
        if (hx::FAILED(Storage->OpenStream(E.pwcsName, hx::STGM_READ | hx::STGM_SHARE_EXCLUSIVE,
                                           Stream))) {
            Damaged = true;
            continue;
        }
        // The buffer takes its length from the enumerated size, and a stream that opened must
        // deliver exactly that many bytes: a failed or short read aborts.
        QByteArray Bytes(qsizetype(E.cbSize), '\0');
        quint32 Done = 0;
        if (hx::FAILED(Stream->Read(Bytes.data(), quint32(Bytes.size()), &Done)) ||
            Done != E.cbSize)
            std::abort();
        Lines.append(Path + u'=' + QString::fromLatin1(Bytes.toHex()));
    }
}

// Damaged is cleared on each call, so a flag left from an earlier listing does not carry over. A
// file that does not open gives an empty list with Opened false.
QStringList Listing(const QString &File, bool &Opened, bool &Damaged)
{
    QStringList Lines;
    hx::IStoragePtr Root;
    Opened = hx::SUCCEEDED(hx::StgOpenStorage(File, hx::STGM_READ, Root));
    Damaged = false;
    if (Opened)
        ListInto(Root, QString(), Lines, Damaged);
    return Lines;
}

// The folder is made once, on the first call, and carries the process id, so that fuzzers running
// side by side do not overwrite each other's input.
QString WorkFile(const char *Name)
{
    static const QString Folder = [] {
        const QString Path =
            QDir::tempPath() + QStringLiteral("/hx-storage-fuzz-%1").arg(::getpid());
        QDir().mkpath(Path);
        return Path;
    }();
    return Folder + u'/' + QLatin1String(Name);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    const QString Input = WorkFile("input.stg");
    {
        // The inner scope closes the file, which flushes its bytes to disk before Listing opens it
        // by name.
        QFile File(Input);
        if (!File.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        File.write(reinterpret_cast<const char *>(Data), qint64(Size));
    }
    bool Opened = false;
    bool Damaged = false;
    const QStringList Before = Listing(Input, Opened, Damaged);
    // Without a complete first listing there is nothing to compare against, so such inputs end
    // here as normal results.
    if (!Opened || Damaged)
        return 0;

    // Rewrite it whole through a change and a commit, and read it again.
    {
        hx::IStoragePtr Root;
        if (hx::FAILED(hx::StgOpenStorage(Input, hx::STGM_READWRITE, Root)))
            std::abort();
        hx::IStreamPtr Stream;
        if (hx::FAILED(Root->CreateStream(
                QStringLiteral("FuzzMark"),
                hx::STGM_CREATE | hx::STGM_READWRITE | hx::STGM_SHARE_EXCLUSIVE, Stream)))
            std::abort();
        // The stream is let go before its element is destroyed.
        Stream.reset();
        if (hx::FAILED(Root->DestroyElement(QStringLiteral("FuzzMark"))) ||
            hx::FAILED(Root->Commit(hx::STGC_DEFAULT)))
            std::abort();
    }
    // The lists are compared in order, so a changed name, nesting, byte or enumeration order
    // aborts.
    const QStringList After = Listing(Input, Opened, Damaged);
    if (!Opened || Damaged || After != Before)
        std::abort();
    return 0;
}
