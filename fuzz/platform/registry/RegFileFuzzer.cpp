// Any bytes given to the .reg reader: no crash, no hang, and whatever it
// accepts writes out and reads back as the same keys and values.

#include "registry/RegFileReader.h"
#include "registry/RegFileWriter.h"

#include <cstdlib>

namespace {

bool TreesOf(const QByteArray &Bytes, hx::RegTree Trees[2])
{
    hx::RegFileReader reader;
    if (!reader.Read(Bytes))
        return false;
    for (const hx::RegFileEntry &entry : reader.Entries())
        entry.Change.ApplyTo(Trees[entry.Root == hx::HKEY_LOCAL_MACHINE ? 1 : 0]);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(Data), qsizetype(Size));
    hx::RegTree trees[2];
    if (!TreesOf(bytes, trees))
        return 0;
    for (int root = 0; root < 2; ++root) {
        const QByteArray text = hx::RegFileWriter::Write(trees[root], root ? hx::HKEY_LOCAL_MACHINE
                                                                           : hx::HKEY_CURRENT_USER);
        hx::RegTree again[2];
        if (!TreesOf(text, again) || !(again[root] == trees[root]))
            std::abort();
    }
    return 0;
}
