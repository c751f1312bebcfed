// Registry export text read line by line into changes, whatever its encoding and header.

#include "registry/RegFileReader.h"

#include "registry/RegistryRoot.h"
#include "registry/RegistryValueData.h"

#include <algorithm>
#include <QStringDecoder>

namespace hx {

namespace {

// What may stand after a finished string or after "-" on a value line: nothing, spaces, or a
// comment. In "a"="b" ; note the rest after the closing quote passes, while "a"="b"c is refused by
// ReadValue.
bool IsBlankOrComment(QStringView Rest)
{
    Rest = Rest.trimmed();
    return Rest.isEmpty() || Rest.startsWith(u';');
}

// A quoted text starting at Text[Pos] == '"', with the \\ and \" escapes; a
// backslash before any other character is kept as it stands. Pos ends after
// the closing quote.
bool ReadQuoted(QStringView Text, qsizetype &Pos, QString &Out)
{
    // Most texts hold no escape: take them whole.
    const qsizetype close = Text.indexOf(u'"', Pos + 1);
    const qsizetype backslash = Text.indexOf(u'\\', Pos + 1);
    // A backslash after the closing quote belongs to later text, so it does not force the slow
    // path: in "Path"="C:\\x" the name is still taken whole.
    if (close >= 0 && (backslash < 0 || backslash > close)) {
        Out = Text.mid(Pos + 1, close - Pos - 1).toString();
        Pos = close + 1;
        return true;
    }
    // Out may be a field that still holds the previous name, so it is emptied before text is
    // appended. When no closing quote comes, the result is false, Pos has not moved and Out holds
    // a partial text that callers must not use.
    Out.clear();
    for (qsizetype i = Pos + 1; i < Text.size(); ++i) {
        const QChar c = Text.at(i);
        if (c == u'"') {
            Pos = i + 1;
            return true;
        }
        // The bound on i + 1 keeps a backslash that ends the text from reading past it; it is then
        // added like any other character. With the escapes, a\\b\"c comes out as a\b"c.
        if (c == u'\\' && i + 1 < Text.size() &&
            (Text.at(i + 1) == u'\\' || Text.at(i + 1) == u'"')) {
            Out += Text.at(++i);
            continue;
        }
        Out += c;
    }
    return false;
}

// Qt's case-blind compare folds through the Unicode tables; the match of
// an ASCII spelling, the usual case, needs none. Prefix is lower case.
bool StartsWithNoCase(QStringView Text, QLatin1StringView Prefix)
{
    // The loop accepts each character as spelled or, for a letter, 32 lower: "D" (0x44) matches
    // "d" (0x64). The letter test matters, since otherwise the control character 0x1A would match
    // ":" (0x3A). A mismatch proves nothing yet and falls through to Qt's compare.
    if (Text.size() >= Prefix.size()) {
        qsizetype i = 0;
        for (; i < Prefix.size(); ++i) {
            const char16_t u = Text.at(i).unicode();
            const char16_t p = char16_t(Prefix.at(i).unicode());
            if (u != p && !(p >= u'a' && p <= u'z' && u == p - (u'a' - u'A')))
                break;
        }
        if (i == Prefix.size())
            return true;
    }
    return Text.startsWith(Prefix, Qt::CaseInsensitive);
}

// Nearly every text holds no UTF-16 surrogate: then no line needs a closer look.
// The loops below keep 16-bit tallies, so that they run many units at a time.
bool HasSurrogate(QStringView Text)
{
    const char16_t *units = Text.utf16();
    char16_t any = 0;
    // Surrogates run from D800 to DFFF and share their top five bits: 0xD83D & 0xF800 is 0xD800,
    // while 0xE000 stays 0xE000. The loop has no early exit, which would stop it from handling
    // many units at a time.
    for (qsizetype i = 0; i < Text.size(); ++i)
        any |= char16_t((units[i] & 0xF800) == 0xD800);
    return any != 0;
}

qsizetype CountLineBreaks(QStringView Text)
{
    const char16_t *units = Text.utf16();
    qsizetype total = 0;
    for (qsizetype at = 0; at < Text.size();) {
        // A block holds at most 65535 units, the largest number a 16-bit count can hold, so even a
        // block of nothing but line breaks cannot wrap it.
        const qsizetype end = std::min(Text.size(), at + 0xFFFF);
        char16_t count = 0;
        for (; at < end; ++at)
            count += char16_t(units[at] == u'\n');
        total += count;
    }
    return total;
}

// The lines of Text as split() gives them, the list sized once.
QList<QStringView> SplitLines(QStringView Text)
{
    // There is one line more than there are breaks: "a\nb\n" gives "a", "b" and an empty last
    // line, and an empty text gives one empty line. The lines are views into Text, so its owner
    // must outlive the list and stay unchanged.
    const qsizetype breaks = CountLineBreaks(Text);
    QList<QStringView> lines;
    lines.reserve(breaks + 1);
    qsizetype start = 0;
    for (qsizetype end; (end = Text.indexOf(u'\n', start)) >= 0; start = end + 1)
        lines.append(Text.sliced(start, end - start));
    lines.append(Text.sliced(start));
    return lines;
}

int HexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// One to MaxDigits digits, with no sign, prefix or space. Callers pass at most 8, which is what
// keeps Value from overflowing: "1f" gives 1, then 1 * 16 + 15 = 31. After a bad digit Value holds
// the digits before it, so it counts only when the result is true.
bool ParseHexNumber(QStringView Digits, qsizetype MaxDigits, quint32 &Value)
{
    if (Digits.isEmpty() || Digits.size() > MaxDigits)
        return false;
    Value = 0;
    for (QChar c : Digits) {
        const int d = HexDigit(c);
        if (d < 0)
            return false;
        Value = Value * 16 + quint32(d);
    }
    return true;
}

} // namespace

// Returns false so that a caller can report and give up in one statement. The error takes the line
// in FLine at that moment; 0 means the error concerns the text as a whole, as when decoding fails.
bool RegFileReader::Fail(const QString &Message)
{
    FErrorLine = FLine;
    FErrorString = Message;
    return false;
}

// Text that is not UTF-8 throughout: REGEDIT4 files are in the machine's
// single-byte code page, and reged writes key names in Latin-1 next to
// values in UTF-8. Each line is taken as UTF-8 when it is, as Latin-1 (which
// keeps every byte) otherwise.
bool RegFileReader::DecodeLineByLine(const QByteArray &Bytes, QString &Text)
{
    Text.clear();
    Text.reserve(Bytes.size());
    // Splitting the raw bytes is sound because the byte 0x0A is never part of a longer UTF-8
    // sequence. The breaks go back between the lines, not after each, so a last line without its
    // end stays so and Read can still notice it.
    const QList<QByteArray> lines = Bytes.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            Text += u'\n';
        // A new decoder for each line keeps an error in one from marking the next. A line with the
        // bytes 63 61 66 E9 is not UTF-8 and becomes "café" as Latin-1; 63 61 66 C3 A9 becomes the
        // same text as UTF-8.
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        const QString line = utf8.decode(lines.at(i));
        Text += utf8.hasError() ? QString::fromLatin1(lines.at(i)) : line;
    }
    return true;
}

// A byte order mark decides first. Without one, a zero second byte after a nonzero first means
// UTF-16LE, as in "W" stored as 57 00. This must be tried before UTF-8, which accepts zero bytes
// as characters. Only text with neither sign may fall back to DecodeLineByLine; a marked text that
// does not decode is an error.
bool RegFileReader::Decode(const QByteArray &Bytes, QString &Text)
{
    auto decodeWith = [&](QStringConverter::Encoding Encoding, qsizetype Skip) {
        // The decoder drops a trailing odd byte of UTF-16 silently.
        if (Encoding != QStringConverter::Utf8 && (Bytes.size() - Skip) % 2 != 0)
            return false;
        QStringDecoder decoder(Encoding, QStringConverter::Flag::Stateless);
        Text = decoder.decode(QByteArrayView(Bytes).sliced(Skip));
        return !decoder.hasError();
    };
    // Past the end it gives 0x100, which no byte equals, so the tests for marks need no length
    // checks on short or empty input.
    const auto at = [&](qsizetype i) { return i < Bytes.size() ? quint8(Bytes.at(i)) : 0x100; };
    bool ok;
    if (at(0) == 0xFF && at(1) == 0xFE)
        ok = decodeWith(QStringConverter::Utf16LE, 2);
    else if (at(0) == 0xFE && at(1) == 0xFF)
        ok = decodeWith(QStringConverter::Utf16BE, 2);
    else if (at(0) == 0xEF && at(1) == 0xBB && at(2) == 0xBF)
        ok = decodeWith(QStringConverter::Utf8, 3);
    else if (Bytes.size() >= 2 && at(0) != 0 && at(1) == 0)
        ok = decodeWith(QStringConverter::Utf16LE, 0);
    else if (!(ok = decodeWith(QStringConverter::Utf8, 0)))
        ok = DecodeLineByLine(Bytes, Text);
    if (!ok)
        return Fail(QStringLiteral("the text is not valid UTF-8 or UTF-16"));
    return true;
}

// With FTarget set, Read applies each change to Tree as it meets it and leaves FEntries empty.
// Nothing is rolled back: after a false result Tree keeps the changes from the lines before the
// error.
bool RegFileReader::ReadInto(const QByteArray &Bytes, LastLine Rule, RootKey Root, RegTree &Tree)
{
    FTarget = &Tree;
    FTargetRoot = Root;
    const bool ok = Read(Bytes, Rule);
    // Cleared on failure too, so that a later plain Read collects entries again and does not write
    // to a tree that may be gone.
    FTarget = nullptr;
    return ok;
}

// Null for a root other than the one being read into. The caller then drops the change and reading
// goes on without an error; FForeignRoot keeps the first such root.
RegTree *RegFileReader::TargetFor(RootKey Root)
{
    if (Root == FTargetRoot)
        return FTarget;
    if (!FForeignRoot)
        FForeignRoot = Root;
    return nullptr;
}

// With a target, only deletions get here, since ReadSection creates keys and ReadValue sets values
// in the tree directly.
void RegFileReader::Emit(const RegFileEntry &Entry)
{
    if (!FTarget) {
        FEntries.append(Entry);
    } else if (RegTree *tree = TargetFor(Entry.Root)) {
        Entry.Change.ApplyTo(*tree);
    }
}

// Value names repeat, most often one per key: the last one is taken again,
// shared, with its folded form. Only a name with no escape can be the same
// text as it stands in the line.
bool RegFileReader::ReadValueName(QStringView Line, qsizetype &Pos)
{
    const qsizetype close = Line.indexOf(u'"', Pos + 1);
    if (close >= 0 && FValueNamePlain && Line.sliced(Pos + 1, close - Pos - 1) == FValueName) {
        Pos = close + 1;
        return true;
    }
    if (!ReadQuoted(Line, Pos, FValueName)) {
        // FValueName now holds a partial text that no longer fits FFoldedValueName, so it must not
        // be matched again.
        FValueNamePlain = false;
        return false;
    }
    FValueNamePlain = !FValueName.contains(u'\\');
    FFoldedValueName = RegTree::FoldName(FValueName);
    return true;
}

bool RegFileReader::Read(const QByteArray &Bytes, LastLine Rule)
{
    // A reader can be used again, so the state of the last run goes first. FTarget is left alone
    // because ReadInto has just set it; FRoot and FKeyPath count only once FInSection is true.
    FEntries.clear();
    FForeignRoot.reset();
    FHeaderSeen = FRegedit4 = FInSection = FSectionDeleted = false;
    FLine = FErrorLine = 0;
    FErrorString.clear();

    QString text;
    if (!Decode(Bytes, text))
        return false;
    const QList<QStringView> lines = SplitLines(text);
    const bool surrogates = HasSurrogate(text);
    // The index of a last line that has no line end, or -1. "a\nb" gives 1; "a\nb\n" gives -1, as
    // its last line is the empty one after the break.
    FOpenLine = text.isEmpty() || text.endsWith(u'\n') ? -1 : lines.size() - 1;
    if (!FTarget)
        FEntries.reserve(lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        FLine = int(i + 1);
        // Under this rule even an open comment or blank line is refused. Under the other, only a
        // value is, in ReadValue; a key line shows by its bracket that it is complete.
        if (i == FOpenLine && Rule == LastLine::AnyMustEnd)
            return Fail(QStringLiteral("the last line has no line end, the file looks cut"));
        const QStringView line = lines.at(i).trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        // Half of a UTF-16 pair has no character: stored, it would come back
        // as "?", and the text would be lost without a word.
        if (surrogates && !line.isValidUtf16()) {
            // Finds the unit to name in the message. D83D followed by DE00 is a pair and both are
            // skipped; D83D followed by "a", or DE00 alone, is reported.
            for (qsizetype at = 0; at < line.size(); ++at) {
                const QChar c = line.at(at);
                const bool paired = c.isHighSurrogate()
                                        ? at + 1 < line.size() && line.at(at + 1).isLowSurrogate()
                                        : !c.isLowSurrogate();
                if (!paired)
                    return Fail(QStringLiteral("a lone UTF-16 surrogate (U+%1) is not text")
                                    .arg(QString::number(c.unicode(), 16).toUpper()));
                if (c.isHighSurrogate())
                    ++at;
            }
        }
        bool ok;
        // The first line that is neither blank nor a comment must be the header, whatever it
        // starts with.
        if (!FHeaderSeen)
            ok = ReadHeader(line);
        else if (line.startsWith(u'['))
            ok = ReadSection(line);
        else if (line.startsWith(u'"') || line.startsWith(u'@'))
            ok = ReadValue(lines, i);
        else
            ok = Fail(QStringLiteral("unexpected text"));
        if (!ok)
            return false;
    }
    FLine = 0;
    if (!FHeaderSeen)
        return Fail(QStringLiteral("the file is empty"));
    return true;
}

bool RegFileReader::ReadHeader(QStringView Line)
{
    if (Line == u"Windows Registry Editor Version 5.00") {
        FRegedit4 = false;
    } else if (Line == u"REGEDIT4") {
        FRegedit4 = true;
    } else {
        return Fail(QStringLiteral("not a registry file: the first line is not "
                                   "\"Windows Registry Editor Version 5.00\" or \"REGEDIT4\""));
    }
    FHeaderSeen = true;
    return true;
}

bool RegFileReader::ReadSection(QStringView Line)
{
    // The last bracket closes: a key name may hold "]".
    const qsizetype close = Line.lastIndexOf(u']');
    if (close < 0)
        return Fail(QStringLiteral("a key line without \"]\""));
    QStringView name = Line.mid(1, close - 1);
    const bool deleted = name.startsWith(u'-');
    if (deleted)
        name = name.mid(1);
    const qsizetype slash = name.indexOf(u'\\');
    const QStringView rootName = slash < 0 ? name : name.left(slash);
    RootKey root;
    if (!RootKeyFromName(rootName, root))
        return Fail(QStringLiteral("the key \"%1\" is not under HKEY_CURRENT_USER or "
                                   "HKEY_LOCAL_MACHINE")
                        .arg(ShownInMessage(name)));
    if (!NormalizeKeyPath(slash < 0 ? QStringView() : name.mid(slash + 1), FKeyPath))
        return Fail(QStringLiteral("the key name \"%1\" is not valid: %2")
                        .arg(ShownInMessage(name),
                             KeyPathProblem(slash < 0 ? QStringView() : name.mid(slash + 1))));
    if (deleted && FKeyPath.Path.isEmpty())
        return Fail(QStringLiteral("a root key cannot be deleted"));

    // Set only after every check has passed. The value lines that follow take their root, key and
    // deletion from these fields until the next key line.
    FInSection = true;
    FSectionDeleted = deleted;
    FRoot = root;
    // The key is created even when no value follows, and without building an entry. A key under
    // another root is passed over, still with true.
    if (FTarget && !deleted) {
        if (RegTree *tree = TargetFor(root))
            tree->EnsureKey(FKeyPath);
        return true;
    }
    RegFileEntry entry;
    entry.Root = root;
    entry.Change.Action = deleted ? RegChange::DeleteKey : RegChange::CreateKey;
    entry.Change.KeyPath = FKeyPath;
    Emit(entry);
    return true;
}

bool RegFileReader::ReadValue(const QList<QStringView> &Lines, qsizetype &Index)
{
    const QStringView line = Lines.at(Index).trimmed();
    RegValue value;
    QString folded;
    qsizetype pos = 0;
    // "@" stands for the key's unnamed value: the name and its folded form both stay empty.
    if (line.startsWith(u'@')) {
        pos = 1;
    } else if (!ReadValueName(line, pos)) {
        return Fail(QStringLiteral("a value name without its closing quote"));
    } else {
        value.Name = FValueName;
        folded = FFoldedValueName;
    }
    while (pos < line.size() && line.at(pos).isSpace())
        ++pos;
    if (pos >= line.size() || line.at(pos) != u'=')
        return Fail(QStringLiteral("\"=\" expected after the value name"));
    QStringView data = line.mid(pos + 1).trimmed();

    RegChange change;
    change.KeyPath = FKeyPath;
    change.Action = RegChange::SetValue;
    if (data.startsWith(u'"')) {
        qsizetype end = 0;
        QString text;
        if (!ReadQuoted(data, end, text))
            return Fail(QStringLiteral("a string without its closing quote"));
        if (!IsBlankOrComment(data.mid(end)))
            return Fail(QStringLiteral("unexpected text after the string"));
        value.Type = REG_SZ;
        value.Data = RegValueData::FromString(text);
    } else if (data.startsWith(u'-')) {
        if (!IsBlankOrComment(data.mid(1)))
            return Fail(QStringLiteral("unexpected text after \"-\""));
        change.Action = RegChange::DeleteValue;
    } else if (StartsWithNoCase(data, QLatin1StringView("dword:"))) {
        QStringView digits = data.mid(6);
        // The comment is cut off before the digits are counted: "dword:0000001f ; x" leaves
        // 0000001f, which is 31.
        const qsizetype comment = digits.indexOf(u';');
        if (comment >= 0)
            digits = digits.left(comment);
        quint32 number;
        if (!ParseHexNumber(digits.trimmed(), 8, number))
            return Fail(QStringLiteral("a dword needs one to eight hex digits"));
        value.Type = REG_DWORD;
        value.Data = RegValueData::FromDword(number);
    } else if (StartsWithNoCase(data, QLatin1StringView("hex"))) {
        QStringView rest = data.mid(3);
        // Plain "hex:" means binary data. A number in brackets replaces the type and is itself
        // hex, so hex(10) is type 16; types are not checked against a list.
        value.Type = REG_BINARY;
        if (rest.startsWith(u'(')) {
            const qsizetype close = rest.indexOf(u')');
            if (close < 0 || !ParseHexNumber(rest.mid(1, close - 1), 8, value.Type))
                return Fail(QStringLiteral("hex(N) needs a hex type number"));
            rest = rest.mid(close + 1);
        }
        if (!rest.startsWith(u':'))
            return Fail(QStringLiteral("\":\" expected after hex"));
        if (!ReadHexData(Lines, Index, rest.mid(1), value.Data))
            return false;
        // Hex data in a REGEDIT4 file holds strings as single-byte text, so string types are
        // widened here. Quoted strings need no such step, as they were decoded with the rest of
        // the text.
        if (FRegedit4 && RegValueData::IsStringType(value.Type))
            value.Data = RegValueData::WidenAnsi(value.Data);
    } else {
        return Fail(QStringLiteral("unknown value data"));
    }
    if (!FInSection)
        return Fail(QStringLiteral("a value before the first key"));
    // Index is by now the line where the value ended, since ReadHexData moves it. This holds under
    // either rule for the last line, because a cut value can look whole: "dword:12" may be the
    // start of "dword:1234".
    if (Index == FOpenLine)
        return Fail(QStringLiteral("the value has no line end, the file looks cut"));
    // Tested last, so that a malformed value is an error even under a deleted key.
    if (FSectionDeleted)
        return true; // values of a key being deleted are not applied
    if (FTarget && change.Action == RegChange::SetValue) {
        if (RegTree *tree = TargetFor(FRoot))
            tree->SetValue(FKeyPath, value, folded);
        return true;
    }
    change.Value = value;
    Emit(RegFileEntry{FRoot, change});
    return true;
}

bool RegFileReader::ReadHexData(const QList<QStringView> &Lines, qsizetype &Index, QStringView Data,
                                QByteArray &Bytes)
{
    QString joined;
    QStringView part = Data.trimmed();
    // A line ending in "\" continues on the next.
    while (part.endsWith(u'\\')) {
        joined += part.chopped(1);
        // Index is the caller's own loop counter: it is left on the last line used, so that Read
        // goes on after the value. FLine follows it to keep error messages on the right line.
        if (++Index >= Lines.size())
            return Fail(QStringLiteral("the file ends inside a continued value"));
        FLine = int(Index + 1);
        part = Lines.at(Index).trimmed();
    }
    joined += part;
    QStringView all(joined);
    const qsizetype comment = all.indexOf(u';');
    if (comment >= 0)
        all = all.left(comment);
    Bytes.clear();
    // A byte takes two digits and a comma: "01,02,03" has 8 characters, and 8 / 3 + 1 is 3.
    Bytes.reserve(all.size() / 3 + 1);
    const QList<QStringView> tokens = all.split(u',');
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const QStringView token = tokens.at(i).trimmed();
        quint32 byte;
        // Only the last item may be empty: "hex:" gives no bytes and "01,02," gives two, but
        // "01,,02" fails in ParseHexNumber.
        if (token.isEmpty() && i == tokens.size() - 1)
            break; // nothing, or a trailing comma
        if (!ParseHexNumber(token, 2, byte))
            return Fail(QStringLiteral("\"%1\" is not a hex byte").arg(token));
        Bytes.append(char(byte));
    }
    return true;
}

} // namespace hx
