/*
 * Exercises the places where a THxFormSettings can keep its settings: the user's handlers, the
 * registry, a compound file and a stream. Most forms here get the stream location, which moves
 * nothing by itself, and the tests then call the SaveTo and RestoreFrom methods directly; forms
 * with the registry location load in Loaded() or at show(). The registry is shared by the whole
 * process and outlives a form, so tests use company or form names of their own, and the one that
 * damages the hive file writes the old content back.
 */
#include "ComponentsTestSupport.h"
#include "hx/Registry.h"
#include "hx/Storage.h"

#include <gtest/gtest.h>
#include <memory>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSpinBox>
#include <QTemporaryDir>

using namespace HxSetting;
using namespace ComponentsTest;

namespace {

QByteArray ReadFile(const QString &Path)
{
    QFile file(Path);
    // A file that cannot be opened reads as an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(UserLocation, HandlersSeeEverySettingThenTheFormStateInOrder)
{
    TestForm form(hxslStream, AllOptions);
    form.BindControls();
    form.fstMain->AddSetting("Extra");
    form.fstMain->Loaded();
    QList<QObject *> senders;
    // UserEventLog records names, so a handler of the test's own notes who sent each event.
    QObject::connect(form.fstMain, &THxSettings::OnUserSave, form.fstMain,
                     [&senders](QObject *sender, THxSetting *) { senders.append(sender); });
    UserEventLog log;
    log.Attach(form.fstMain);
    form.fstMain->SaveToUser();
    form.fstMain->RestoreFromUser();
    // Bound controls come first in the order they were bound, then the added setting, then the
    // form state. Saving and restoring must walk the same order.
    const QStringList expected = {"CheckBox1.Checked",
                                  "SpinBox1.Value",
                                  "Edit1.Text",
                                  "Lines1.Lines",
                                  "Extra",
                                  "Left",
                                  "Top",
                                  "Width",
                                  "Height",
                                  "MainForm",
                                  "State",
                                  "MRUList"};
    EXPECT_EQ(log.Saved, expected);
    EXPECT_EQ(log.Restored, expected);
    // value(0) gives null for an empty list, so a missing event fails the check instead of
    // stopping the program.
    EXPECT_EQ(senders.value(0), form.fstMain);
}

TEST(UserLocation, ARestoreHandlerSetsValuesAndTheFormState)
{
    TestForm form(hxslStream, AllOptions);
    form.BindControls();
    form.fstMain->Loaded();
    QObject::connect(form.fstMain, &THxSettings::OnUserRestore, form.fstMain,
                     [](QObject *, THxSetting *setting) {
                         // Form state is recognized by name, a bound setting by its property path.
                         // Settings the handler does not touch leave the form as it is.
                         if (setting->GetName() == "Left")
                             setting->SetAsInteger(15);
                         else if (setting->GetName() == "Width")
                             setting->SetAsInteger(280);
                         else if (setting->GetName() == "MRUList")
                             setting->SetAsStrings({"/tmp/a.txt", "/tmp/b.txt"});
                         else if (setting->GetBoundProperty() == "SpinBox1.Value")
                             setting->SetAsInteger(64);
                     });
    form.move(50, 60);
    form.fstMain->RestoreFromUser();
    // Only Left was set, so the form goes from (50, 60) to (15, 60).
    EXPECT_EQ(form.pos(), QPoint(15, 60));
    EXPECT_EQ(form.width(), 280);
    EXPECT_EQ(form.SpinBox1->value(), 64);
    EXPECT_EQ(form.fstMain->MRUList(), (QStringList{"/tmp/a.txt", "/tmp/b.txt"}));
}

// Without a handler nothing happens, not even the capture that trims the MRU list.
TEST(UserLocation, WithoutAHandlerNothingIsCaptured)
{
    TestForm form(hxslStream, {});
    form.fstMain->Loaded();
    QObject::connect(form.fstMain, &THxSettings::OnUserRestore, form.fstMain,
                     [](QObject *, THxSetting *setting) {
                         if (setting->GetName() == "MRUList")
                             setting->SetAsStrings({"a", "b", "c", "d", "e", "f"});
                     });
    // A restore takes all six entries without trimming them, which makes a later capture visible.
    form.fstMain->RestoreFromUser();
    ASSERT_EQ(form.fstMain->MRUList().size(), 6);
    // No OnUserSave handler is connected yet, so the list must stay at six. Once the log is
    // attached, the same call captures the state and cuts the list to its first four entries.
    form.fstMain->SaveToUser();
    EXPECT_EQ(form.fstMain->MRUList().size(), 6);
    UserEventLog log;
    log.Attach(form.fstMain);
    form.fstMain->SaveToUser();
    EXPECT_EQ(form.fstMain->MRUList(), (QStringList{"a", "b", "c", "d"})); // MRULength 4
}

TEST(RegistryLocation, AFormNeverSavedKeepsItsState)
{
    TestForm form(hxslStream, AllOptions, "NeverSavedForm");
    // A company name of its own, so that no key saved by another test is found and the restore has
    // nothing to read.
    form.fstMain->setCompanyName("HxTestNever");
    form.fstMain->Loaded();
    form.setGeometry(31, 41, 259, 265);
    form.fstMain->RestoreFromRegistry();
    EXPECT_EQ(form.geometry(), QRect(31, 41, 259, 265));
    EXPECT_FALSE(form.isMaximized());
}

TEST(RegistryLocation, SaveAndRestoreUnderTheFormsKey)
{
    const QString key = "Software\\HxTestRegistry\\RegistryForm";
    {
        hx::TRegistry registry(hx::HKEY_CURRENT_USER);
        // A key left by an earlier run would make the KeyExists check below pass without any save.
        registry.DeleteKey(key);
    }
    TestForm form(hxslStream, AllOptions, "RegistryForm");
    form.fstMain->setCompanyName("HxTestRegistry");
    form.BindControls();
    form.fstMain->AddSetting("Counter");
    form.fstMain->Loaded();
    form.fstMain->GetSetting("Counter")->SetAsInteger(3);
    form.SpinBox1->setValue(12);
    form.setGeometry(22, 33, 244, 155);
    form.fstMain->SaveToRegistry();
    {
        hx::TRegistry registry(hx::HKEY_CURRENT_USER);
        EXPECT_TRUE(registry.KeyExists(key));
    }

    // The same company and form name lead to the same key, and the same bindings and "Counter" are
    // set up before the restore. The new form starts with none of the saved values, so 12, 3 and
    // the geometry must come from the registry.
    TestForm other(hxslStream, AllOptions, "RegistryForm");
    other.fstMain->setCompanyName("HxTestRegistry");
    other.BindControls();
    other.fstMain->AddSetting("Counter");
    other.fstMain->Loaded();
    other.fstMain->RestoreFromRegistry();
    EXPECT_EQ(other.SpinBox1->value(), 12);
    EXPECT_EQ(other.fstMain->GetSetting("Counter")->GetAsInteger(), 3);
    EXPECT_EQ(other.geometry(), QRect(22, 33, 244, 155));
}

// The load finds its widgets through a lookup of its own: what it found must
// not outlive it, so that a widget renamed after the load gives way to the one
// that now has its name.
TEST(RegistryLocation, AWidgetRenamedAfterTheLoadGivesWayToTheOneNowNamed)
{
    const QString company = "HxTestRenamedAfterLoad";
    const QString form = "RenamedForm";
    {
        hx::TRegistry registry(hx::HKEY_CURRENT_USER);
        registry.DeleteKey("Software\\" + company);
    }
    // Builds the three forms of this test alike, so that they share one key and differ only in
    // location. The caller owns the form and decides when it goes.
    const auto makeForm = [&](THxSaveLocationType Location) {
        auto made = std::make_unique<TestForm>(Location, THxFormSaveOpt{}, form);
        made->fstMain->setCompanyName(company);
        made->BindControls();
        return made;
    };
    {
        // The stream location keeps Loaded() from reading the key; the explicit save then stores
        // 12 for the next form to load.
        const auto first = makeForm(hxslStream);
        first->fstMain->Loaded();
        first->SpinBox1->setValue(12);
        first->fstMain->SaveToRegistry();
    }

    const auto loaded = makeForm(hxslRegistry);
    // With the registry location Loaded() itself reads the key. The 12 checked next proves that
    // the load did find the spin box, the condition for a stale pointer to exist.
    loaded->fstMain->Loaded();
    ASSERT_EQ(loaded->SpinBox1->value(), 12);
    loaded->SpinBox1->setObjectName("Renamed");
    // A child of the same form takes over the name. The save must look up "SpinBox1" afresh and
    // store 34; a pointer kept from the load would store the renamed widget's 12.
    auto *successor = new QSpinBox(loaded.get());
    successor->setObjectName("SpinBox1");
    successor->setValue(34);
    loaded->fstMain->SaveToRegistry();

    const auto reader = makeForm(hxslRegistry);
    reader->fstMain->Loaded();
    EXPECT_EQ(reader->SpinBox1->value(), 34);
    EXPECT_EQ(loaded->SpinBox1->value(), 12) << "the renamed widget is left alone";
}

TEST(StorageLocation, SaveAndRestoreThroughACompoundFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("settings.stg");
    TestForm form(hxslStream, AllOptions);
    form.BindControls();
    form.fstMain->Loaded();
    form.CheckBox1->setChecked(true);
    form.Lines1->setLines({"x", "y z"});
    form.setGeometry(12, 13, 214, 215);
    {
        // The storage lives only in this block: its release ends the exclusive access, so the file
        // can be read and opened again below.
        hx::IStoragePtr storage;
        ASSERT_TRUE(hx::SUCCEEDED(hx::StgCreateDocfile(
            file, hx::STGM_CREATE | hx::STGM_READWRITE | hx::STGM_SHARE_EXCLUSIVE, storage)));
        form.fstMain->SaveToStorage(storage);
    }
    // Kept to compare with the file after every restore.
    const QByteArray saved = ReadFile(file);
    // A restore reads alike from a file opened for writing and from one opened
    // only for reading; opened without a lock, it lets a writer in meanwhile.
    const struct
    {
        quint32 mode;
        bool lets_writer_in;
    } opens[] = {{hx::STGM_READWRITE | hx::STGM_SHARE_EXCLUSIVE, false},
                 {hx::STGM_READ | hx::STGM_SHARE_DENY_WRITE, false},
                 {hx::STGM_READ | hx::STGM_SHARE_DENY_NONE, true}};
    for (const auto &open : opens) {
        TestForm other(hxslStream, AllOptions);
        other.BindControls();
        other.fstMain->Loaded();
        {
            hx::IStoragePtr storage;
            ASSERT_TRUE(hx::SUCCEEDED(hx::StgOpenStorage(file, open.mode, storage))) << open.mode;
            // A second open for writing shows what the first one permits: it fails under the
            // exclusive and the deny-write modes and succeeds under deny-none.
            hx::IStoragePtr writer;
            EXPECT_EQ(hx::SUCCEEDED(hx::StgOpenStorage(
                          file, hx::STGM_READWRITE | hx::STGM_SHARE_EXCLUSIVE, writer)),
                      open.lets_writer_in)
                << open.mode;
            // The writer is let go before the restore, which then works through the first storage
            // alone.
            writer.reset();
            other.fstMain->RestoreFromStorage(storage);
        }
        EXPECT_TRUE(other.CheckBox1->isChecked()) << open.mode;
        EXPECT_EQ(other.Lines1->lines(), (QStringList{"x", "y z"})) << open.mode;
        EXPECT_EQ(other.geometry(), QRect(12, 13, 214, 215)) << open.mode;
        // Compared after the storage is released, so that anything written as late as its closing
        // would show too.
        EXPECT_EQ(ReadFile(file), saved) << "a restore does not write";
    }
}

TEST(StreamLocation, AnMRUPathGoesToTheMainFormsList)
{
    TestForm form(hxslStream, {});
    // The path given to a save goes to the main form's list, so this form has to be the main form.
    THxFormSettings::SetApplicationMainForm(&form);
    form.fstMain->Loaded();
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    form.fstMain->SaveToStream(&buffer, "/data/report.txt");
    // Without a path the list stays as it is: one entry after two saves.
    form.fstMain->SaveToStream(&buffer);
    EXPECT_EQ(form.fstMain->MRUList(), QStringList{"/data/report.txt"});
    THxFormSettings::SetApplicationMainForm(nullptr);
}

// A hive file that cannot be read is never overwritten: the automatic save
// reports the error and counts as not done.
TEST(RegistryLocation, AnUnreadableHiveIsReportedAndKept)
{
    const QString fileName = hx::TRegistry::HiveFileName(hx::HKEY_CURRENT_USER);
    QFile file(fileName);
    // Empty when there was no hive file; an empty file is then what the end of the test writes.
    const QByteArray original = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    file.close();
    const QByteArray damaged = "this is no registry file\n";
    // Creates the folder if need be and replaces the whole file. ASSERT_TRUE needs a function that
    // returns nothing, and on failure it leaves only this lambda. The file is closed on return,
    // before the hives are reloaded.
    const auto writeHive = [&fileName](const QByteArray &Bytes) {
        QDir().mkpath(QFileInfo(fileName).path());
        QFile out(fileName);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(Bytes);
    };
    writeHive(damaged);
    // Reloading comes after the write, so that the registry meets the damaged file and not what it
    // had read before.
    hx::TRegistry::ReloadHives();
    {
        ErrorLog errors;
        TestForm form(hxslRegistry, {}, "DamagedHiveForm");
        form.show();
        form.close();
        EXPECT_FALSE(form.fstMain->ShutdownDone());
        ASSERT_FALSE(errors.Messages.isEmpty());
        EXPECT_TRUE(errors.Messages.last().startsWith("Registry file"))
            << errors.Messages.last().toStdString();
        // With the stream location the form's destruction does not try the failed save again.
        form.fstMain->AssignSaveLocation(hxslStream);
    }
    QFile check(fileName);
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    // Byte for byte the same: neither showing nor closing the form has written to the file.
    EXPECT_EQ(check.readAll(), damaged);
    check.close();
    // File first, reload second, as above; otherwise later tests in this process would still work
    // with the damaged hive.
    writeHive(original);
    hx::TRegistry::ReloadHives();
}
