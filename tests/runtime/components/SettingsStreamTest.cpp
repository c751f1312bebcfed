/*
 * Fixes the byte layout of the settings container and the rules for reading it back. A container
 * is a header (signature, total length, position of the name table), then the records, then the
 * table that gives each record's name and position. The round trips save one form and restore into
 * another, so a restored value can only have come through the bytes. Settings are added or bound
 * before Loaded(), and Loaded() precedes every save or restore. Passing {} as the form's save
 * options keeps its position and size out of the expected bytes.
 */
#include "ComponentsTestSupport.h"
#include "ExpectRaises.h"
#include "LogCapture.h"

#include <gtest/gtest.h>
#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

using namespace HxSetting;
using namespace ComponentsTest;

namespace {

// The form of the demonstration program: one check box bound, nothing else.
struct CheckBoxForm : TestForm
{
    // Four strings in the list describe one setting; the second names the bound property. In the
    // stream the dot becomes an underscore, so CheckBox1.Checked is stored as CheckBox1_Checked.
    CheckBoxForm() : TestForm(hxslStream, {})
    {
        fstMain->setMRULength(0);
        fstMain->setSettings({"", "CheckBox1.Checked", "", "False"});
        fstMain->Loaded();
    }
};

// Writes Before first, so the container starts at that offset instead of 0. The result holds
// everything in the buffer, Before included, and a caller that wants the container alone has to
// cut it off.
QByteArray SaveToBytes(THxFormSettings *Settings, const QByteArray &Before = {})
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    buffer.write(Before);
    Settings->SaveToStream(&buffer);
    return buffer.data();
}

// The numbers in the comments are byte offsets. The header takes 16 bytes: 8 for the signature
// with its length, 4 for the total of 112 and 4 for the table position of 68. The first record
// takes 21 + 4 + 8 = 33 bytes, so the next starts at 49; that one takes 11 + 4 + 4 = 19 and ends
// at 68. The table adds 4 + 25 + 15 = 44, which gives 112. Other tests cut and patch this value at
// these offsets.
const QByteArray DemoValue = //
    Str("HX10") + Le32(112) + Le32(68) +
    /* 16 */ Str("CheckBox1_Checked") + Le32(1) + Str("True") +
    /* 49 */ Str("MRUList") + Le32(7) + Str("") +
    /* 68 */ Le32(2) + Str("CheckBox1_Checked") + Le32(16) + Str("MRUList") + Le32(49);

} // namespace

// The MRU list is written even when it is empty, so 54 bytes is the smallest container a save
// gives here: 16 of header, a record of 19 that ends at 35, and a table of 4 + 11 + 4 = 19.
TEST(SettingsStream, AComponentWithoutSettingsWritesTheMRUListRecordAlone)
{
    TestForm form(hxslStream, {});
    form.fstMain->Loaded();
    const QByteArray expected = Str("HX10") + Le32(54) + Le32(35) +  //
                                Str("MRUList") + Le32(7) + Le32(0) + //
                                Le32(1) + Str("MRUList") + Le32(16);
    ASSERT_EQ(expected.size(), 54);
    EXPECT_EQ(SaveToBytes(form.fstMain).toHex(' '), expected.toHex(' '));
}

TEST(SettingsStream, TheDemonstrationValueComesOutToTheByte)
{
    CheckBoxForm form;
    form.CheckBox1->setChecked(true);
    const QByteArray bytes = SaveToBytes(form.fstMain);
    ASSERT_EQ(DemoValue.size(), 112);
    // Comparing hex text instead of raw bytes makes a failure show readable values with their
    // place in the container.
    EXPECT_EQ(bytes.toHex(' '), DemoValue.toHex(' '));

    CheckBoxForm other;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    other.fstMain->RestoreFromStream(&buffer);
    EXPECT_TRUE(other.CheckBox1->isChecked());
    // Restoring must leave the position right behind the container, at its total length, so that
    // the caller can go on reading.
    EXPECT_EQ(buffer.pos(), 112);
}

TEST(SettingsStream, UnchangedBoundValuesWriteNoRecordAndKeepTheirValue)
{
    TestForm form(hxslStream, {});
    form.BindControls();
    form.fstMain->Loaded();
    const QByteArray bytes = SaveToBytes(form.fstMain);
    // The same 54 bytes as for a component without settings: none of the bound controls has
    // written a record.
    EXPECT_EQ(bytes.size(), 54);

    TestForm other(hxslStream, {});
    other.BindControls();
    other.fstMain->Loaded();
    // These values differ from a fresh form's, so the checks below would notice if a setting
    // without a record were reset to its default instead of being left alone.
    other.CheckBox1->setChecked(true);
    other.Lines1->setLines({"kept"});
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    other.fstMain->RestoreFromStream(&buffer);
    EXPECT_TRUE(other.CheckBox1->isChecked());
    EXPECT_EQ(other.Lines1->lines(), QStringList{"kept"});
}

TEST(SettingsStream, SeveralContainersStandOneAfterAnother)
{
    TestForm form(hxslStream, {});
    form.BindControls();
    form.fstMain->Loaded();
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    form.CheckBox1->setChecked(true);
    form.SpinBox1->setValue(7);
    // The comma inside an item and the empty item in the middle show that the lines are stored
    // without being merged, split or dropped.
    form.Lines1->setLines({"a, b", "", "c"});
    form.fstMain->SaveToStream(&buffer);
    const qint64 firstEnd = buffer.pos();
    form.SpinBox1->setValue(42);
    form.Edit1->setText("second");
    form.fstMain->SaveToStream(&buffer);
    buffer.write("trailing data");

    TestForm other(hxslStream, {});
    other.BindControls();
    other.fstMain->Loaded();
    buffer.seek(0);
    other.fstMain->RestoreFromStream(&buffer);
    // The first restore must stop at firstEnd although more data follows, because the second one
    // starts from wherever it left the stream. Edit1 was still empty at the first save, so its
    // text may appear only after the second.
    EXPECT_EQ(buffer.pos(), firstEnd);
    EXPECT_TRUE(other.CheckBox1->isChecked());
    EXPECT_EQ(other.SpinBox1->value(), 7);
    EXPECT_EQ(other.Edit1->text(), QString());
    EXPECT_EQ(other.Lines1->lines(), (QStringList{"a, b", "", "c"}));
    other.fstMain->RestoreFromStream(&buffer);
    EXPECT_EQ(other.SpinBox1->value(), 42);
    EXPECT_EQ(other.Edit1->text(), QString("second"));
    EXPECT_EQ(buffer.read(100), QByteArray("trailing data"));
}

TEST(SettingsStream, AContainerMovedToAnotherPositionCannotBeRead)
{
    CheckBoxForm form;
    form.CheckBox1->setChecked(true);
    // The container is written at offset 100 and then cut out, so it is read at 0. Were its
    // positions counted from its own start, it would equal DemoValue and restore; the refusal
    // shows that they depend on where in the stream it was written.
    const QByteArray bytes = SaveToBytes(form.fstMain, QByteArray(100, 'x')).mid(100);

    CheckBoxForm other;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadWrite);
    ExpectRaises<EHxFormSettingsException>([&] { other.fstMain->RestoreFromStream(&buffer); },
                                           "Unexpected stream contents");
    EXPECT_FALSE(other.CheckBox1->isChecked());
    EXPECT_EQ(buffer.data(), bytes); // the stream was not grown by a seek past its end
}

// Two messages mark two stages. If the signature does not match exactly in length, letters and
// case, no container is recognised here; once it matches, a bad length, position or count is
// reported as unexpected contents. Either way the check box must stay unchecked, so the structure
// has to be checked before a value is applied.
TEST(SettingsStream, DamagedContainersAreRefusedWithNothingApplied)
{
    const QString notHere = "Settings information not at current stream location";
    const QString unexpected = "Unexpected stream contents";
    QByteArray otherName = DemoValue;
    otherName.replace(16 + 4 + 16, 1, "X"); // the record's name, not the table's
    struct Case
    {
        const char *name;
        QByteArray bytes;
        QString message;
    };
    // The cuts follow the offsets of DemoValue: 12 ends before the table position, 100 falls
    // inside the second table entry, 93 to 97 is the position of the first entry, and 68 is where
    // the table's count stands, here claiming 1000 entries with none behind it.
    const Case cases[] = {
        {"empty stream", {}, notHere},
        {"signature length 5", Str("HX10x") + DemoValue.mid(8), notHere},
        {"one letter differs", Str("HX1O") + DemoValue.mid(8), notHere},
        {"letter case differs", Str("hx10") + DemoValue.mid(8), notHere},
        {"length beyond the stream", Le32(1000) + "HX10", notHere},
        {"cut in the header", DemoValue.left(12), unexpected},
        {"cut in the name table", DemoValue.left(100), unexpected},
        {"table past the end", Str("HX10") + Le32(112) + Le32(5000) + DemoValue.mid(16),
         unexpected},
        {"entry position past the end", DemoValue.left(93) + Le32(5000) + DemoValue.mid(97),
         unexpected},
        {"entries missing", DemoValue.left(68) + Le32(1000), unexpected},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CheckBoxForm form;
        QBuffer buffer;
        buffer.setData(c.bytes);
        // Opened for writing on purpose: a writable QBuffer grows when it is sought past its end,
        // and the comparison with c.bytes would show that.
        buffer.open(QIODevice::ReadWrite);
        ExpectRaises<EHxFormSettingsException>([&] { form.fstMain->RestoreFromStream(&buffer); },
                                               c.message);
        EXPECT_FALSE(form.CheckBox1->isChecked());
        EXPECT_EQ(buffer.data(), c.bytes);
    }

    // The record here is readable, but its last letter no longer agrees with the table entry that
    // leads to it. That counts as damage to the container and ends the restore with the other
    // exception type, EHxSettingException.
    CheckBoxForm form;
    QBuffer buffer;
    buffer.setData(otherName);
    buffer.open(QIODevice::ReadOnly);
    ExpectRaises<EHxSettingException>([&] { form.fstMain->RestoreFromStream(&buffer); },
                                      unexpected);
    EXPECT_FALSE(form.CheckBox1->isChecked());
}

// A record that cannot be read counts as nothing stored and the others still
// restore; the container says which record, once, and keeps the list for
// the application.
TEST(SettingsStream, AnUnreadableRecordIsReportedAndTheOthersRestore)
{
    TestForm form(hxslStream, {});
    form.BindControls();
    form.fstMain->Loaded();
    form.CheckBox1->setChecked(true);
    form.SpinBox1->setValue(7);
    form.Edit1->setText("text");
    const QByteArray intact = SaveToBytes(form.fstMain);
    const qsizetype check = intact.indexOf(Str("CheckBox1_Checked"));
    const qsizetype edit = intact.indexOf(Str("Edit1_Text"));
    ASSERT_EQ(check, 16);
    ASSERT_GT(edit, 0);
    // Steps over the name with its length (4 + 10 bytes) and the 4 bytes after it, to reach the
    // length in front of the stored text. The assertion below makes sure the damage will hit that
    // field.
    const qsizetype editText = edit + Str("Edit1_Text").size() + 4;
    ASSERT_EQ(intact.mid(editText, 8), Str("text"));

    const struct
    {
        const char *Damage;
        qsizetype At;
        const char *Record;
        const char *Setting;
    } Cases[] = {
        {"a name length of 0x7fffffff", check, "CheckBox1_Checked", "CheckBox1.Checked"},
        {"a text length of 0x7fffffff", editText, "Edit1_Text", "Edit1.Text"},
        {"a text length of -5", editText, "Edit1_Text", "Edit1.Text"},
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.Damage);
        QByteArray bytes = intact;
        // Only the 4 bytes of one length are overwritten, so all positions in the table stay right
        // and the other records can still be found.
        bytes.replace(Case.At, 4, Le32(QByteArray(Case.Damage).endsWith("-5") ? -5 : 0x7fffffff));
        TestForm other(hxslStream, {});
        other.BindControls();
        other.fstMain->Loaded();
        other.Edit1->setText("kept");
        LogCapture log("hx.settings");
        Restore(other.fstMain, bytes);
        // The damaged setting keeps what the form had, unchecked or "kept", while the rest take
        // the stored values; SpinBox1 gets its 7 in every case.
        const bool checkDamaged = Case.At == check;
        EXPECT_EQ(other.CheckBox1->isChecked(), !checkDamaged);
        EXPECT_EQ(other.SpinBox1->value(), 7);
        EXPECT_EQ(other.Edit1->text(), checkDamaged ? "text" : "kept");
        EXPECT_EQ(other.fstMain->UnreadableRecords(), QStringList{Case.Setting});
        ASSERT_EQ(log.Messages.size(), 1) << log.Messages.join('\n').toStdString();
        const QString &line = log.Messages.first();
        // The log names the record as stored, with an underscore, and gives the position where the
        // record starts, even when the damaged length lies further inside it. UnreadableRecords()
        // uses the setting's own name with the dot.
        EXPECT_TRUE(line.contains("Form1.fstMain") &&
                    line.contains(QStringLiteral("\"%1\" at position %2")
                                      .arg(Case.Record)
                                      .arg(Case.At == check ? check : edit)))
            << line.toStdString();
    }

    // An intact container, its empty MRU list included, reports nothing.
    TestForm other(hxslStream, {});
    other.BindControls();
    other.fstMain->Loaded();
    LogCapture log("hx.settings");
    Restore(other.fstMain, intact);
    EXPECT_TRUE(log.Messages.isEmpty()) << log.Messages.join('\n').toStdString();
    EXPECT_TRUE(other.fstMain->UnreadableRecords().isEmpty());
}

TEST(SettingsStream, AnEmptyNameTableRestoresNothing)
{
    TestForm form(hxslStream, THxFormSaveOpt(hxfsLeft | hxfsTop | hxfsWidth | hxfsHeight));
    form.BindControls();
    form.fstMain->Loaded();
    form.setGeometry(40, 50, 300, 200);
    form.CheckBox1->setChecked(true);
    // A header followed directly by a table with a count of 0: the table starts at 16 and the
    // container ends at 20. It is valid, so restoring succeeds, moves past it and leaves control
    // values and geometry alone.
    const QByteArray bytes = Str("HX10") + Le32(20) + Le32(16) + Le32(0);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    form.fstMain->RestoreFromStream(&buffer);
    EXPECT_EQ(buffer.pos(), 20);
    EXPECT_TRUE(form.CheckBox1->isChecked());
    EXPECT_EQ(form.geometry(), QRect(40, 50, 300, 200));
}

// A general setting with an empty name would make the name table unreadable:
// it is kept out of the settings stream, the others still round-trip.
TEST(SettingsStream, AGeneralSettingWithAnEmptyNameIsLeftOut)
{
    TestForm form(hxslStream, {});
    form.fstMain->AddSetting("");
    form.fstMain->AddSetting("Count");
    form.fstMain->Loaded();
    form.fstMain->GetSetting("")->SetAsInteger(5);
    form.fstMain->GetSetting("Count")->SetAsInteger(9);
    const QByteArray bytes = SaveToBytes(form.fstMain);

    TestForm other(hxslStream, {});
    other.fstMain->AddSetting("");
    other.fstMain->AddSetting("Count");
    other.fstMain->Loaded();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    other.fstMain->RestoreFromStream(&buffer);
    EXPECT_EQ(other.fstMain->GetSetting("Count")->GetAsInteger(), 9);
    // hxsvNA is the type of a setting that has received no value: the 5 given to the unnamed
    // setting never reached the stream, while "Count" came back as 9.
    EXPECT_EQ(other.fstMain->GetSetting("")->Value().VType, hxsvNA);
}

TEST(SettingsStream, ManySettingsRoundTrip)
{
    TestForm form(hxslStream, {});
    for (int i = 0; i < 2000; ++i)
        form.fstMain->AddSetting(QString("Value%1").arg(i));
    form.fstMain->Loaded();
    for (int i = 0; i < 2000; ++i)
        form.fstMain->Settings().at(i)->SetAsInteger(i * 3);
    const QByteArray bytes = SaveToBytes(form.fstMain);

    TestForm other(hxslStream, {});
    // Adding the names in reverse proves that records are matched by name and not by order. Index
    // 0 is Value1999 here and must receive 1999 * 3 = 5997.
    for (int i = 0; i < 2000; ++i)
        other.fstMain->AddSetting(QString("Value%1").arg(1999 - i)); // the other order
    other.fstMain->Loaded();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    other.fstMain->RestoreFromStream(&buffer);
    // ASSERT stops at the first mismatch, where EXPECT could report up to 2000 failures for a
    // single cause.
    for (int i = 0; i < 2000; ++i)
        ASSERT_EQ(other.fstMain->Settings().at(i)->GetAsInteger(), (1999 - i) * 3);
}

// Each unsuitable device, a null pointer included, must be refused before a byte is written, so
// both the buffer and the file are compared with their old contents afterwards.
TEST(SettingsStream, SavingNeedsAWritableSeekableStream)
{
    TestForm form(hxslStream, {});
    form.fstMain->Loaded();
    QByteArray bytes("unchanged");
    QBuffer readOnly(&bytes);
    readOnly.open(QIODevice::ReadOnly);
    QBuffer closed;
    // Appending writes land at the end whatever the position: the header could
    // not be filled in.
    QTemporaryDir dir;
    // Filled and closed first, then opened again for appending, so that there is old content to
    // compare with; the file is read back through a fresh read-only open.
    QFile appending(dir.filePath("settings.bin"));
    ASSERT_TRUE(appending.open(QIODevice::WriteOnly));
    appending.write("unchanged");
    appending.close();
    ASSERT_TRUE(appending.open(QIODevice::ReadWrite | QIODevice::Append));
    for (QIODevice *stream :
         {static_cast<QIODevice *>(&readOnly), static_cast<QIODevice *>(&closed),
          static_cast<QIODevice *>(&appending), static_cast<QIODevice *>(nullptr)})
        EXPECT_THROW(form.fstMain->SaveToStream(stream), EHxFormSettingsException);
    EXPECT_EQ(bytes, QByteArray("unchanged"));
    appending.close();
    ASSERT_TRUE(appending.open(QIODevice::ReadOnly));
    EXPECT_EQ(appending.readAll(), QByteArray("unchanged"));
}
