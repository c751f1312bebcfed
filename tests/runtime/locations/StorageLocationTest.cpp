#include "SettingsTestForm.h"
#include "StorageTestSupport.h"
#include "TestSettings.h"
#include "THxFormSettings.h"
#include "THxSetting.h"

#include <QtEndian>

using namespace StorageTest;
using HxSetting::THxSetting;

namespace {

class SettingStorageTest : public ::testing::Test
{
protected:
    SettingStorageTest()
    {
        EXPECT_EQ(hx::StgCreateDocfile(Dir.filePath("form.stg"), Create, Root), hx::S_OK);
    }

    THxSetting *Bound(StorageTestForm &F, const QString &Path)
    {
        return BoundSetting(&F.Form, Path);
    }
    THxSetting *General(StorageTestForm &F, const QString &Name)
    {
        return GeneralSetting(&F.Form, Name);
    }

    // The file as a restore opens it: written, closed and opened for reading.
    hx::IStoragePtr Reopened()
    {
        EXPECT_EQ(Root->Commit(hx::STGC_DEFAULT), hx::S_OK);
        Root.reset();
        hx::IStoragePtr Read;
        EXPECT_EQ(hx::StgOpenStorage(Dir.filePath("form.stg"),
                                     hx::STGM_READ | hx::STGM_SHARE_DENY_NONE, Read),
                  hx::S_OK);
        return Read;
    }

    QByteArray Stored(const QString &Path, const QString &Name)
    {
        return GetStream(Walk(Root, Path, false), Name);
    }

    QTemporaryDir Dir;
    hx::IStoragePtr Root;
    StorageTestForm Saving;
    StorageTestForm Restoring;
};

TEST_F(SettingStorageTest, StorageLocationOfBoundAndGeneralSettings)
{
    struct Case
    {
        QString Bound;
        QString Name;
        QString Path;
        QString Stream;
    };
    const Case Cases[] = {
        {"Memo1.Lines", "", "THxSettings\\Memo1", "Lines"},
        {"Memo1.Font.Style", "Ignored", "THxSettings\\Memo1\\Font", "Style"},
        {"Form1.Caption", "", "THxSettings\\Form1", "Caption"},
        {"", "MRUList", "THxSettings", "MRUList"},
        {"", "Two words!", "THxSettings", THxSetting::MakeIdent("Two words!")},
    };
    for (const Case &C : Cases) {
        THxSetting S;
        S.SetBoundProperty(C.Bound);
        S.SetName(C.Name);
        QString Path;
        QString Stream;
        S.GetStorageInfo(Path, Stream);
        EXPECT_EQ(Path, C.Path) << C.Bound.toStdString();
        EXPECT_EQ(Stream, C.Stream) << C.Bound.toStdString();
    }
}

// The demonstration form's settings, each in a stream of its own: kind, then payload.
TEST_F(SettingStorageTest, DemoSettingsStoreAsKindAndPayload)
{
    THxSetting *Lines = Bound(Saving, "Memo1.Lines");
    THxSetting *Checked = Bound(Saving, "CheckBox1.Checked");
    THxSetting *Position = Bound(Saving, "UpDown1.Position");
    THxSetting *MRU = General(Saving, "MRUList");
    Saving.Memo1->setLines({"a", "b c"});
    Saving.CheckBox1->setChecked(true);
    Saving.UpDown1->setPosition(5);
    for (THxSetting *S : {Lines, Checked, Position, MRU})
        S->SaveToStorage(Root);

    EXPECT_EQ(Stored("THxSettings\\Memo1", "Lines"),
              QByteArray::fromHex("07000000") + QByteArray::fromHex("07000000") + "a,\"b c\"");
    EXPECT_EQ(Stored("THxSettings\\CheckBox1", "Checked"),
              QByteArray::fromHex("01000000") + QByteArray::fromHex("04000000") + "True");
    EXPECT_EQ(Stored("THxSettings\\UpDown1", "Position"), QByteArray::fromHex("0200000005000000"));
    // A general setting is written even without a value: kind 0 alone.
    EXPECT_EQ(Stored("THxSettings", "MRUList"), QByteArray::fromHex("00000000"));

    for (const char *Path : {"Memo1.Lines", "CheckBox1.Checked", "UpDown1.Position"})
        Bound(Restoring, Path)->RestoreFromStorage(Root);
    EXPECT_EQ(Restoring.Memo1->lines(), QStringList({"a", "b c"}));
    EXPECT_TRUE(Restoring.CheckBox1->checked());
    EXPECT_EQ(Restoring.UpDown1->position(), 5);
}

TEST_F(SettingStorageTest, UnchangedBoundSettingWritesNothing)
{
    Bound(Saving, "UpDown1.Position")->SaveToStorage(Root);
    EXPECT_TRUE(Listing(Root).isEmpty());
    Restoring.UpDown1->setPosition(9);
    Bound(Restoring, "UpDown1.Position")->RestoreFromStorage(Root);
    EXPECT_EQ(Restoring.UpDown1->position(), 9);
}

// The stream is written over from its start, not shortened: the longer text of an
// earlier save stays behind, and the length in front keeps it out of the value.
TEST_F(SettingStorageTest, ShorterValueOverALongerStreamRestoresExactly)
{
    THxSetting *S = Bound(Saving, "Edit1.Text");
    Saving.Edit1->setText("a rather long text");
    S->SaveToStorage(Root);
    Saving.Edit1->setText("short");
    S->SaveToStorage(Root);
    EXPECT_EQ(Stored("THxSettings\\Edit1", "Text").size(), 4 + 4 + 18);
    Bound(Restoring, "Edit1.Text")->RestoreFromStorage(Root);
    EXPECT_EQ(Restoring.Edit1->text(), "short");
}

TEST_F(SettingStorageTest, EmptyTextRestoresAsNothing)
{
    THxSetting *S = Bound(Saving, "Edit1.Text");
    Saving.Edit1->setText(QString());
    S->SaveToStorage(Root);
    EXPECT_EQ(Stored("THxSettings\\Edit1", "Text"), QByteArray::fromHex("0100000000000000"));
    Restoring.Edit1->setText("kept");
    THxSetting *R = Bound(Restoring, "Edit1.Text");
    R->RestoreFromStorage(Root);
    EXPECT_EQ(R->Value().VType, HxSetting::hxsvNA);
    EXPECT_EQ(Restoring.Edit1->text(), "kept");
}

TEST_F(SettingStorageTest, ScrambledSettingStoresSizeAndBlockOnly)
{
    THxSetting *S = Bound(Saving, "Edit1.Text");
    S->SetEncrypted(true);
    Saving.Edit1->setText("secret");
    S->SaveToStorage(Root);
    const QByteArray Bytes = Stored("THxSettings\\Edit1", "Text");
    ASSERT_GE(Bytes.size(), 4);
    EXPECT_EQ(qFromLittleEndian<qint32>(Bytes.constData()), Bytes.size() - 4);
    EXPECT_FALSE(Bytes.contains("secret"));
    THxSetting *R = Bound(Restoring, "Edit1.Text");
    R->SetEncrypted(true);
    R->RestoreFromStorage(Root);
    EXPECT_EQ(Restoring.Edit1->text(), "secret");
}

TEST_F(SettingStorageTest, SettingsOfTheApplicationComponentAreSkipped)
{
    THxSetting *S = Bound(Saving, "UpDown1.Position");
    S->SetRelAppSetting("Shared");
    Saving.UpDown1->setPosition(3);
    S->SaveToStorage(Root);
    EXPECT_TRUE(Listing(Root).isEmpty());
}

// Names the file format cannot hold: the setting is neither saved nor restored.
TEST_F(SettingStorageTest, OverlongNamesAreNeitherSavedNorRestored)
{
    THxSetting *S = General(Saving, QString(40, u'N'));
    S->SetAsInteger(1);
    S->SaveToStorage(Root);
    EXPECT_EQ(Listing(Root), QStringList({"THxSettings/"}));
    THxSetting *R = General(Restoring, QString(40, u'N'));
    R->RestoreFromStorage(Root);
    EXPECT_EQ(R->Value().VType, HxSetting::hxsvNA);
}

// Stored bytes that do not make a value: nothing is stored, the property keeps its
// value, and a huge stored length is not taken for an allocation.
TEST_F(SettingStorageTest, DamagedStreamsRestoreNothing)
{
    const QByteArray Cases[] = {
        QByteArray::fromHex("01000000ffffff7f414243"), // text far longer than the stream
        QByteArray::fromHex("0100"),                   // kind cut short
        QByteArray::fromHex("02000000ff"),             // integer cut short
        QByteArray::fromHex("09000000"),               // no such kind
    };
    hx::IStoragePtr Edit = Walk(Root, "THxSettings\\Edit1", true);
    for (const QByteArray &Bytes : Cases) {
        PutStream(Edit, "Text", Bytes);
        Restoring.Edit1->setText("kept");
        THxSetting *R = Bound(Restoring, "Edit1.Text");
        R->RestoreFromStorage(Root);
        EXPECT_EQ(R->Value().VType, HxSetting::hxsvNA) << Bytes.toHex().toStdString();
        EXPECT_EQ(Restoring.Edit1->text(), "kept");
    }
    PutStream(Edit, "Text", QByteArray::fromHex("01000000ffffff7f"));
    THxSetting *R = Bound(Restoring, "Edit1.Text");
    R->SetEncrypted(true);
    R->RestoreFromStorage(Root);
    EXPECT_EQ(Restoring.Edit1->text(), "kept");
}

// A file opened for reading hands a setting its stream's bytes in place: every
// kind, a scrambled text and damaged bytes come back as from a stream.
TEST_F(SettingStorageTest, FileOpenedForReadingRestoresAsAStreamDoes)
{
    THxSetting *Lines = Bound(Saving, "Memo1.Lines");
    THxSetting *Checked = Bound(Saving, "CheckBox1.Checked");
    THxSetting *Position = Bound(Saving, "UpDown1.Position");
    THxSetting *Secret = Bound(Saving, "Edit1.Text");
    Secret->SetEncrypted(true);
    Saving.Memo1->setLines({"a", "b c"});
    Saving.CheckBox1->setChecked(true);
    Saving.UpDown1->setPosition(5);
    Saving.Edit1->setText(QString(100, u'x')); // more than a mini sector: not in place
    for (THxSetting *S : {Lines, Checked, Position, Secret})
        S->SaveToStorage(Root);
    PutStream(Walk(Root, "THxSettings", true), "Broken",
              QByteArray::fromHex("01000000ffffff7f414243"));
    const hx::IStoragePtr Read = Reopened();

    for (const char *Path : {"Memo1.Lines", "CheckBox1.Checked", "UpDown1.Position"})
        Bound(Restoring, Path)->RestoreFromStorage(Read);
    THxSetting *R = Bound(Restoring, "Edit1.Text");
    R->SetEncrypted(true);
    R->RestoreFromStorage(Read);
    EXPECT_EQ(Restoring.Memo1->lines(), QStringList({"a", "b c"}));
    EXPECT_TRUE(Restoring.CheckBox1->checked());
    EXPECT_EQ(Restoring.UpDown1->position(), 5);
    EXPECT_EQ(Restoring.Edit1->text(), QString(100, u'x'));

    THxSetting *Damaged = General(Restoring, "Broken");
    Damaged->SetAsInteger(7);
    Damaged->RestoreFromStorage(Read);
    EXPECT_EQ(Damaged->Value().VType, HxSetting::hxsvNA);
}

// A form's save makes each component's storage as it comes; where the
// storages of two settings meet in the file (paths that differ only in letter
// case, a name that sorts before the one made last, a storage the file holds
// already), each setting still finds the one storage, and a restore reads
// every value back.
TEST_F(SettingStorageTest, FormSaveFindsStoragesWhoseNamesMeet)
{
    const struct
    {
        QString First;  // the component of the first setting, its Text
        QString Second; // the component of the second, its Position
        bool Held;      // the file holds THxSettings\Edit1 with a longer Text
        QStringList Listed;
    } Cases[] = {
        {"Edit1", "EDIT1", false, {"Edit1/", "Edit1/Position", "Edit1/Text"}},
        {"Memo1", "Edit1", false, {"Edit1/", "Edit1/Position", "Memo1/", "Memo1/Text"}},
        {"Edit1", "Memo1", true, {"Edit1/", "Edit1/Text", "Memo1/", "Memo1/Position"}},
    };
    // Component names are found whatever their letter case: one control
    // serves both settings where the names differ only in case.
    const auto makeForm = [](QWidget &Form, const QString &First, const QString &Second) {
        new StorageTestControl(First, &Form);
        if (First.compare(Second, Qt::CaseInsensitive) != 0)
            new StorageTestControl(Second, &Form);
        auto *Settings = new HxSetting::THxFormSettings(&Form);
        Settings->setFormSaveOpt({});
        Settings->setSettings({QString(), First + ".Text", QString(), "False", QString(),
                               Second + ".Position", QString(), "False"});
        Settings->Loaded();
        return Settings;
    };
    const auto control = [](QWidget &Form, const QString &Name) {
        for (auto *Child : Form.findChildren<StorageTestControl *>()) {
            if (Child->objectName().compare(Name, Qt::CaseInsensitive) == 0)
                return Child;
        }
        return static_cast<StorageTestControl *>(nullptr);
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE((Case.First + " " + Case.Second).toStdString());
        Root.reset();
        EXPECT_EQ(hx::StgCreateDocfile(Dir.filePath("form.stg"), Create, Root), hx::S_OK);
        if (Case.Held)
            PutStream(Walk(Root, "THxSettings\\Edit1", true), "Text", QByteArray(40, 'x'));
        QWidget Form;
        HxSetting::THxFormSettings *Settings = makeForm(Form, Case.First, Case.Second);
        control(Form, Case.First)->setText("saved");
        control(Form, Case.Second)->setPosition(5);
        Settings->SaveToStorage(Root);
        QStringList Listed;
        for (const QString &Line : Listing(Walk(Root, "THxSettings", false)))
            Listed << Line.section(u'=', 0, 0);
        Listed.removeAll("MRUList");
        EXPECT_EQ(Listed, Case.Listed);

        QWidget Other;
        makeForm(Other, Case.First, Case.Second)->RestoreFromStorage(Reopened());
        EXPECT_EQ(control(Other, Case.First)->text(), "saved");
        EXPECT_EQ(control(Other, Case.Second)->position(), 5);
    }
}

} // namespace
