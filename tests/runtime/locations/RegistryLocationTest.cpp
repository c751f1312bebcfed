// One setting saved to and restored from the registry: naming, the value
// layouts, the removal of unchanged values and a restore's tolerance of
// values it did not write.

#include "ExpectRaises.h"
#include "RegistryFixture.h"
#include "TestForm.h"
#include "TestSettings.h"
#include "THxSetting.h"

using namespace HxSetting;
using hx::TRegistry;

namespace {

const QString Base = QStringLiteral("Software\\Acme\\Ledger\\Form1");

// A text as the registry keeps a string value: UTF-16LE with a terminating zero.
QByteArray Utf16z(const char *Text)
{
    QByteArray bytes;
    for (QChar c : QString::fromUtf8(Text) + QChar(0)) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

class SettingRegistryTest : public RegistryFixture
{
protected:
    THxSetting *Bound(const QString &Path, const QString &Name = QString())
    {
        return BoundSetting(&f.form, Path, Name);
    }
    THxSetting *General(const QString &Name) { return GeneralSetting(&f.form, Name); }
    void Save(THxSetting *Setting)
    {
        Setting->SaveToRegistry(registry, Base);
        EXPECT_FALSE(registry.HasCurrentKey());
    }
    void Restore(THxSetting *Setting)
    {
        Setting->RestoreFromRegistry(registry, Base);
        EXPECT_FALSE(registry.HasCurrentKey());
    }
    // The stored type and bytes of Name in Base\Key, or type -1 when missing.
    std::pair<int, QByteArray> Stored(const QString &Key, const QString &Name)
    {
        TRegistry reader;
        quint32 type = 0;
        QByteArray data;
        if (!reader.OpenKey(Key.isEmpty() ? Base : Base + u'\\' + Key, false) ||
            !reader.ReadRawData(Name, type, data))
            return {-1, {}};
        return {int(type), data};
    }
    void Put(const QString &Key, const QString &Name, quint32 Type, const QByteArray &Data)
    {
        TRegistry writer;
        ASSERT_TRUE(writer.OpenKey(Key.isEmpty() ? Base : Base + u'\\' + Key, true));
        writer.WriteRawData(Name, Type, Data);
    }

    TestForm f;
    TRegistry registry;
};

QByteArray Hex(const char *Text)
{
    return QByteArray::fromHex(Text);
}

} // namespace

TEST_F(SettingRegistryTest, KeyAndValueNames)
{
    const struct
    {
        const char *Path, *Name, *Key, *Value;
    } cases[] = {
        {"UpDown1.Position", "", "B\\UpDown1", "Position"},
        {"Edit1.Font.Size", "", "B\\Edit1\\Font", "Size"},
        {"Form1.Caption", "", "B\\Form1", "Caption"},
        {"UpDown1.Position", "Pos", "B", "Pos"},
        {"", "Left", "B", "Left"},
    };
    for (const auto &c : cases) {
        THxSetting setting;
        setting.SetBoundProperty(c.Path);
        setting.SetName(c.Name);
        QString key, value;
        setting.GetRegistryKeyName("B", key, value);
        EXPECT_EQ(key, c.Key) << c.Path << "/" << c.Name;
        EXPECT_EQ(value, c.Value) << c.Path << "/" << c.Name;
    }
}

TEST_F(SettingRegistryTest, ValueLayoutsByKind)
{
    f.upDown->setPosition(5);
    f.checkBox->setChecked(false);
    f.memo->setLines({"a", "b c"});
    THxSetting *position = Bound("UpDown1.Position");
    THxSetting *checked = Bound("CheckBox1.Checked");
    THxSetting *lines = Bound("Memo1.Lines");
    THxSetting *named = Bound("UpDown1.Position", "Pos");
    f.upDown->setPosition(42);
    f.checkBox->setChecked(true);
    f.memo->setLines({"x", "y z"});
    for (THxSetting *setting : {position, checked, lines, named})
        Save(setting);

    EXPECT_EQ(Stored("UpDown1", "Position"), std::make_pair(int(hx::REG_DWORD), Hex("2a000000")));
    EXPECT_EQ(Stored("CheckBox1", "Checked"), std::make_pair(int(hx::REG_SZ), Utf16z("True")));
    EXPECT_EQ(Stored("Memo1", "Lines"),
              std::make_pair(int(hx::REG_BINARY), Hex("07000000") + Hex("07000000") + "x,\"y z\""));
    EXPECT_EQ(Stored("", "Pos").second, Hex("2a000000"));

    const struct
    {
        const char *Name;
        std::function<void(THxSetting *)> Set;
        QByteArray Data;
    } general[] = {
        {"Left", [](THxSetting *s) { s->SetAsInteger(-3); }, Hex("fdffffff")},
        {"Flag", [](THxSetting *s) { s->SetAsBoolean(true); }, Hex("0400000001")},
        {"Ratio", [](THxSetting *s) { s->SetAsFloat(1.0L); }, Hex("030000000000000000000080ff3f")},
        {"When", [](THxSetting *s) { s->SetAsDateTime(1.0); }, Hex("050000000000000000000080ff3f")},
        {"Any", [](THxSetting *s) { s->SetAsVariant(QVariant(QStringLiteral("v"))); },
         Hex("060000000100000076")},
        {"List",
         [](THxSetting *s) {
             s->SetAsStrings({"p", "q"});
         },
         Hex("0700000003000000702c71")},
    };
    for (const auto &c : general) {
        THxSetting *setting = General(c.Name);
        c.Set(setting);
        Save(setting);
        const auto stored = Stored("", c.Name);
        EXPECT_EQ(stored.first, c.Data.size() == 4 ? int(hx::REG_DWORD) : int(hx::REG_BINARY))
            << c.Name;
        EXPECT_EQ(stored.second.toHex(), c.Data.toHex()) << c.Name;

        THxSetting *back = General(c.Name);
        Restore(back);
        EXPECT_EQ(back->Value().VType, setting->Value().VType) << c.Name;
        EXPECT_EQ(back->GetAsString(), setting->GetAsString()) << c.Name;
    }

    // And the bound ones come back into their properties.
    f.upDown->setPosition(0);
    f.checkBox->setChecked(false);
    f.memo->setLines({});
    for (THxSetting *setting : {position, checked, lines})
        Restore(setting);
    EXPECT_EQ(f.upDown->position(), 42);
    EXPECT_TRUE(f.checkBox->checked());
    EXPECT_EQ(f.memo->lines(), (QStringList{"x", "y z"}));
}

TEST_F(SettingRegistryTest, UnchangedValueIsRemovedWithItsEmptyKey)
{
    THxSetting *position = Bound("UpDown1.Position");
    THxSetting *checked = Bound("CheckBox1.Checked");
    f.upDown->setPosition(9);
    f.checkBox->setChecked(true);
    Save(position);
    Save(checked);
    Put("CheckBox1", "Other", hx::REG_SZ, Utf16z("kept"));
    Put("CheckBox1\\Child", "x", hx::REG_SZ, Utf16z("kept"));

    f.upDown->setPosition(0);
    f.checkBox->setChecked(false);
    Save(position);
    Save(checked);
    EXPECT_FALSE(registry.KeyExists(Base + "\\UpDown1")) << "nothing left in it";
    EXPECT_EQ(Stored("CheckBox1", "Checked").first, -1);
    EXPECT_EQ(Stored("CheckBox1", "Other").first, int(hx::REG_SZ)) << "other values stay";

    TRegistry editor;
    ASSERT_TRUE(editor.OpenKey(Base + "\\CheckBox1", false));
    editor.DeleteValue("Other");
    Save(checked);
    EXPECT_TRUE(registry.KeyExists(Base + "\\CheckBox1")) << "a key with sub-keys stays";
    EXPECT_TRUE(registry.KeyExists(Base)) << "only the setting's own key goes";

    THxSetting *never = Bound("Edit1.Text"); // nothing stored, nothing to remove
    Save(never);
    EXPECT_FALSE(registry.KeyExists(Base + "\\Edit1"));
}

TEST_F(SettingRegistryTest, RestoreIgnoresValuesItDidNotWrite)
{
    f.upDown->setPosition(17);
    const struct
    {
        quint32 Type;
        QByteArray Data;
    } stored[] = {
        {hx::REG_EXPAND_SZ, Utf16z("5")}, // edited into an expandable string
        {hx::REG_MULTI_SZ, Utf16z("5")},
        {hx::REG_DWORD, Hex("0100")}, // a number of the wrong size
        {hx::REG_BINARY, Hex("02000000"
                             "05000000")}, // an integer kind: not a binary layout
        {hx::REG_BINARY, Hex("01000000"
                             "01000000"
                             "35")},
        {hx::REG_BINARY, Hex("09000000")},   // no such kind
        {hx::REG_BINARY, Hex("0300000000")}, // a float cut short
        {hx::REG_BINARY, Hex("06000000"
                             "ff000000"
                             "41")}, // a text longer than the data
        {hx::REG_BINARY, Hex("")},
    };
    for (const auto &c : stored) {
        Put("UpDown1", "Position", c.Type, c.Data);
        THxSetting *setting = Bound("UpDown1.Position");
        Restore(setting);
        EXPECT_EQ(f.upDown->position(), 17) << c.Type << " " << c.Data.toHex().toStdString();
    }

    // A kind is told by the low byte alone.
    Put("UpDown1", "Position", hx::REG_BINARY,
        Hex("03010000"
            "0000000000000080ff3f"));
    THxSetting *ratio = Bound("UpDown1.Position");
    Restore(ratio);
    EXPECT_EQ(ratio->Value().VType, hxsvFloat);
    EXPECT_EQ(f.upDown->position(), 1);
}

TEST_F(SettingRegistryTest, ScrambledValueIsAlwaysBinary)
{
    THxSetting *secret = General("Password");
    secret->SetEncrypted(true);
    secret->SetAsString("hunter2");
    Save(secret);
    const auto stored = Stored("", "Password");
    EXPECT_EQ(stored.first, int(hx::REG_BINARY));
    EXPECT_EQ(stored.second.size(), secret->GetEncryptedSize());
    EXPECT_FALSE(stored.second.contains("hunter2"));

    THxSetting *back = General("Password");
    back->SetEncrypted(true);
    Restore(back);
    EXPECT_EQ(back->GetAsString(), "hunter2");

    // A plain string where a scrambled block belongs is ignored; a block that
    // fails its check leaves no value.
    Put("", "Password", hx::REG_SZ, Utf16z("hunter2"));
    THxSetting *plain = General("Password");
    plain->SetEncrypted(true);
    plain->SetAsInteger(5);
    Restore(plain);
    EXPECT_EQ(plain->GetAsInteger(), 5);
    QByteArray damaged = stored.second;
    damaged[5] = char(damaged.at(5) ^ 0x55); // inside the check word
    Put("", "Password", hx::REG_BINARY, damaged);
    Restore(plain);
    EXPECT_EQ(plain->Value().VType, hxsvNA);
}

TEST_F(SettingRegistryTest, RelatedToAnApplicationSettingIsSkipped)
{
    THxSetting *related = Bound("UpDown1.Position");
    related->SetRelAppSetting("Shared");
    f.upDown->setPosition(3);
    Save(related);
    EXPECT_FALSE(registry.KeyExists(Base));
    Put("UpDown1", "Position", hx::REG_DWORD, Hex("07000000"));
    Restore(related);
    EXPECT_EQ(f.upDown->position(), 3);
}

TEST_F(SettingRegistryTest, KeyThatCannotBeOpenedRaisesOnWrite)
{
    THxSetting *left = General("Left");
    left->SetAsInteger(1);
    ExpectRaises<hx::ERegistryException>(
        [&] { left->SaveToRegistry(registry, "Software\\\\Broken"); },
        "Failed to set data for 'Left'");
    EXPECT_FALSE(registry.HasCurrentKey());
}
