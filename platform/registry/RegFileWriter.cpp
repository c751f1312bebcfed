// A hive written out as registry export text, the same text for the same keys and values.

#include "registry/RegFileWriter.h"

#include "registry/RegistryRoot.h"
#include "registry/RegistryValueData.h"

namespace hx {

namespace {

constexpr qsizetype MaxLineLength = 80;
constexpr char HexDigits[] = "0123456789abcdef";

void AppendQuoted(QByteArray &Out, QStringView Text)
{
    Out += '"';
    // Names and texts are nearly always ASCII: those go in as they are, with
    // no UTF-8 copy; anything else through the encoder.
    bool ascii = true;
    qsizetype escapes = 0;
    for (const QChar c : Text) {
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
        escapes += c == u'\\' || c == u'"';
    }
    if (ascii) {
        const qsizetype at = Out.size();
        Out.resize(at + Text.size() + escapes);
        char *to = Out.data() + at;
        for (const QChar c : Text) {
            const char byte = char(c.unicode());
            if (byte == '\\' || byte == '"')
                *to++ = '\\';
            *to++ = byte;
        }
    } else {
        const QByteArray utf8 = Text.toUtf8();
        if (!utf8.contains('\\') && !utf8.contains('"')) {
            Out += utf8;
        } else {
            for (char c : utf8) {
                if (c == '\\' || c == '"')
                    Out += '\\';
                Out += c;
            }
        }
    }
    Out += '"';
}

// Eight lower-case hex digits, leading zeros kept.
void AppendDword(QByteArray &Out, quint32 Value)
{
    char digits[8];
    for (int i = 7; i >= 0; --i) {
        digits[i] = HexDigits[Value & 15];
        Value >>= 4;
    }
    Out.append(digits, 8);
}

void AppendHexList(QByteArray &Out, qsizetype LineStart, const QByteArray &Data)
{
    qsizetype lineLength = Out.size() - LineStart;
    for (qsizetype i = 0; i < Data.size(); ++i) {
        // Room for "xx," and the continuation mark.
        if (lineLength + 4 > MaxLineLength) {
            Out += "\\\n  ";
            lineLength = 2;
        }
        const auto byte = quint8(Data.at(i));
        Out += HexDigits[byte >> 4];
        Out += HexDigits[byte & 15];
        lineLength += 2;
        if (i + 1 < Data.size()) {
            Out += ',';
            ++lineLength;
        }
    }
}

void AppendKeySection(QByteArray &Out, const QByteArray &RootName, const RegKey &Key)
{
    Out += '[';
    Out += RootName;
    if (!Key.Path.isEmpty()) {
        Out += '\\';
        Out += Key.Path.toUtf8();
    }
    Out += "]\n";
    for (const RegValue &value : Key.Values) {
        RegFileWriter::WriteValue(Out, value);
        Out += '\n';
    }
    Out += '\n';
}

constexpr char FileHeader[] = "Windows Registry Editor Version 5.00\n\n";

// The root key exists always; it gets a section only for its values.
bool HasSection(const QString &Folded, const RegKey &Key)
{
    return !Folded.isEmpty() || !Key.Values.isEmpty();
}

// Room for the whole text at once: a section line per key and a short line
// per value, most of them numbers.
qsizetype EstimatedSize(const RegTree &Tree)
{
    qsizetype values = 0;
    for (const RegKey &key : Tree.Keys())
        values += key.Values.size();
    return 64 + Tree.Keys().size() * 64 + values * 32;
}

} // namespace

void RegFileWriter::WriteValue(QByteArray &Out, const RegValue &Value)
{
    const qsizetype lineStart = Out.size();
    if (Value.Name.isEmpty())
        Out += '@';
    else
        AppendQuoted(Out, Value.Name);
    Out += '=';
    if (Value.Type == REG_SZ && RegValueData::IsPlainString(Value.Data)) {
        AppendQuoted(Out, RegValueData::ToString(Value.Data));
    } else if (Value.Type == REG_DWORD && Value.Data.size() == 4) {
        Out += "dword:";
        AppendDword(Out, RegValueData::ToDword(Value.Data));
    } else {
        if (Value.Type == REG_BINARY) {
            Out += "hex:";
        } else {
            Out += "hex(";
            Out += QByteArray::number(Value.Type, 16);
            Out += "):";
        }
        AppendHexList(Out, lineStart, Value.Data);
    }
}

QByteArray RegFileWriter::Write(const RegTree &Tree, RootKey Root, const QString &Path)
{
    const QByteArray rootName = RootKeyName(Root).toLatin1();
    QByteArray out;
    out.reserve(EstimatedSize(Tree));
    out += FileHeader;

    const QString folded = RegTree::FoldPath(Path);
    const QString prefix = folded + QChar(0x01);
    for (auto it = Tree.Keys().lowerBound(folded); it != Tree.Keys().cend(); ++it) {
        const bool inside = folded.isEmpty() || it.key() == folded || it.key().startsWith(prefix);
        if (!inside)
            break;
        if (!HasSection(it.key(), it.value()))
            continue;
        AppendKeySection(out, rootName, it.value());
    }
    return out;
}

QByteArray RegFileWriter::Write(const RegTree &Tree, RootKey Root, RegSectionCache &Cache)
{
    using Section = RegSectionCache::Section;
    if (Cache.FRoot != int(Root))
        Cache.Clear();
    const QByteArray rootName = RootKeyName(Root).toLatin1();
    const QByteArray &last = Cache.FText;
    std::vector<Section> &old = Cache.FSections;
    std::vector<Section> sections;
    sections.reserve(size_t(Tree.Keys().size()));
    QByteArray out;
    out.reserve(last.isEmpty() ? EstimatedSize(Tree) : last.size() + last.size() / 8 + 4096);
    out += FileHeader;

    // Unchanged sections that followed one another in the last text go in
    // with one copy.
    qsizetype runStart = 0;
    qsizetype runEnd = 0;
    const auto appendRun = [&] {
        out.append(last.constData() + runStart, runEnd - runStart);
        runStart = runEnd = 0;
    };
    // Both lists are in the tree's order: one walk pairs each key with its
    // last section.
    size_t next = 0;
    for (auto it = Tree.Keys().cbegin(); it != Tree.Keys().cend(); ++it) {
        const RegKey &key = it.value();
        if (!HasSection(it.key(), key))
            continue;
        while (next < old.size() && old[next].Folded < it.key())
            ++next;
        Section *reused = nullptr;
        if (next < old.size() && old[next].Folded == it.key()) {
            Section &candidate = old[next++];
            if (candidate.Path == key.Path) {
                if (candidate.Values.isSharedWith(key.Values)) {
                    reused = &candidate;
                } else if (candidate.Values == key.Values) {
                    // Shared from now on, so that the next write tells at once.
                    candidate.Values = key.Values;
                    reused = &candidate;
                }
            }
        }
        if (reused) {
            if (runStart == runEnd || runEnd != reused->Offset) {
                appendRun();
                runStart = runEnd = reused->Offset;
            }
            // The section moves on from the last list, holding what it held.
            reused->Offset = out.size() + (runEnd - runStart);
            runEnd += reused->Size;
            sections.push_back(std::move(*reused));
        } else {
            appendRun();
            const qsizetype offset = out.size();
            AppendKeySection(out, rootName, key);
            sections.push_back(
                Section{it.key(), key.Path, key.Values, offset, out.size() - offset});
        }
    }
    appendRun();

    Cache.FRoot = int(Root);
    Cache.FText = out;
    Cache.FSections = std::move(sections);
    return out;
}

} // namespace hx
