// The hxreg command-line tool, run as users run it.

#include "registry/HiveFile.h"
#include "RegistryFixture.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <sys/stat.h>

namespace {

// What one run of the tool left behind. Code stays -1 when the run did not end normally; no exit
// code has that value, so every comparison with an expected code fails.
struct Result
{
    int Code = -1;
    QString Out;
    QString Err;
};

// Runs the tool in a process of its own and waits for its end, so whatever one call stores must
// reach the next one through the hive files.
Result HxReg(const QStringList &Arguments)
{
    QProcess process;
    process.start(QStringLiteral(HX_HXREG), Arguments);
    Result result;
    // A tool that cannot start, hangs for 60 seconds or crashes gives the default Result. The exit
    // status is asked first because the exit code means nothing after a crash.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return result;
    result.Code = process.exitCode();
    result.Out = QString::fromUtf8(process.readAllStandardOutput());
    result.Err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

// Adds two helpers to the registry fixture: one stores test data through the tool itself, the
// other puts input files into the test's configuration folder.
class HxRegToolTest : public RegistryFixture
{
protected:
    void Add(const QStringList &Arguments)
    {
        const Result result = HxReg(QStringList{"add"} + Arguments);
        // ASSERT_EQ leaves just this helper: the test is marked as failed but goes on with its
        // next line.
        ASSERT_EQ(result.Code, 0) << result.Err.toStdString();
    }
    QString WriteFile(const QString &Name, const QByteArray &Bytes)
    {
        const QString path = ConfigHome() + u'/' + Name;
        QFile file(path);
        // EXPECT and not ASSERT, since an ASSERT cannot be used in a function that returns a
        // value. The file is closed, and so flushed, when the function returns, before the tool
        // reads it.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Bytes);
        return path;
    }
};

} // namespace

TEST_F(HxRegToolTest, AddsQueriesAndDeletes)
{
    // The arguments are key, value name, type and data. The umlaut, the sharp s and the quotes
    // must survive the command line, the hive and the output.
    Add({"Software\\Acme", "Name", "REG_SZ", "Gr\u00fc\u00dfe \"x\""});
    Add({"Software\\Acme", "Count", "REG_DWORD", "0x1F"});
    // A negative number is stored as its 32-bit pattern: -1 is listed below as 0xffffffff.
    Add({"Software\\Acme", "Minus", "REG_DWORD", "-1"});
    Add({"Software\\Acme", "Blob", "REG_BINARY", "00ff10"});
    // The empty name is the key's default value, listed as "(Default)". The percent text must come
    // back unexpanded.
    Add({"Software\\Acme", "", "REG_EXPAND_SZ", "%HOME%"});
    // A path alone creates a key without values, and the root may stand as a prefix of the path
    // instead of in --root.
    Add({"HKCU\\Software\\Acme\\Sub"});
    Add({"--root", "HKLM", "SOFTWARE\\Microsoft\\Windows\\CurrentVersion", "RegisteredOrganization",
         "reg_sz", "Corvandel"});

    Result query = HxReg({"query", "software\\ACME"});
    EXPECT_EQ(query.Code, 0);
    // The key is found whatever the case of the query, but printed as it was created. Values come
    // sorted by name with the default first, not in the order they were added, and the subkey
    // follows under its own heading.
    EXPECT_EQ(query.Out, "\nHKEY_CURRENT_USER\\Software\\Acme\n"
                         "    (Default)    REG_EXPAND_SZ    %HOME%\n"
                         "    Blob    REG_BINARY    00FF10\n"
                         "    Count    REG_DWORD    0x1f\n"
                         "    Minus    REG_DWORD    0xffffffff\n"
                         "    Name    REG_SZ    Gr\u00fc\u00dfe \"x\"\n"
                         "\nHKEY_CURRENT_USER\\Software\\Acme\\Sub\n");
    // Here the option is joined with "=" and stands after the command; above it was a separate
    // word before the key. Naming a value limits the output to that one.
    query = HxReg({"query", "--root=HKLM", "SOFTWARE\\Microsoft\\Windows\\CurrentVersion",
                   "registeredorganization"});
    EXPECT_EQ(query.Out, "\nHKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\n"
                         "    RegisteredOrganization    REG_SZ    Corvandel\n");

    // Deleting a value leaves the key, which the delete two lines on still finds. Deleting the key
    // takes its subkey Sub along.
    EXPECT_EQ(HxReg({"delete", "Software\\Acme", "Count"}).Code, 0);
    EXPECT_EQ(HxReg({"query", "Software\\Acme", "Count"}).Code, 1);
    EXPECT_EQ(HxReg({"delete", "Software\\Acme"}).Code, 0);
    EXPECT_EQ(HxReg({"query", "Software\\Acme\\Sub"}).Code, 1);
    EXPECT_EQ(HxReg({"query", "HKLM\\SOFTWARE\\Microsoft"}).Code, 0) << "the other root is apart";
}

TEST_F(HxRegToolTest, ExportsWhatImportReadsBack)
{
    // The backslash has to be doubled in the exported text and made single again by the import.
    Add({"Software\\A", "s", "REG_SZ", "x\\y"});
    // 200 hex digits make 100 bytes, each 0xaa.
    Add({"Software\\A\\B", "b", "REG_BINARY", QString(200, u'a')});
    // A sibling of the exported key, there to show that the export stays within its subtree.
    Add({"Software\\Other", "o", "REG_DWORD", "7"});
    const Result exported = HxReg({"export", "Software\\A"});
    ASSERT_EQ(exported.Code, 0);
    EXPECT_TRUE(exported.Out.startsWith("Windows Registry Editor Version 5.00\n\n"
                                        "[HKEY_CURRENT_USER\\Software\\A]\n\"s\"=\"x\\\\y\"\n"));
    EXPECT_FALSE(exported.Out.contains("Other"));

    const QString file = WriteFile("a.reg", exported.Out.toUtf8());
    // Everything under Software goes first, so what the second export shows can only have come
    // from the file.
    EXPECT_EQ(HxReg({"delete", "Software"}).Code, 0);
    const Result imported = HxReg({"import", file});
    ASSERT_EQ(imported.Code, 0) << imported.Err.toStdString();
    // Comparing the two exports as whole texts covers the subkey B and its binary value, which the
    // check of the beginning above does not reach.
    EXPECT_EQ(HxReg({"export", "Software\\A"}).Out, exported.Out);
}

TEST_F(HxRegToolTest, ImportsRegeditUtf16TextForBothRoots)
{
    // The text starts with a byte order mark and has CRLF line ends. "gone"=- deletes one value,
    // and the minus before a key's name deletes that key.
    const QString text = QStringLiteral(
        "\uFEFFWindows Registry Editor Version 5.00\r\n\r\n"
        "[HKEY_CURRENT_USER\\Software\\Keep]\r\n\"a\"=\"\u00e9\"\r\n\"gone\"=-\r\n\r\n"
        "[-HKEY_CURRENT_USER\\Software\\Drop]\r\n\r\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\X]\r\n\"n\"=dword:00000010\r\n");
    // These two exist so that the import has a value and a key to delete; Drop has a subkey, so
    // the deletion must take a whole subtree.
    Add({"Software\\Keep", "gone", "REG_SZ", "1"});
    Add({"Software\\Drop\\Deep"});
    // The UTF-16 units are written in the machine's own byte order, two bytes each. The mark is
    // written the same way, so it tells the order correctly.
    const QString file = WriteFile(
        "utf16.reg", QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2));
    const Result imported = HxReg({"import", file});
    ASSERT_EQ(imported.Code, 0) << imported.Err.toStdString();
    EXPECT_EQ(HxReg({"query", "Software\\Keep", "a"}).Out,
              "\nHKEY_CURRENT_USER\\Software\\Keep\n    a    REG_SZ    \u00e9\n");
    EXPECT_EQ(HxReg({"query", "Software\\Keep", "gone"}).Code, 1);
    EXPECT_EQ(HxReg({"query", "Software\\Drop"}).Code, 1);
    EXPECT_EQ(HxReg({"query", "HKLM\\SOFTWARE\\X", "n"}).Out,
              "\nHKEY_LOCAL_MACHINE\\SOFTWARE\\X\n    n    REG_DWORD    0x10\n");
}

TEST_F(HxRegToolTest, BadInputGivesAClearErrorAndExitCode)
{
    Add({"Software\\K", "v", "REG_SZ", "kept"});
    const QString damagedImport =
        WriteFile("bad.reg", "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\K]\n\"v\"=\"changed\"\n"
                             "\"w\"=dword:xyz\n");
    // A dword cut after its second digit would still read as a number.
    const QString cutImport =
        WriteFile("cut.reg", "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\K]\n\"v\"=dword:00");
    // Half of a UTF-16 pair, in a value and in a value name of a regedit file.
    const auto utf16 = [](const QString &Text) {
        // The byte order mark of little-endian UTF-16; the loop below therefore puts the low byte
        // first, so U+D800 becomes 00 D8.
        QByteArray bytes("\xff\xfe");
        for (QChar c : Text)
            bytes += char(c.unicode() & 0xff), bytes += char(c.unicode() >> 8);
        return bytes;
    };
    const QString header = QStringLiteral(
        "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\K]\r\n");
    // U+D800 is the first half of a pair, here followed by an ordinary "b".
    const QString loneInValue =
        WriteFile("lone-value.reg", utf16(header + QStringLiteral("\"v\"=\"a") + QChar(0xD800) +
                                          QStringLiteral("b\"\r\n")));
    const QString loneInName =
        WriteFile("lone-name.reg", utf16(header + QStringLiteral("\"v\"=\"x\"\r\n\"k") +
                                         QChar(0xDC00) + QStringLiteral("\"=\"y\"\r\n")));
    // Software and 10000 times L make 10001 levels. At 20008 characters the path still fits into
    // one command line argument.
    QString deep = QStringLiteral("Software");
    for (int level = 0; level < 10000; ++level)
        deep += QStringLiteral("\\L");
    const QString deepImport =
        WriteFile("deep.reg", ("REGEDIT4\n\n[HKEY_CURRENT_USER\\" + deep + "]\n").toUtf8());
    // The table pairs a command with its exit code and a part of its message. Code 2 stands for
    // wrong arguments, 1 for a key or value that is not there, 3 for a file that cannot be read or
    // parsed. 4294967296 is one more than 32 bits hold, and "abc" has half a byte too many.
    const struct
    {
        QStringList Arguments;
        int Code;
        const char *Message;
    } cases[] = {
        {{}, 2, "no command"},
        {{"frobnicate"}, 2, "wrong use"},
        {{"query"}, 2, "wrong use"},
        {{"--root", "HKCR", "query", "x"}, 2, "--root"},
        {{"add", "a\\\\b"}, 2, "not a valid key name"},
        {{"add", "K", "v", "REG_QWORD", "1"}, 2, "REG_QWORD"},
        {{"add", "K", "v", "REG_SZ"}, 2, "add takes"},
        {{"add", "K", "v", "REG_DWORD", "12x"}, 2, "not a 32-bit number"},
        {{"add", "K", "v", "REG_DWORD", "4294967296"}, 2, "not a 32-bit number"},
        {{"add", "K", "v", "REG_DWORD", "0x-1"}, 2, "not a 32-bit number"},
        {{"add", "K", "v", "REG_BINARY", "abc"}, 2, "hex digits"},
        {{"add", "K", "v", "REG_BINARY", "zz"}, 2, "hex digits"},
        {{"add", "K", "two\nlines", "REG_SZ", "x"}, 2, "line break"},
        {{"query", "Software\\Missing"}, 1, "does not exist"},
        {{"query", "Software\\K", "w"}, 1, "has no value"},
        {{"delete", "Software\\Missing"}, 1, "does not exist"},
        {{"delete", "Software\\K", "w"}, 1, "has no value"},
        {{"delete", "HKLM"}, 2, "root key"},
        {{"export", "Software\\Missing"}, 1, "does not exist"},
        {{"import", ConfigHome() + "/none.reg"}, 3, "cannot read"},
        {{"import", damagedImport}, 3, "bad.reg:5"},
        {{"import", cutImport}, 3, "cut.reg:4: the value has no line end, the file looks cut"},
        {{"import", loneInValue},
         3,
         "lone-value.reg:4: a lone UTF-16 surrogate (U+D800) is not text"},
        {{"import", loneInName},
         3,
         "lone-name.reg:5: a lone UTF-16 surrogate (U+DC00) is not text"},
        {{"add", deep}, 2, "the path has 10001 levels, more than the 512 a key path may have"},
        {{"import", deepImport}, 3, "the path has 10001 levels, more than the 512"},
        {{"add", "a\\\\b"}, 2, "a key name between two \"\\\" is empty"},
        {{"add", "a\nb"}, 2, "\"a\\nb\" is not a valid key name: a key name cannot hold a control"},
    };
    for (const auto &c : cases) {
        const Result result = HxReg(c.Arguments);
        // The cut at 200 characters keeps the 10001-level path from flooding a failure report.
        EXPECT_EQ(result.Code, c.Code) << c.Arguments.join(' ').left(200).toStdString();
        EXPECT_TRUE(result.Err.contains(QLatin1String(c.Message)))
            << c.Arguments.join(' ').left(200).toStdString() << " -> " << result.Err.toStdString();
        // The deep path alone is longer than this limit, so a message that quoted it whole would
        // fail here.
        EXPECT_LT(result.Err.size(), 1000) << "a message a user can read";
    }
    // Four of the refused imports set "v" in this very key, so one of them taking effect in part
    // would show.
    EXPECT_EQ(HxReg({"query", "Software\\K", "v"}).Out,
              "\nHKEY_CURRENT_USER\\Software\\K\n    v    REG_SZ    kept\n")
        << "a damaged import changes nothing";
}

TEST_F(HxRegToolTest, DamagedHiveIsReportedAndLeftAsItIs)
{
    const QByteArray damaged = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\K\n";
    WriteHive(damaged);
    // Both reading and writing commands are tried: a writer that took the damaged hive for an
    // empty one would replace the user's file.
    for (const QStringList &arguments :
         {QStringList{"query", "K"}, QStringList{"add", "K", "v", "REG_SZ", "x"},
          QStringList{"delete", "K"}, QStringList{"export"}}) {
        const Result result = HxReg(arguments);
        EXPECT_EQ(result.Code, 3) << arguments.join(' ').toStdString();
        EXPECT_TRUE(result.Err.contains(HivePath()) && result.Err.contains("line 3"))
            << result.Err.toStdString();
    }
    EXPECT_EQ(ReadHive(), damaged);
}

TEST_F(HxRegToolTest, ImportWithoutTheLastLineEndAfterAKeyIsAccepted)
{
    // The closing bracket shows that the key line is complete. A value line without its line end
    // is refused as cut, because its data might go on.
    const QString file =
        WriteFile("key.reg", "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\New]");
    const Result imported = HxReg({"import", file});
    EXPECT_EQ(imported.Code, 0) << imported.Err.toStdString();
    EXPECT_EQ(HxReg({"query", "New"}).Code, 0);
}

// An import changes every hive it names or none: a damaged HKLM hive keeps
// the HKCU part out as well.
TEST_F(HxRegToolTest, ImportIsAllOrNothingAcrossHives)
{
    Add({"Software\\K", "v", "REG_SZ", "kept"});
    const QByteArray hkcu = ReadHive(hx::HKEY_CURRENT_USER);
    const QByteArray damaged = "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\X\n";
    WriteHive(damaged, hx::HKEY_LOCAL_MACHINE);
    // The HKCU section comes first, so a tool that saved section by section would have changed
    // that hive before it met the damaged one.
    const QString file =
        WriteFile("both.reg", "Windows Registry Editor Version 5.00\n\n"
                              "[HKEY_CURRENT_USER\\Software\\K]\n\"v\"=\"changed\"\n\n"
                              "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Y]\n\"n\"=dword:00000001\n");
    const Result imported = HxReg({"import", file});
    EXPECT_EQ(imported.Code, 3);
    EXPECT_TRUE(imported.Err.contains(HivePath(hx::HKEY_LOCAL_MACHINE)))
        << imported.Err.toStdString();
    // Whole file contents are compared, so even a rewrite with the same values in another form
    // would be noticed.
    EXPECT_EQ(ReadHive(hx::HKEY_CURRENT_USER), hkcu);
    EXPECT_EQ(ReadHive(hx::HKEY_LOCAL_MACHINE), damaged);
}

// What a script reads: the data alone on stdout, and the exit code.
TEST_F(HxRegToolTest, GetPrintsTheValueAloneForScripts)
{
    Add({"Software\\Acme\\Ledger\\1.0\\Form1", "Caption", "REG_SZ", "Gr\u00fc\u00dfe"});
    // Stored as 0xfffffff4; get prints it as the signed -12, whereas query shows a REG_DWORD in
    // hex.
    Add({"Software\\Acme\\Ledger\\1.0\\Form1", "Left", "REG_DWORD", "-12"});
    Add({"Software\\Acme\\Ledger\\1.0\\Form1", "Blob", "REG_BINARY", "00ff10"});
    Add({"Software\\Acme\\Ledger\\1.0\\Form1", "", "REG_SZ", "default"});
    // The cases cover other letter case, the default value under its empty name, and a value, a
    // key and a root where nothing is found.
    const struct
    {
        QStringList Arguments;
        int Code;
        const char *Out;
    } cases[] = {
        {{"get", "Software\\Acme\\Ledger\\1.0\\Form1", "Caption"}, 0, "Gr\u00fc\u00dfe\n"},
        {{"get", "HKCU\\software\\acme\\Ledger\\1.0\\Form1", "left"}, 0, "-12\n"},
        {{"get", "Software\\Acme\\Ledger\\1.0\\Form1", "Blob"}, 0, "00FF10\n"},
        {{"get", "Software\\Acme\\Ledger\\1.0\\Form1", ""}, 0, "default\n"},
        {{"get", "Software\\Acme\\Ledger\\1.0\\Form1", "Top"}, 1, ""},
        {{"get", "Software\\Acme\\Ledger\\2.0\\Form1", "Left"}, 1, ""},
        {{"--root", "HKLM", "get", "Software\\Acme\\Ledger\\1.0\\Form1", "Left"}, 1, ""},
    };
    for (const auto &c : cases) {
        const Result result = HxReg(c.Arguments);
        EXPECT_EQ(result.Code, c.Code) << c.Arguments.join(' ').toStdString();
        // The output must match exactly. For a missing value it is empty, so a script tells it
        // from an empty text by exit code 1.
        EXPECT_EQ(result.Out, QString::fromUtf8(c.Out)) << c.Arguments.join(' ').toStdString();
    }
}

// A mistake in the arguments is one line and the hint, not the whole usage.
TEST_F(HxRegToolTest, ArgumentErrorsAreOneLineAndTheHint)
{
    for (const QStringList &arguments :
         {QStringList{}, QStringList{"get", "Software\\K"}, QStringList{"frobnicate"},
          QStringList{"--root", "HKCR", "query", "x"}, QStringList{"get", "a\\\\b", "v"},
          QStringList{"add", "K", "v", "REG_QWORD", "1"}}) {
        const Result result = HxReg(arguments);
        EXPECT_EQ(result.Code, 2) << arguments.join(' ').toStdString();
        // Skipping empty parts drops the piece after the last line end, so two printed lines count
        // as two.
        const QStringList lines = result.Err.split(u'\n', Qt::SkipEmptyParts);
        // ASSERT and not EXPECT, because the checks below index both lines.
        ASSERT_EQ(lines.size(), 2) << result.Err.toStdString();
        EXPECT_TRUE(lines.at(0).startsWith(QLatin1String("hxreg: "))) << result.Err.toStdString();
        EXPECT_EQ(lines.at(1), "see hxreg --help");
        // Errors go to stderr alone, so a script that captures stdout does not take a message for
        // data.
        EXPECT_TRUE(result.Out.isEmpty());
    }
    // Help that was asked for is a success and goes to stdout, unlike the hint after a mistake.
    const Result help = HxReg({"--help"});
    EXPECT_EQ(help.Code, 0);
    EXPECT_TRUE(help.Out.contains(QLatin1String("get KEY NAME")));
}

TEST_F(HxRegToolTest, VersionIsTheProjectVersion)
{
    const Result version = HxReg({"--version"});
    EXPECT_EQ(version.Code, 0);
    // The version is joined into the text when the test is compiled, so the macro has to be a
    // string literal.
    EXPECT_EQ(version.Out, QStringLiteral("hxreg " HX_PROJECT_VERSION "\n"));
}

// The HKLM hive cannot take its new contents (here the shell's file size
// limit, as a full or read-only file system would refuse it): the import
// fails and HKCU keeps its old values too.
TEST_F(HxRegToolTest, ImportThatOneHiveCannotTakeChangesNeither)
{
    Add({"Software\\K", "v", "REG_SZ", "old"});
    // 40000 hex digits are 20000 bytes of data, which makes the HKLM hive far larger than the file
    // size limit set below.
    Add({"HKLM\\SOFTWARE\\K", "big", "REG_BINARY", QString(40000, u'a')});
    const QByteArray hkcu = ReadHive(hx::HKEY_CURRENT_USER);
    const QByteArray hklm = ReadHive(hx::HKEY_LOCAL_MACHINE);
    // Keeps HKCU well under the limit, so HKLM is the one hive that cannot be written.
    ASSERT_LT(hkcu.size(), 4096);
    const QString file =
        WriteFile("both.reg", "Windows Registry Editor Version 5.00\n\n"
                              "[HKEY_CURRENT_USER\\Software\\K]\n\"v\"=\"new\"\n\n"
                              "[HKEY_LOCAL_MACHINE\\SOFTWARE\\K]\n\"v\"=\"new\"\n");
    QProcess shell;
    // Bash counts ulimit -f in blocks of 1024 bytes, so 8 means 8192 bytes. With XFSZ ignored,
    // which exec passes on, a write past the limit fails with EFBIG instead of killing the tool.
    // The exec puts the tool in the shell's place, so the exit code and stderr read below are its
    // own. $0 and $1 are the two arguments after the script.
    shell.start("bash", {"-c", "trap '' XFSZ; ulimit -f 8; exec \"$0\" import \"$1\"",
                         QStringLiteral(HX_HXREG), file});
    ASSERT_TRUE(shell.waitForFinished(60000));
    const QString err = QString::fromUtf8(shell.readAllStandardError());
    EXPECT_EQ(shell.exitCode(), 3) << err.toStdString();
    // The message must name the hive that failed and give the system's reason for it.
    EXPECT_TRUE(err.contains(HivePath(hx::HKEY_LOCAL_MACHINE)) &&
                err.contains(QString::fromLocal8Bit(std::strerror(EFBIG))))
        << err.toStdString();
    EXPECT_EQ(ReadHive(hx::HKEY_CURRENT_USER), hkcu);
    EXPECT_EQ(ReadHive(hx::HKEY_LOCAL_MACHINE), hklm);
    EXPECT_EQ(QDir(QFileInfo(HivePath()).absolutePath()).entryList(QDir::Files).filter(".tmp-"),
              QStringList())
        << "no temporary file stays";
}

// kill -9 at random moments of an import that names both roots: after each,
// the next open finds both hives old or both new. HX_KILL_ROUNDS sets the
// rounds (scripts/kill-campaign.sh runs many).
TEST_F(HxRegToolTest, KillCampaignOfTwoRootImportsLeavesAllOldOrAllNew)
{
    const int rounds = qEnvironmentVariableIsSet("HX_KILL_ROUNDS")
                           ? qEnvironmentVariableIntValue("HX_KILL_ROUNDS")
                           : 20;
    // Values enough that writing the hives takes a while, as a real import.
    QByteArray padding;
    // The 400 lines come to 27890 bytes, and each import file holds them twice, once for each
    // root.
    for (int i = 0; i < 400; ++i)
        padding += "\"p" + QByteArray::number(i) + "\"=\"" + QByteArray(60, 'x') + "\"\n";
    // Import number n sets "v" to "r" and n in both roots, so two hives from different imports
    // show up as two different texts.
    const auto importOf = [&](int n) {
        const QByteArray value = "\"v\"=\"r" + QByteArray::number(n) + "\"\n";
        return WriteFile("r" + QString::number(n) + ".reg",
                         "Windows Registry Editor Version 5.00\n\n"
                         "[HKEY_CURRENT_USER\\Software\\K]\n" +
                             value + padding + "\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\K]\n" + value +
                             padding);
    };
    // The hives were changed by other processes, so they are reloaded before the keys are opened.
    // A key that cannot be opened gives "none", which matches neither accepted state.
    const auto stored = [] {
        hx::TRegistry::ReloadHives();
        QStringList both;
        for (hx::RootKey root : {hx::HKEY_CURRENT_USER, hx::HKEY_LOCAL_MACHINE}) {
            hx::TRegistry registry(root);
            both << (registry.OpenKey(root == hx::HKEY_CURRENT_USER ? "Software\\K" : "SOFTWARE\\K",
                                      false)
                         ? registry.ReadString("v")
                         : QString("none"));
        }
        return both;
    };
    // Creates both keys, so that the import timed next replaces existing values, as those in the
    // loop do.
    ASSERT_EQ(HxReg({"import", importOf(0)}).Code, 0);
    // How long one whole import takes: the kills fall anywhere in it.
    QElapsedTimer clock;
    clock.start();
    ASSERT_EQ(HxReg({"import", importOf(1)}).Code, 0);
    // In microseconds, and at least 1000, so that the random delay has a range to be drawn from
    // even if the clock shows next to nothing.
    const qint64 span = qMax<qint64>(clock.nsecsElapsed() / 1000, 1000);
    const QString folder = QFileInfo(HivePath()).absolutePath();
    // The fixed seed repeats the same random sequence in every run; the delays still vary with the
    // measured span.
    QRandomGenerator random(25);
    // n is the number of the import both hives hold now, 1 after the timed one.
    int n = 1, killed = 0, old = 0, whole = 0, completed = 0;
    for (int round = 0; round < rounds; ++round) {
        const QString file = importOf(n + 1);
        QProcess child;
        child.start(QStringLiteral(HX_HXREG), {"import", file});
        ASSERT_TRUE(child.waitForStarted(60000));
        // The range reaches a fifth past the measured time: for a span of 10000 the delay is 0 to
        // 11999, so kills can also fall at the very end of an import or after it.
        QThread::usleep(random.bounded(span + span / 5));
        child.kill();
        ASSERT_TRUE(child.waitForFinished(60000));
        // An import that ended before the kill reached it has a normal exit and is not counted.
        killed += child.exitStatus() == QProcess::CrashExit;
        // Has to be asked before stored(), whose opening of the hives finishes a pending journal.
        completed += hx::HiveFile::JournalPending(folder);
        const QStringList both = stored();
        const QString before = "r" + QString::number(n), after = "r" + QString::number(n + 1);
        ASSERT_TRUE(both == QStringList({before, before}) || both == QStringList({after, after}))
            << "round " << round << ": " << both.join(' ').toStdString();
        // The new state becomes the next round's old one. If the old state stayed, n stays too,
        // and the next round tries the same number again.
        if (both.first() == after) {
            ++n;
            ++whole;
        } else {
            ++old;
        }
        QFile::remove(file);
    }
    const Result last = HxReg({"import", importOf(n + 1)});
    EXPECT_EQ(last.Code, 0) << last.Err.toStdString();
    // Hidden and special files are listed as well, so a leftover journal or temporary file would
    // make the list differ.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::System | QDir::Hidden),
              (QStringList{"HKEY_CURRENT_USER.reg", "HKEY_CURRENT_USER.reg.lock",
                           "HKEY_LOCAL_MACHINE.reg", "HKEY_LOCAL_MACHINE.reg.lock"}))
        << "killed imports leave nothing behind the next one";
    std::printf("%d two-root imports, %d killed: %d left all old, %d all new (%d of them "
                "completed from the journal by the next open), import %lld us\n",
                rounds, killed, old, whole, completed, span);
}

// A FIFO where the hive belongs, as a user's shell makes one: every command
// ends at once with the file error, naming the file and what it is.
TEST_F(HxRegToolTest, HiveThatIsAFifoIsRefusedAtOnce)
{
    const QString folder = ConfigHome() + QStringLiteral("/hxsettings");
    // No command has run yet in this test, so the folder has to be made before the FIFO can stand
    // in it.
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString hive = folder + QStringLiteral("/HKEY_CURRENT_USER.reg");
    // Opening a FIFO for reading normally waits for a writer, and none comes here. A tool that
    // simply opened it would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(hive).constData(), 0600), 0);
    for (const QStringList &command : {QStringList{"query", "Software"}, QStringList{"export"},
                                       QStringList{"add", "Software\\Acme", "a", "REG_SZ", "1"}}) {
        const Result result = HxReg(command);
        // A hanging command runs into the 60 second limit of HxReg() and gives -1, which fails
        // here too.
        EXPECT_EQ(result.Code, 3) << command.join(' ').toStdString() << " did not end in time";
        EXPECT_TRUE(result.Err.contains(hive) && result.Err.contains("a FIFO"))
            << result.Err.toStdString();
    }
    // isFile() is true for regular files, so a hive saved over the FIFO by the add command would
    // be noticed.
    EXPECT_TRUE(QFileInfo(hive).isFile() == false) << "the FIFO is left as it is";
}
