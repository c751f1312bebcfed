#include "ExpectRaises.h"
#include "TestForm.h"
#include "TestSettings.h"
#include "THxNameTable.h"
#include "THxSetting.h"

#include <gtest/gtest.h>
#include <QBuffer>

using namespace HxSetting;

namespace {

class Records : public testing::Test
{
protected:
    Records() { stream.open(QIODevice::ReadWrite); }

    THxSetting *Bound(const QString &path) { return BoundSetting(&f.form, path); }
    THxSetting *General(const QString &name) { return GeneralSetting(&f.form, name); }
    QByteArray hex() const { return bytes.toHex(' '); }

    TestForm f;
    QByteArray bytes;
    QBuffer stream{&bytes};
    THxNameTable names;
};

} // namespace

TEST_F(Records, GeneralIntegerRecordIsByteExact)
{
    stream.write("HEAD", 4);
    THxSetting *s = General(QStringLiteral("N"));
    s->SetAsInteger(-2);
    s->SaveToStream(&stream, names);
    EXPECT_EQ(hex(), "48 45 41 44 01 00 00 00 4e 02 00 00 00 fe ff ff ff");
    ASSERT_EQ(names.Count(), 1);
    EXPECT_EQ(names.Name(0), "N");
    EXPECT_EQ(names.Position(0), 4);

    THxSetting *reader = General(QStringLiteral("N"));
    reader->RestoreFromStream(&stream, names);
    EXPECT_EQ(reader->GetAsInteger(), -2);
}

TEST_F(Records, GeneralSettingWithoutValueIsStillWritten)
{
    General(QStringLiteral("MRUList"))->SaveToStream(&stream, names);
    EXPECT_EQ(hex(), "07 00 00 00 4d 52 55 4c 69 73 74 00 00 00 00");
}

TEST_F(Records, UnchangedBoundSettingWritesNothing)
{
    THxSetting *s = Bound(QStringLiteral("UpDown1.Position"));
    s->SaveToStream(&stream, names);
    EXPECT_TRUE(bytes.isEmpty());
    EXPECT_EQ(names.Count(), 0);
    s->RestoreFromStream(&stream, names);
    EXPECT_EQ(f.upDown->position(), 0);
}

TEST_F(Records, DemoSettingsStoreAsTheirKinds)
{
    THxSetting *check = Bound(QStringLiteral("CheckBox1.Checked"));
    THxSetting *pos = Bound(QStringLiteral("UpDown1.Position"));
    THxSetting *lines = Bound(QStringLiteral("Memo1.Lines"));
    f.checkBox->setChecked(true);
    f.upDown->setPosition(7);
    f.memo->setLines({QStringLiteral("one two"), QStringLiteral("three")});
    for (THxSetting *s : {check, pos, lines})
        s->SaveToStream(&stream, names);
    ASSERT_EQ(names.Count(), 3);
    const QByteArray record0 = bytes.mid(names.Position(0), names.Position(1));
    EXPECT_EQ(record0.toHex(' '), "11 00 00 00 43 68 65 63 6b 42 6f 78 31 5f 43 68 65 63 6b 65 64 "
                                  "01 00 00 00 04 00 00 00 54 72 75 65");
    EXPECT_EQ(bytes.mid(names.Position(1) + 4 + 16, 4).toHex(' '), "02 00 00 00");
    EXPECT_EQ(bytes.mid(names.Position(2) + 4 + 11, 4).toHex(' '), "07 00 00 00");

    TestForm other;
    for (const char *path : {"Memo1.Lines", "CheckBox1.Checked", "UpDown1.Position"}) {
        THxSetting s(&other.form);
        s.SetBoundProperty(QString::fromLatin1(path));
        s.RestoreFromStream(&stream, names);
    }
    EXPECT_TRUE(other.checkBox->checked());
    EXPECT_EQ(other.upDown->position(), 7);
    EXPECT_EQ(other.memo->lines(), (QStringList{"one two", "three"}));
}

TEST_F(Records, EmptyTextRestoresAsNoValueAndKeepsTheProperty)
{
    THxSetting *s = Bound(QStringLiteral("UpDown1.Text"));
    f.upDown->setText(QStringLiteral("before"));
    s->GatherInitVal();
    f.upDown->setText(QString());
    s->SaveToStream(&stream, names);
    EXPECT_EQ(bytes.right(8).toHex(' '), "01 00 00 00 00 00 00 00");
    f.upDown->setText(QStringLiteral("kept"));
    s->RestoreFromStream(&stream, names);
    EXPECT_EQ(s->Value().VType, hxsvNA);
    EXPECT_EQ(f.upDown->text(), "kept");
}

TEST_F(Records, NamesDifferingInCaseMeetUnexpectedContents)
{
    General(QStringLiteral("value"))->SaveToStream(&stream, names);
    THxSetting *second = General(QStringLiteral("Value"));
    second->SetAsInteger(3);
    ExpectRaises<EHxSettingException>([&] { second->RestoreFromStream(&stream, names); },
                                      "Unexpected stream contents");
    EXPECT_EQ(second->GetAsInteger(), 3);
}

TEST_F(Records, ScrambledRecordHidesItsKind)
{
    THxSetting *s = General(QStringLiteral("Secret"));
    s->SetEncrypted(true);
    s->SetAsString(QStringLiteral("pass"));
    s->SaveToStream(&stream, names);
    // name, block size 22, then the block
    EXPECT_EQ(bytes.mid(10, 4).toHex(' '), "16 00 00 00");
    EXPECT_EQ(bytes.size(), 10 + 4 + 22);
    EXPECT_FALSE(bytes.contains("pass"));

    THxSetting *reader = General(QStringLiteral("Secret"));
    reader->SetEncrypted(true);
    reader->RestoreFromStream(&stream, names);
    EXPECT_EQ(reader->GetAsString(), "pass");
}

TEST_F(Records, OnlyTheLowByteOfTheKindCounts)
{
    bytes = QByteArray::fromHex("01000000"
                                "4e"
                                "02010000"
                                "2a000000");
    names.Add(QStringLiteral("n"), 0);
    THxSetting *s = General(QStringLiteral("N"));
    s->RestoreFromStream(&stream, names);
    EXPECT_EQ(s->Value().VType, hxsvInteger);
    EXPECT_EQ(s->GetAsInteger(), 42);
}

TEST_F(Records, DamagedRecordsGiveNoValue)
{
    const struct
    {
        QByteArray stored;
        qint32 position;
        bool encrypted;
        THxSmallVariantType expected;
    } cases[] = {
        {QByteArray::fromHex("010000004e020000002a00"), 0, false, hxsvNA},   // payload cut
        {QByteArray::fromHex("010000004e09000000"), 0, false, hxsvNA},       // unknown kind
        {QByteArray::fromHex("010000004e0200"), 0, false, hxsvInteger},      // kind cut: unchanged
        {QByteArray::fromHex("010000004e"), 999, false, hxsvInteger},        // beyond the end
        {QByteArray::fromHex("010000004e"), -5, false, hxsvInteger},         // negative
        {QByteArray::fromHex("010000004effffff7f00"), 0, true, hxsvInteger}, // huge block size
        {QByteArray::fromHex("010000004e00000000"), 0, true, hxsvNA},        // block size 0
        {QByteArray::fromHex("010000004e0e000000ffff"), 0, true, hxsvInteger}, // block cut
    };
    for (const auto &c : cases) {
        bytes = c.stored;
        names.Clear();
        names.Add(QStringLiteral("N"), c.position);
        THxSetting *s = General(QStringLiteral("N"));
        s->SetEncrypted(c.encrypted);
        s->SetAsInteger(11);
        s->RestoreFromStream(&stream, names);
        EXPECT_EQ(s->Value().VType, c.expected) << c.stored.toHex().constData();
        EXPECT_LE(bytes.size(), c.stored.size()) << "the stream was not extended";
    }
}

TEST_F(Records, MissingNamesAndApplicationSettingsAreSkipped)
{
    THxSetting *s = General(QStringLiteral("Shared"));
    s->SetRelAppSetting(QStringLiteral("AppShared"));
    s->SetAsInteger(1);
    s->SaveToStream(&stream, names);
    EXPECT_TRUE(bytes.isEmpty());
    names.Add(QStringLiteral("Shared"), 0);
    s->RestoreFromStream(&stream, names);
    EXPECT_EQ(s->GetAsInteger(), 1);

    THxSetting *absent = General(QStringLiteral("Absent"));
    absent->SetAsInteger(2);
    absent->RestoreFromStream(&stream, names);
    EXPECT_EQ(absent->GetAsInteger(), 2);
}
