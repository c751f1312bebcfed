// The .reg text reader and writer, without any file or process.

#include "registry/RegFileReader.h"
#include "registry/RegFileWriter.h"
#include "registry/RegistryRoot.h"
#include "registry/RegistryValueData.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <QRandomGenerator>
#include <QSet>
#include <QStringEncoder>

using namespace hx;

namespace {

// Parses the text and replays its entries in file order on an empty tree, so a later deletion acts
// on what earlier lines made. A tree holds paths without their root:
// "[HKEY_CURRENT_USER\Software\Acme]" is found as "Software\Acme". The root is therefore compared
// here, entry by entry, and a caller whose text names another root must pass it.
RegTree TreeOf(const QByteArray &Text, RootKey Root = HKEY_CURRENT_USER)
{
    RegFileReader reader;
    // A fatal ASSERT can't be used in a function that returns a value, so after a failed read the
    // loop still runs and the caller gets a tree of whatever entries there are.
    EXPECT_TRUE(reader.Read(Text))
        << reader.ErrorLine() << ": " << reader.ErrorString().toStdString();
    RegTree tree;
    for (const RegFileEntry &entry : reader.Entries()) {
        EXPECT_EQ(entry.Root, Root);
        entry.Change.ApplyTo(tree);
    }
    return tree;
}

// An empty name, which callers pass as {}, stands for the key's default value, the one written as
// "@" in the text.
RegValue Value(const QString &Name, quint32 Type, const QByteArray &Data)
{
    return RegValue{Name, Type, Data};
}

// The encoder puts the byte order mark FF FE before the first character. Callers must not add one
// to the text themselves.
QByteArray Utf16LE(const QString &Text)
{
    QStringEncoder encoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    return encoder.encode(Text);
}

} // namespace

TEST(RegFileReader, ReadsRegeditUtf16WithBomAndCrlf)
{
    // The "Blob" line ends in a backslash, so its data goes on in the next line after the indent.
    // "Path" holds UTF-16 little-endian bytes: 25,00 is "%", 41,00 is "A", and the last 00,00 is
    // the terminator.
    const QString text = QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n"
                                        "[HKEY_CURRENT_USER\\Software\\Acme]\r\n"
                                        "@=\"default\"\r\n"
                                        "\"Name\"=\"Gr\u00fc\u00dfe \\\"quoted\\\" c:\\\\dir\"\r\n"
                                        "\"Count\"=dword:0000002a\r\n"
                                        "\"Blob\"=hex:01,02,03,\\\r\n"
                                        "  04,05\r\n"
                                        "\"Path\"=hex(2):25,00,41,00,25,00,00,00\r\n\r\n");
    const RegTree tree = TreeOf(Utf16LE(text));
    const QString key = QStringLiteral("Software\\Acme");
    EXPECT_EQ(*tree.FindValue(key, QString()),
              Value({}, REG_SZ, RegValueData::FromString("default")));
    // In the file a quote is written \" and a backslash \\, and both escapes must be gone from the
    // data.
    EXPECT_EQ(RegValueData::ToString(tree.FindValue(key, "name")->Data),
              QStringLiteral("Gr\u00fc\u00dfe \"quoted\" c:\\dir"));
    // The digits after "dword:" are hexadecimal: 2a is 2 * 16 + 10 = 42.
    EXPECT_EQ(*tree.FindValue(key, "Count"),
              Value("Count", REG_DWORD, RegValueData::FromDword(42)));
    EXPECT_EQ(tree.FindValue(key, "Blob")->Data, QByteArray::fromHex("0102030405"));
    EXPECT_EQ(tree.FindValue(key, "Path")->Type, REG_EXPAND_SZ);
    EXPECT_EQ(RegValueData::ToString(tree.FindValue(key, "Path")->Data), QStringLiteral("%A%"));
    EXPECT_NE(tree.FindKey("Software"), nullptr) << "parents exist implicitly";
}

TEST(RegFileReader, ReadsRegedit4WithSingleByteStrings)
{
    // Under the REGEDIT4 header the bytes of a hex(2) value are single-byte text, unlike the
    // two-byte units in the test above, so the reader has to widen them.
    const RegTree tree = TreeOf("REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Soft]\n"
                                "\"E\"=hex(2):25,41,25,00\n\"S\"=\"x\"\n",
                                HKEY_LOCAL_MACHINE);
    EXPECT_EQ(RegValueData::ToString(tree.FindValue("Soft", "E")->Data), QStringLiteral("%A%"));
    // The four bytes 25,41,25,00 become four UTF-16 units, terminator included, which makes 8
    // bytes. A size of 4 would mean that they were stored as they stand.
    EXPECT_EQ(tree.FindValue("Soft", "E")->Data.size(), 8);
}

// reged writes key names as hivex stores them, in Latin-1, and values in UTF-8.
TEST(RegFileReader, ReadsLinesThatAreNotUtf8AsLatin1)
{
    // The encoding is settled line by line. In the key line, E9 would open a three-byte UTF-8
    // sequence, but "]" can't continue one, so the line is taken as Latin-1. The value line is
    // valid UTF-8: C3 A9 is U+00E9 and E4 B8 AD is U+4E2D. One choice for the whole text would
    // spoil one of the two.
    const RegTree tree = TreeOf("Windows Registry Editor Version 5.00\r\n\r\n"
                                "[HKEY_CURRENT_USER\\Ledger \xe9]\r\n"
                                "\"q\"=\"\xc3\xa9\xe4\xb8\xad\"\r\n");
    const RegValue *value = tree.FindValue(QStringLiteral("Ledger \u00e9"), "q");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(RegValueData::ToString(value->Data), QStringLiteral("\u00e9\u4e2d"));
}

TEST(RegFileReader, TakesCommentsSpacingAnyHexTypeAndOddNames)
{
    // Each line takes one liberty: a UTF-8 byte order mark, the short root name, a "]" inside the
    // key name (only the last one closes the section), spaces around "=", a dword of one digit,
    // hex data with no bytes, a comment after the data, and a comma after the last byte.
    const RegTree tree = TreeOf("\xEF\xBB\xBFWindows Registry Editor Version 5.00\n"
                                "; a comment\n"
                                "[HKCU\\A]b]   \n"
                                "  \"x\" = dword:1\n"
                                "\"n\"=hex(0):\n"
                                "\"q\"=hex(b):01,00,00,00,00,00,00,00 ; eight bytes\n"
                                "\"big\"=hex(ffff):AB,\n"
                                "\"@\"=\"not default\"\n");
    EXPECT_EQ(*tree.FindValue("A]b", "x"), Value("x", REG_DWORD, RegValueData::FromDword(1)));
    EXPECT_EQ(*tree.FindValue("A]b", "n"), Value("n", REG_NONE, {}));
    // The type in the brackets is hexadecimal as well, so hex(b) is type 11.
    EXPECT_EQ(tree.FindValue("A]b", "q")->Type, 11u);
    EXPECT_EQ(tree.FindValue("A]b", "q")->Data.size(), 8);
    // The comma at the end adds no byte, and a type number without a name is kept as it is.
    EXPECT_EQ(*tree.FindValue("A]b", "big"), Value("big", 0xffff, "\xAB"));
    // Only a bare @ means the default value. In quotes it is an ordinary name, so the key must
    // have a value called "@" and no default value.
    EXPECT_NE(tree.FindValue("A]b", "@"), nullptr);
    EXPECT_EQ(tree.FindValue("A]b", QString()), nullptr);
}

TEST(RegFileReader, AppliesDeletionsInOrder)
{
    // "K\Sub" is made before the line that deletes it, and "a" is set before "a"=-. The value
    // under the deleted section must be skipped together with its continuation line, or "02" would
    // be read as a line of its own. "Gone" is deleted as "GONE", so the match ignores case.
    const RegTree tree = TreeOf("Windows Registry Editor Version 5.00\n\n"
                                "[HKEY_CURRENT_USER\\K\\Sub]\n\"v\"=\"1\"\n"
                                "[HKEY_CURRENT_USER\\K]\n\"a\"=\"1\"\n\"b\"=\"2\"\n\"a\"=-\n"
                                "[-HKEY_CURRENT_USER\\K\\Sub]\n\"ignored\"=hex:01,\\\n  02\n"
                                "[HKEY_CURRENT_USER\\Gone]\n[-HKEY_CURRENT_USER\\GONE]\n");
    EXPECT_EQ(tree.FindValue("K", "a"), nullptr);
    EXPECT_NE(tree.FindValue("K", "b"), nullptr);
    EXPECT_EQ(tree.FindKey("K\\Sub"), nullptr);
    EXPECT_EQ(tree.FindKey("Gone"), nullptr);
    // The count also catches a key brought back by the lines under a deleted section.
    EXPECT_EQ(tree.Keys().size(), 2); // the root and K
}

// A section line's path is checked, copied and folded in one pass: it must
// agree with the check and the fold on their own, for every kind of path,
// and every check must tell the paths the registry takes.
TEST(RegFileReader, NormalisesAndFoldsKeyPathsInOnePass)
{
    // One trailing backslash is accepted, as are paths made of backslashes alone, but an empty
    // name before or between other names is not. "AZ@[`{\az" holds the ASCII neighbours of A-Z and
    // a-z, which a fold with a range off by one would change. The limits are tried on both sides:
    // 255 and 256 characters in a name, 512 and 513 names in a path. "k\" repeated 512 times and
    // chopped by one character gives 512 names with 511 separators.
    const struct
    {
        QString Path;
        bool Valid;
    } cases[] = {
        {QString(), true},
        {QStringLiteral("\\"), true},
        {QStringLiteral("\\\\"), true},
        {QStringLiteral("Software\\Acme"), true},
        {QStringLiteral("\\MiXeD Case\\a b\\"), true},
        {QStringLiteral("lower only"), true},
        {QStringLiteral("AZ@[`{\\az"), true},
        {QStringLiteral("Caf\u00c9\\\u0130stanbul\\\u00df"), true},
        {QStringLiteral("a\\\\b"), false},
        {QStringLiteral("a\\"), true},
        {QStringLiteral("\\\\a"), false},
        {QStringLiteral("a\\b\\\\"), false},
        {QStringLiteral("\u0001x\\y"), false},
        {QStringLiteral("tab\there"), false},
        {QStringLiteral("del\u007f"), false},
        {QString(255, u'n'), true},
        {QString(256, u'N'), false},
        {QStringLiteral("a\\") + QString(255, u'm') + QStringLiteral("\\b"), true},
        {QString(256, u'm') + QStringLiteral("\\b"), false},
        {QStringLiteral("k\\").repeated(512).chopped(1), true},
        {QStringLiteral("k\\").repeated(513).chopped(1), false},
    };
    for (const auto &[path, valid] : cases) {
        QString normalized;
        const bool ok = NormalizeKeyPath(QStringView(path), normalized);
        EXPECT_EQ(ok, valid) << path.toStdString();
        QString shared;
        // The same path as a QString instead of a view must get the same verdict.
        EXPECT_EQ(NormalizeKeyPath(path, shared), valid) << path.toStdString();
        // Starts with a known text, so that the check below can tell whether a refused path has
        // touched the target.
        RegPath onePass(QStringLiteral("left alone"));
        ASSERT_EQ(NormalizeKeyPath(QStringView(path), onePass), ok) << path.toStdString();
        if (ok) {
            EXPECT_EQ(onePass.Path, normalized) << path.toStdString();
            // The folded form must equal a fold of the normalised path, not of the raw input,
            // whose extra backslashes may have been dropped.
            EXPECT_EQ(onePass.Folded, RegTree::FoldPath(normalized)) << path.toStdString();
        } else {
            EXPECT_EQ(onePass.Path, QStringLiteral("left alone"));
        }
    }
}

// A hive read straight into its tree gives the tree its changes build one
// by one, with every key's and value's first spelling.
TEST(RegFileReader, ReadsIntoATreeWhatItsChangesBuild)
{
    // The first text repeats names in different case within a key and across keys, and puts spaces
    // inside and outside the brackets. The second has names with escapes, an empty quoted name
    // beside @, and a deletion in another case. The third leaves sorted order, deletes a key and
    // makes it again with stray backslashes in its path, and ends with a value in the root key
    // itself.
    const QByteArray cases[] = {
        "REGEDIT4\n[HKCU\\A]\n\"Value\"=dword:1\n[HKCU\\A\\B]\n\"VALUE\"=dword:2\n"
        "\"value\"=dword:3\n[HKCU\\a\\c]\n\"Value\"=dword:4\n  [HKCU\\A\\ Sp ace ]  \n"
        "  \"Value\" = dword:5\n",
        "REGEDIT4\n[HKCU\\K]\n\"a\\\\b\"=\"1\"\n\"a\\\\b\"=\"2\"\n\"a\\b\"=\"3\"\n"
        "\"a\\\"b\"=\"4\"\n@=\"5\"\n\"\"=\"6\"\n\"x\"=\"7\"\n\"X\"=-\n",
        "REGEDIT4\n[HKCU\\Z\\Deep\\Key]\n\"v\"=dword:1\n[HKCU\\A]\n\"v\"=dword:2\n"
        "[HKCU\\z\\DEEP]\n\"\u00c9\"=dword:3\n\"\u00e9\"=dword:4\n[-HKCU\\Z\\Deep\\Key]\n"
        "[HKCU\\\\Z\\deep\\key\\]\n\"w\"=dword:5\n[HKCU]\n\"root\"=dword:6\n",
    };
    for (const QByteArray &text : cases) {
        const RegTree built = TreeOf(text);
        RegTree read;
        RegFileReader reader;
        ASSERT_TRUE(
            reader.ReadInto(text, RegFileReader::LastLine::AnyMustEnd, HKEY_CURRENT_USER, read))
            << reader.ErrorString().toStdString();
        EXPECT_TRUE(read == built) << text.toStdString();
        // The map keys must match before the loop below, because value() gives a default-made key
        // for one that is missing. The loop then compares the spelling of each path, so a
        // difference there shows whatever the tree's == takes into account.
        ASSERT_EQ(read.Keys().keys(), built.Keys().keys()) << text.toStdString();
        for (auto it = read.Keys().cbegin(); it != read.Keys().cend(); ++it)
            EXPECT_EQ(it.value().Path, built.Keys().value(it.key()).Path) << text.toStdString();
    }
}

TEST(RegFileReader, ReportsBadTextWithItsLine)
{
    const struct
    {
        QByteArray Text;
        int Line;
        // Only a part of the expected message, so the wording around it can change without
        // breaking the test.
        const char *Message;
    } cases[] = {
        {"", 0, "empty"},
        {"\n\nhello\n", 3, "first line"},
        {"REGEDIT4\n\"a\"=\"b\"\n", 2, "before the first key"},
        {"REGEDIT4\n[HKEY_CLASSES_ROOT\\x]\n", 2, "not under"},
        {"REGEDIT4\n[HKCU\\a\\\\b]\n", 2, "not valid"},
        {"REGEDIT4\n[HKCU\\a\n", 2, "without \"]\""},
        {"REGEDIT4\n[-HKCU]\n", 2, "root key"},
        // Deeper or longer than any registry holds (a damaged file would
        // otherwise take memory with the square of the key's length).
        {"REGEDIT4\n[HKCU" + QByteArray("\\k").repeated(513) + "]\n", 2, "not valid"},
        {"REGEDIT4\n[HKCU\\" + QByteArray(256, 'n') + "]\n", 2, "not valid"},
        {"REGEDIT4\n[HKCU\\a]\n\"a\"=\"open\n", 3, "closing quote"},
        {"REGEDIT4\n[HKCU\\a]\n\"a\n", 3, "closing quote"},
        {"REGEDIT4\n[HKCU\\a]\n\"a\"\"b\"\n", 3, "\"=\""},
        {"REGEDIT4\n[HKCU\\a]\n\"a\"=dword:123456789\n", 3, "dword"},
        {"REGEDIT4\n[HKCU\\a]\n\"a\"=dword:xyz\n", 3, "dword"},
        {"REGEDIT4\n[HKCU\\a]\n\"a\"=hex:01,2g\n", 3, "hex byte"},
        {"REGEDIT4\n[HKCU\\a]\n\"a\"=hex:01,,02\n", 3, "hex byte"},
        {"REGEDIT4\n[HKCU\\a]\n\"a\"=hex(z):01\n", 3, "hex(N)"},
        {"REGEDIT4\n[HKCU\\a]\n\"a\"=hex:01,\\", 3, "continued"},
        {"REGEDIT4\n[HKCU\\a]\n\"a\"=\"x\" junk\n", 3, "after the string"},
        {"REGEDIT4\n[HKCU\\a]\n\"a\"=str:x\n", 3, "unknown value"},
        {"REGEDIT4\n[HKCU\\a]\nstray\n", 3, "unexpected"},
        {"\xff\xfeW", 0, "UTF-16"},
    };
    for (const auto &c : cases) {
        // A new reader for each text, so no error or line number is left from the case before.
        RegFileReader reader;
        EXPECT_FALSE(reader.Read(c.Text)) << c.Text.toStdString();
        EXPECT_EQ(reader.ErrorLine(), c.Line) << c.Text.toStdString();
        EXPECT_TRUE(reader.ErrorString().contains(QLatin1String(c.Message)))
            << c.Text.toStdString() << " -> " << reader.ErrorString().toStdString();
    }
}

TEST(RegFileWriter, WritesTheExportFormat)
{
    // The values go in out of order on purpose: the text must have the default value first, then
    // "count" before "Name". Plain character order would put the capital N first, so the sort
    // ignores case.
    RegTree tree;
    tree.SetValue("Software\\Acme", Value("Name", REG_SZ, RegValueData::FromString("a\\b \"c\"")));
    tree.SetValue("Software\\Acme", Value("count", REG_DWORD, RegValueData::FromDword(0xA)));
    tree.SetValue("Software\\Acme", Value({}, REG_EXPAND_SZ, RegValueData::FromString("%X%")));
    // Long enough to wrap: "Bin"=hex: takes 10 columns and 23 bytes with their commas take 69, so
    // the backslash lands in column 80. The other 7 bytes go on the next line after two spaces.
    tree.SetValue("Software\\Acme\\Sub", Value("Bin", REG_BINARY, QByteArray(30, '\x7f')));
    tree.EnsureKey("Software\\Empty");
    // Parents come before their children, and a key without values still gets its section.
    // "Software" has one although it was only made implicitly, as the parent of other keys.
    EXPECT_EQ(
        RegFileWriter::Write(tree, HKEY_CURRENT_USER),
        "Windows Registry Editor Version 5.00\n\n"
        "[HKEY_CURRENT_USER\\Software]\n\n"
        "[HKEY_CURRENT_USER\\Software\\Acme]\n"
        "@=hex(2):25,00,58,00,25,00,00,00\n"
        "\"count\"=dword:0000000a\n"
        "\"Name\"=\"a\\\\b \\\"c\\\"\"\n\n"
        "[HKEY_CURRENT_USER\\Software\\Acme\\Sub]\n"
        "\"Bin\"=hex:7f,7f,7f,7f,7f,7f,7f,7f,7f,7f,7f,7f,7f,7f,7f,7f,7f,7f,7f,7f,7f,7f,7f,\\\n"
        "  7f,7f,7f,7f,7f,7f,7f\n\n"
        "[HKEY_CURRENT_USER\\Software\\Empty]\n\n");
    // The start key is found without regard to case but written in the tree's spelling, and its
    // parents get no sections.
    EXPECT_EQ(
        RegFileWriter::Write(tree, HKEY_CURRENT_USER, "software\\acme\\SUB"),
        "Windows Registry Editor Version 5.00\n\n"
        "[HKEY_CURRENT_USER\\Software\\Acme\\Sub]\n"
        "\"Bin\"=hex:7f,7f,7f,7f,7f,7f,7f,7f,7f,7f,7f,7f,7f,7f,7f,7f,7f,7f,7f,7f,7f,7f,7f,\\\n"
        "  7f,7f,7f,7f,7f,7f,7f\n\n");
}

TEST(RegFileWriter, KeepsBytesThatNoPlainFormCarries)
{
    // A quoted string can't carry these: a line break would end the line, a lone surrogate has no
    // UTF-8 form, and a zero inside or an odd last byte would be lost. The writer must fall back
    // to hex with the type number, hex(1) for REG_SZ.
    const QByteArray data[] = {
        RegValueData::FromString("line\nbreak"),
        RegValueData::FromString(QStringLiteral("lone ") + QChar(0xD800) +
                                 QStringLiteral(" surrogate")),
        RegValueData::FromString(QStringLiteral("zero") + QChar(0) + QStringLiteral("inside")),
        QByteArray("\x41\x00\x42", 3), // odd size, no terminator
    };
    for (const QByteArray &bytes : data) {
        RegTree tree;
        tree.SetValue("K", Value("s", REG_SZ, bytes));
        // Two bytes are too few for a DWORD. Written as dword: they would come back as four, so
        // this value needs hex(4) too.
        tree.SetValue("K", Value("d", REG_DWORD, "\x01\x02"));
        const QByteArray text = RegFileWriter::Write(tree, HKEY_CURRENT_USER);
        EXPECT_TRUE(text.contains("\"s\"=hex(1):")) << text.toStdString();
        EXPECT_TRUE(text.contains("\"d\"=hex(4):01,02")) << text.toStdString();
        EXPECT_TRUE(TreeOf(text) == tree) << text.toStdString();
    }
}

// Random trees survive writing and reading, and the same data always gives
// the same text, whatever order it was made in.
TEST(RegFileWriter, RoundTripsAndIsDeterministic)
{
    // The fixed seed gives the same trees in each run, so a failure can be repeated.
    QRandomGenerator random(20261222);
    // Includes the characters that mean something in the format. No letter is here in both cases:
    // a name spelled in two ways would keep the spelling that came first, and the forward and
    // backward trees below could then rightly differ in their text.
    const QString alphabet = QStringLiteral("abcXYZ \"\\@[]=;,\u00e9\u4e2d");
    // The upper bound of bounded() is exclusive, hence the + 1. The length can be 0, which as a
    // value name gives the default value.
    const auto name = [&](int MaxLength) {
        QString text;
        for (int i = random.bounded(MaxLength + 1); i > 0; --i)
            text += alphabet.at(random.bounded(int(alphabet.size())));
        return text;
    };
    for (int round = 0; round < 30; ++round) {
        QList<std::pair<QString, RegValue>> values;
        for (int i = 0; i < 40; ++i) {
            // Backslashes are taken out so that only the loop below adds levels, up to two of
            // them. Its names are just 0, 1 and 2, which makes repeated keys and shared parents
            // likely.
            QString key = name(3).remove(u'\\');
            for (int depth = random.bounded(3); depth > 0; --depth)
                key += u'\\' + QString::number(random.bounded(3));
            // With an empty first name the key is either empty or starts with a separator: "\2"
            // becomes "k\2". Values thus never land in the root key here.
            if (key.startsWith(u'\\') || key.isEmpty())
                key.prepend(u'k');
            const quint32 types[] = {REG_SZ,    REG_EXPAND_SZ, REG_BINARY,
                                     REG_DWORD, REG_MULTI_SZ,  0x20};
            const quint32 type = types[random.bounded(6)];
            QByteArray data = type == REG_SZ || type == REG_EXPAND_SZ
                                  ? RegValueData::FromString(name(12))
                                  : QByteArray(random.bounded(120), Qt::Uninitialized);
            // The data made above for types other than the two strings is uninitialised. It must
            // be replaced or filled here before it is used, or the run would no longer depend on
            // the seed alone.
            if (type == REG_DWORD)
                data = RegValueData::FromDword(random.generate());
            else if (type != REG_SZ && type != REG_EXPAND_SZ)
                for (char &c : data)
                    c = char(random.bounded(256));
            values.append({key, Value(name(6), type, data)});
        }
        RegTree forward, backward;
        for (const auto &[key, value] : values)
            forward.SetValue(key, value);
        // Same final data in another order: last write wins per name, so
        // apply only the first occurrence of each name, backwards.
        QSet<QString> seen;
        QList<std::pair<QString, RegValue>> last;
        for (auto it = values.crbegin(); it != values.crend(); ++it) {
            // The alphabet has no "|", so two different pairs of path and name can't run together
            // into the same id.
            const QString id =
                RegTree::FoldPath(it->first) + u'|' + RegTree::FoldName(it->second.Name);
            if (!seen.contains(id)) {
                seen.insert(id);
                last.append(*it);
            }
        }
        for (const auto &[key, value] : last)
            backward.SetValue(key, value);
        const QByteArray text = RegFileWriter::Write(forward, HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(TreeOf(text, HKEY_LOCAL_MACHINE) == forward) << text.toStdString();
        // Writing what was read must give the same bytes again, which compares spelling and order
        // as text and not only through the tree's ==.
        EXPECT_EQ(RegFileWriter::Write(TreeOf(text, HKEY_LOCAL_MACHINE), HKEY_LOCAL_MACHINE), text);
        EXPECT_EQ(RegFileWriter::Write(backward, HKEY_LOCAL_MACHINE), text);
    }
}

// A write through the section cache gives, after any change, the text a fresh
// write gives: each case's steps change one tree, and after each step the
// text written through one cache is compared with a fresh write.
TEST(RegFileWriter, WritesThroughItsCacheWhatAFreshWriteGives)
{
    using Step = std::function<void(RegTree &)>;
    // The steps run long after this lambda has returned, so they capture by value. The pointers
    // stay valid because they are given string literals.
    const auto set = [](const char *Key, const char *Name, quint32 Number) -> Step {
        return [=](RegTree &Tree) {
            Tree.SetValue(Key, Value(Name, REG_DWORD, RegValueData::FromDword(Number)));
        };
    };
    const auto removeValue = [](const char *Key, const char *Name) -> Step {
        return [=](RegTree &Tree) { Tree.RemoveValue(Key, Name); };
    };
    const auto removeKey = [](const char *Key) -> Step {
        return [=](RegTree &Tree) { Tree.RemoveKey(Key); };
    };
    // The key's values under another path and the key gone, as a rename does.
    const auto move = [](const char *From, const char *To) -> Step {
        return [=](RegTree &Tree) {
            // Copied, because the calls below change the tree that the pointer leads into. Subkeys
            // are not moved, and From must exist.
            const RegKey key = *Tree.FindKey(From);
            Tree.EnsureKey(To);
            for (const RegValue &value : key.Values)
                Tree.SetValue(To, value);
            Tree.RemoveKey(From);
        };
    };
    // The tree as another process leaves it: read back from its text, with a
    // change of its own.
    const auto theirs = [](Step Change) -> Step {
        return [=](RegTree &Tree) {
            // Going through text gives a newly built tree with the same data, so a cache can't
            // rely on meeting the same tree object's contents again.
            Tree = TreeOf(RegFileWriter::Write(Tree, HKEY_CURRENT_USER));
            Change(Tree);
        };
    };
    // Two changes with no write between them.
    const auto both = [](Step First, Step Second) -> Step {
        // The write sees only the outcome. A key removed and made again with equal data but
        // another spelling must not get its old section from the cache.
        return [=](RegTree &Tree) {
            First(Tree);
            Second(Tree);
        };
    };
    // Both steps hold the same pointer, so restore sees what save stored after the two were made.
    // In a case's list, save has to come before restore.
    const auto saved = std::make_shared<RegTree>();
    const Step save = [saved](RegTree &Tree) { *saved = Tree; };
    const Step restore = [saved](RegTree &Tree) { Tree = *saved; };

    struct Case
    {
        const char *What;
        QList<Step> Steps;
    };
    // Steps build on each other within a case and rely on the starting values set below: "d" = 4
    // and "A" = 1 repeat the data already there, so that only the spelling changes. Setting "a" to
    // 1 after "Software\Acme" is removed must not bring back its old "b" or its subkeys.
    const Case cases[] = {
        {"values changed, added and removed",
         {set("Software\\Acme", "a", 10), set("Software\\Acme", "new", 11),
          removeValue("Software\\Acme", "b"), removeValue("Software\\Beta", "d")}},
        {"keys added and removed",
         {set("Software\\Acme\\Sub\\Deep", "x", 1), set("Software\\Alpha", "y", 2),
          removeKey("Software\\Acme"), set("Software\\Acme", "a", 1), removeKey("Zeta")}},
        {"keys moved", {move("Software\\Acme\\Sub", "Software\\Beta\\Sub"), move("Zeta", "Omega")}},
        {"a key and a value made again in another spelling, with the same data",
         {both(removeKey("Software\\Beta"), set("SOFTWARE\\BETA", "d", 4)),
          both(removeValue("Software\\Acme", "a"), set("Software\\Acme", "A", 1))}},
        {"another process's changes read back",
         {theirs(set("Software\\Beta", "d", 40)), set("Software\\Acme", "a", 12),
          theirs(removeKey("Zeta")), theirs([](RegTree &) {})}},
        {"the root's own values", {set("", "top", 1), removeKey("")}},
        {"an older copy written after a newer one",
         {save, set("Software\\Acme", "a", 13), removeKey("Software\\Beta"), restore}},
    };
    for (const Case &c : cases) {
        RegTree tree;
        for (const Step &step : {set("Software\\Acme", "a", 1), set("Software\\Acme", "b", 2),
                                 set("Software\\Acme\\Sub", "c", 3), set("Software\\Beta", "d", 4),
                                 set("Zeta", "e", 5)})
            step(tree);
        // One cache serves the whole case. The first write fills it and its text is not needed;
        // without it the first step would meet an empty cache and test no reuse.
        RegSectionCache cache;
        RegFileWriter::Write(tree, HKEY_CURRENT_USER, cache);
        for (qsizetype i = 0; i < c.Steps.size(); ++i) {
            c.Steps.at(i)(tree);
            // The write without a cache is the reference, made from the same tree after the same
            // step.
            EXPECT_EQ(RegFileWriter::Write(tree, HKEY_CURRENT_USER, cache),
                      RegFileWriter::Write(tree, HKEY_CURRENT_USER))
                << c.What << ", step " << i + 1;
        }
        // Section lines contain the root's name, so text cached for HKEY_CURRENT_USER must not be
        // reused when the unchanged tree is written under another root.
        EXPECT_EQ(RegFileWriter::Write(tree, HKEY_LOCAL_MACHINE, cache),
                  RegFileWriter::Write(tree, HKEY_LOCAL_MACHINE))
            << c.What << ", then for another root";
    }
}
