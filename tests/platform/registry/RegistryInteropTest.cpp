// The hive files this project writes, checked with third-party registry
// tools: hivexregedit merges them into a real hive, hivexget and hivex's own
// export read the values back, and reged's export of that hive reads back
// into the same keys and values here.

#include "registry/RegFileReader.h"
#include "registry/RegistryHive.h"
#include "registry/RegistryValueData.h"
#include "RegistryFixture.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

using namespace hx;

namespace {

const QString HiveMaker = QStringLiteral(HX_REGISTRY_TEST_DIR "/make_empty_hive.py");

RegTree TreeOf(const QByteArray &Text)
{
    RegFileReader reader;
    EXPECT_TRUE(reader.Read(Text))
        << reader.ErrorLine() << ": " << reader.ErrorString().toStdString() << "\n"
        << Text.toStdString();
    RegTree tree;
    for (const RegFileEntry &entry : reader.Entries())
        entry.Change.ApplyTo(tree);
    return tree;
}

// Debian puts reged into /usr/sbin, which an ordinary user's PATH leaves out.
QString ToolPath(const QString &Tool)
{
    const QString found = QStandardPaths::findExecutable(Tool);
    return found.isEmpty() ? QStandardPaths::findExecutable(Tool, {"/usr/sbin", "/sbin"}) : found;
}

QByteArray RunChecked(const QString &Program, const QStringList &Arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("PERL_UNICODE", "SD"); // hivexregedit reads UTF-8 text so
    process.setProcessEnvironment(environment);
    process.start(ToolPath(Program), Arguments);
    EXPECT_TRUE(process.waitForFinished(60000)) << Program.toStdString();
    EXPECT_EQ(process.exitCode(), 0)
        << Program.toStdString() << " " << Arguments.join(' ').toStdString() << "\n"
        << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput();
}

class RegistryInteropTest : public RegistryFixture
{
protected:
    void SetUp() override
    {
        RegistryFixture::SetUp();
        for (const char *tool : {"hivexregedit", "hivexget", "reged", "python3"})
            ASSERT_FALSE(ToolPath(tool).isEmpty())
                << tool << " is missing: run scripts/setup-debian.sh";
    }

    // Every value type and the names and texts that need escaping or a
    // hex form, saved the ordinary way. reged ends no line after a value of
    // no bytes (it runs the next value on) and aborts on a value name outside
    // Latin-1, so its test leaves those out.
    void SaveSample(bool ForReged = false)
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey("Software\\Acme Corp\\Ledger \u00e9", true));
        registry.WriteString("Plain", "Form1");
        registry.WriteString("Quotes \"and\" \\slashes\\", "c:\\dir\\\"x\" \u00e9\u4e2d");
        registry.WriteString("Empty", "");
        registry.WriteString("", "the default value");
        registry.WriteString("Lines", "one\r\ntwo");
        registry.WriteExpandString("Path", "%HOME%\\bin");
        registry.WriteInteger("Zero", 0);
        registry.WriteInteger("Minus", -1);
        registry.WriteInteger("Left", 120);
        QByteArray blob(300, Qt::Uninitialized);
        for (int i = 0; i < blob.size(); ++i)
            blob[i] = char(i * 7);
        registry.WriteBinaryData("Blob", blob.constData(), qint32(blob.size()));
        if (!ForReged)
            registry.WriteBinaryData("NoBytes", nullptr, 0);
        registry.WriteRawData("Multi", REG_MULTI_SZ,
                              RegValueData::FromString("a") + QByteArray(2, 0));
        if (!ForReged)
            registry.WriteRawData("None", REG_NONE, QByteArray());
        registry.WriteRawData("Qword", 11, QByteArray::fromHex("0100000000000080"));
        ASSERT_TRUE(registry.OpenKey("Sub\\Deeper", true));
        registry.WriteInteger("Depth", 2);
        ASSERT_TRUE(registry.OpenKey("\\Software\\Odd]x=y;z [", true));
        registry.WriteString("@", "not the default");
        registry.WriteString("q\"u\\o;te=", "=;\"\\");
        if (!ForReged)
            registry.WriteString(QStringLiteral("\u043a\u043b\u044e\u0447"), " spaced ");
        ASSERT_TRUE(registry.OpenKey("\\Software\\Empty key", true));
        ASSERT_TRUE(registry.OpenKey("\\", false));
        registry.WriteString("AtRoot", "r");
        registry.Flush();
    }

    QString MakeHive(const QString &Name)
    {
        const QString hive = ConfigHome() + u'/' + Name;
        RunChecked("python3", {HiveMaker, hive});
        return hive;
    }

    static const RegTree &SavedTree() { return RegistryHive::ForRoot(HKEY_CURRENT_USER).Tree(); }
};

} // namespace

TEST_F(RegistryInteropTest, HivexMergesEveryHiveFileWithItsTypesAndValues)
{
    SaveSample();
    const QString hive = MakeHive("merged.hiv");
    RunChecked("hivexregedit", {"--merge", hive, "--prefix", "HKEY_CURRENT_USER", HivePath()});

    const QString key = QStringLiteral("\\Software\\Acme Corp\\Ledger \u00e9");
    EXPECT_EQ(RunChecked("hivexget", {hive, key, "Plain"}), "Form1\n");
    EXPECT_EQ(QString::fromUtf8(RunChecked("hivexget", {hive, key, "Quotes \"and\" \\slashes\\"})),
              QStringLiteral("c:\\dir\\\"x\" \u00e9\u4e2d\n"));
    EXPECT_EQ(RunChecked("hivexget", {hive, key, "Left"}), "120\n");
    EXPECT_EQ(RunChecked("hivexget", {hive, key + "\\Sub\\Deeper", "Depth"}), "2\n");

    // hivex's own export names every type and byte: it must be what we saved.
    const QByteArray exported =
        RunChecked("hivexregedit", {"--export", "--prefix", "HKEY_CURRENT_USER", hive, "\\"});
    const RegTree theirs = TreeOf(exported);
    EXPECT_TRUE(theirs == SavedTree()) << exported.toStdString() << "\n---\n"
                                       << ReadHive().toStdString();
    EXPECT_NE(theirs.FindKey("Software\\Empty key"), nullptr);
}

TEST_F(RegistryInteropTest, ReadsTheExportRegedWrites)
{
    SaveSample(true);
    const RegTree saved = SavedTree();
    const QString hive = MakeHive("reged.hiv");
    RunChecked("hivexregedit", {"--merge", hive, "--prefix", "HKEY_CURRENT_USER", HivePath()});
    const QString exportFile = ConfigHome() + "/reged-export.reg";
    RunChecked("reged", {"-x", hive, "HKEY_CURRENT_USER", "\\", exportFile});
    QFile file(exportFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    ASSERT_TRUE(text.contains("\r\n")) << "reged writes CRLF";

    // The same keys and values come back when the export is imported into an
    // empty hive of ours.
    QFile::remove(HivePath());
    TRegistry::ReloadHives();
    QByteArray output;
    ASSERT_TRUE(RunTool(QStringLiteral(HX_HXREG), {"import", exportFile}, &output))
        << output.toStdString();
    TRegistry::ReloadHives();
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey("Software\\Acme Corp\\Ledger \u00e9", false));
    EXPECT_EQ(registry.ReadString("Quotes \"and\" \\slashes\\"),
              QStringLiteral("c:\\dir\\\"x\" \u00e9\u4e2d"));
    EXPECT_EQ(registry.ReadInteger("Minus"), -1);
    EXPECT_EQ(registry.GetDataSize("Blob"), 300);
    EXPECT_TRUE(TreeOf(ReadHive()) == saved) << text.toStdString();
}
