// Forms as applications run them: a dialog with member widgets through
// exec(), a path that leads nowhere, a widget made after the form loaded, and
// a compound file saved over and read back read-only.

#include "ComponentsTestSupport.h"
#include "hx/Registry.h"
#include "hx/Storage.h"
#include "LogCapture.h"

#include <functional>
#include <gtest/gtest.h>
#include <QDialog>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

using namespace HxSetting;
using namespace ComponentsTest;

namespace {

// The everyday dialog: its controls are members, destroyed before the
// dialog's destroyed() is emitted.
class MemberDialog : public QDialog
{
public:
    MemberDialog()
    {
        setObjectName("MemberDialog");
        Edit1.setObjectName("Edit1");
        SpinBox1.setObjectName("SpinBox1");
        SpinBox1.setRange(0, 100);
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(&Edit1);
        layout->addWidget(&SpinBox1);
        // The component is a heap child, while the two controls are members. On deletion the
        // members are destroyed first and the children only afterwards, in the base class
        // destructor, so the component outlives the controls it is bound to.
        fstMain = new THxFormSettings(this);
        fstMain->setObjectName("fstMain");
        fstMain->setCompanyName("HxTestDialogs");
        fstMain->setSaveLocation(hxslRegistry);
        // These paths spell the properties in lower case, whereas TestForm uses Text and Value;
        // both spellings have to bind.
        fstMain->setSettings({"", "Edit1.text", "", "False", //
                              "", "SpinBox1.value", "", "False"});
    }
    // Each member is constructed with the dialog as parent and leaves its child list when
    // destroyed, so it is not deleted a second time.
    QLineEdit Edit1{this};
    QSpinBox SpinBox1{this};
    THxFormSettings *fstMain;
};

// One run of the dialog: User acts once it is up; then it is deleted.
void RunDialog(const std::function<void(MemberDialog &)> &User)
{
    auto *dialog = new MemberDialog;
    // Queued before exec() and run by its event loop, when the dialog is already up. Capturing
    // User by reference is sound because exec() returns before this function does.
    QTimer::singleShot(0, dialog, [dialog, &User] { User(*dialog); });
    dialog->exec();
    delete dialog;
}

// What the dialog shows when it comes up next.
std::pair<QString, int> Shown()
{
    std::pair<QString, int> shown;
    RunDialog([&shown](MemberDialog &Dialog) {
        // Read before reject(), while the member widgets still exist. The reject() counts as an
        // ordinary finish and saves the same values again.
        shown = {Dialog.Edit1.text(), Dialog.SpinBox1.value()};
        Dialog.reject();
    });
    return shown;
}

// The tests that use MemberDialog share one registry key, so each begins by removing what another
// may have stored.
void ClearKey(const QString &Key)
{
    hx::TRegistry registry(hx::HKEY_CURRENT_USER);
    registry.DeleteKey(Key);
}

enum class Finish { Accept, Reject, Done };

} // namespace

class DialogFinish : public ::testing::TestWithParam<Finish>
{
};

TEST_P(DialogFinish, SavesTheMemberWidgetsAtThatMoment)
{
    ClearKey("Software\\HxTestDialogs\\MemberDialog");
    // GetParam() is static, so the lambda can call it without capturing the test.
    RunDialog([](MemberDialog &Dialog) {
        Dialog.Edit1.setText("typed");
        Dialog.SpinBox1.setValue(42);
        switch (GetParam()) {
        case Finish::Accept:
            Dialog.accept();
            break;
        // Cancelling keeps the settings too: the typed text is expected back just as after
        // accept().
        case Finish::Reject:
            Dialog.reject();
            break;
        case Finish::Done:
            // 7 is neither Accepted (1) nor Rejected (0), so the save cannot hang on a particular
            // result code.
            Dialog.done(7);
            break;
        }
    });
    // The values can only have been taken when the dialog finished. At its deletion the members
    // were already gone.
    EXPECT_EQ(Shown(), std::make_pair(QString("typed"), 42));
    // Unchanged runs keep it.
    EXPECT_EQ(Shown(), std::make_pair(QString("typed"), 42));
}

INSTANTIATE_TEST_SUITE_P(Ways, DialogFinish,
                         ::testing::Values(Finish::Accept, Finish::Reject, Finish::Done),
                         [](const ::testing::TestParamInfo<Finish> &Info) {
                             // Gives the cases readable names in place of the index that gtest
                             // would append.
                             return Info.param == Finish::Accept   ? "Accept"
                                    : Info.param == Finish::Reject ? "Reject"
                                                                   : "Done";
                         });

// Run through exec() at the size it was left at, the dialog is laid out as a
// resize to that size would leave it.
TEST(DialogLayout, FitsTheRestoredSizeThroughExec)
{
    ClearKey("Software\\HxTestDialogs\\MemberDialog");
    RunDialog([](MemberDialog &Dialog) {
        Dialog.resize(520, 310);
        // The window system may apply a size later than resize() returns, so the dialog is
        // finished only once the width has arrived.
        ASSERT_TRUE(QTest::qWaitFor([&Dialog] { return Dialog.width() == 520; }, 2000));
        Dialog.accept();
    });
    RunDialog([](MemberDialog &Dialog) {
        EXPECT_EQ(Dialog.size(), QSize(520, 310));
        const QMargins margins = Dialog.layout()->contentsMargins();
        // The width a control gets when it fills a row of the layout. With margins of 9 px on each
        // side, for example, 520 - 9 - 9 = 502.
        const int row = Dialog.contentsRect().width() - margins.left() - margins.right();
        // The layout may be applied by a later event, so the width is given up to a second to
        // settle.
        EXPECT_TRUE(QTest::qWaitFor([&] { return Dialog.Edit1.width() == row; }, 1000))
            << "Edit1 is " << Dialog.Edit1.width() << " px wide in a row of " << row << " px";
        Dialog.accept();
    });
}

// Deleted without being finished: the member widgets are gone when the form
// component saves, so it cannot tell their values; what is stored stays.
TEST(DialogDeleted, WithoutFinishingKeepsWhatIsStoredAndSaysSoOncePerPath)
{
    ClearKey("Software\\HxTestDialogs\\MemberDialog");
    // This run is finished properly and stores "kept" and 7, the values that must survive the
    // deletion below.
    RunDialog([](MemberDialog &Dialog) {
        Dialog.Edit1.setText("kept");
        Dialog.SpinBox1.setValue(7);
        Dialog.accept();
    });
    // Installed after the first run, so only messages from the dialog that is deleted are counted.
    LogCapture log("hx.settings", QtWarningMsg);
    {
        auto *dialog = new MemberDialog;
        // show() instead of exec(): the dialog can then be deleted without passing through
        // accept(), reject() or done().
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        ASSERT_EQ(dialog->Edit1.text(), "kept");
        dialog->Edit1.setText("lost with the widget");
        delete dialog;
    }
    // Two bound paths have lost their widgets, and each is reported once.
    ASSERT_EQ(log.Messages.size(), 2) << log.Messages.join('\n').toStdString();
    for (const QString path : {"Edit1.text", "SpinBox1.value"}) {
        const QStringList told = log.Messages.filter('"' + path + '"');
        ASSERT_EQ(told.size(), 1) << path.toStdString();
        EXPECT_TRUE(told.first().contains("\"MemberDialog\"")) << told.first().toStdString();
        EXPECT_TRUE(told.first().contains("\"fstMain\"")) << told.first().toStdString();
    }
    EXPECT_EQ(Shown(), std::make_pair(QString("kept"), 7));
}

// A bound widget that is gone at a save: every location keeps its value.

namespace {

enum class Place { Registry, Storage, User };

// The application's own store behind the user location.
struct UserStore
{
    // Keyed by bound path, the part that is the same for the form that saves and the one that
    // restores.
    QHash<QString, QString> Values;
    QStringList Saved;
    void Attach(THxFormSettings *Settings)
    {
        QObject::connect(Settings, &THxSettings::OnUserSave, Settings,
                         [this](QObject *, THxSetting *Setting) {
                             // Settings without a bound path are left out, as they would all share
                             // the empty key.
                             if (Setting->GetBoundProperty().isEmpty())
                                 return;
                             Saved.append(Setting->GetBoundProperty());
                             Values.insert(Setting->GetBoundProperty(), Setting->GetAsString());
                         });
        QObject::connect(Settings, &THxSettings::OnUserRestore, Settings,
                         [this](QObject *, THxSetting *Setting) {
                             // For a path that was never saved the setting is not touched, so the
                             // control keeps its value instead of receiving an empty string.
                             if (Values.contains(Setting->GetBoundProperty()))
                                 Setting->SetAsString(Values.value(Setting->GetBoundProperty()));
                         });
    }
};

// One Location serves the form that saves and the next one that restores. The temporary directory
// and the user store therefore have to outlive the first form; the directory is removed together
// with this object.
struct Location
{
    Place Where;
    QTemporaryDir Dir;
    UserStore Store;

    QString File() const { return Dir.filePath("settings.stg"); }
    void Prepare(TestForm &Form)
    {
        Form.fstMain->setCompanyName("HxTestGone");
        if (Where == Place::User)
            Store.Attach(Form.fstMain);
    }
    void Save(TestForm &Form)
    {
        switch (Where) {
        case Place::Registry:
            Form.fstMain->SaveToRegistry();
            break;
        case Place::Storage: {
            hx::IStoragePtr storage;
            const quint32 mode = hx::STGM_READWRITE | hx::STGM_SHARE_EXCLUSIVE;
            // An existing file is opened, not created anew: the later saves must write over the
            // first one, since a new file would lose the very value the test looks for.
            ASSERT_TRUE(hx::SUCCEEDED(QFile::exists(File())
                                          ? hx::StgOpenStorage(File(), mode, storage)
                                          : hx::StgCreateDocfile(File(), mode, storage)));
            Form.fstMain->SaveToStorage(storage);
            break;
        }
        case Place::User:
            Form.fstMain->SaveToUser();
            break;
        }
    }
    void Restore(TestForm &Form)
    {
        switch (Where) {
        case Place::Registry:
            Form.fstMain->RestoreFromRegistry();
            break;
        case Place::Storage: {
            hx::IStoragePtr storage;
            // Restoring needs no write access, so the file is opened for reading, with other
            // writers shut out.
            ASSERT_TRUE(hx::SUCCEEDED(
                hx::StgOpenStorage(File(), hx::STGM_READ | hx::STGM_SHARE_DENY_WRITE, storage)));
            Form.fstMain->RestoreFromStorage(storage);
            break;
        }
        case Place::User:
            Form.fstMain->RestoreFromUser();
            break;
        }
    }
};

const char *PlaceName(Place Where)
{
    return Where == Place::Registry ? "Registry" : Where == Place::Storage ? "Storage" : "User";
}

} // namespace

class GoneWidget : public ::testing::TestWithParam<Place>
{
};

TEST_P(GoneWidget, LeavesItsStoredValueInPlace)
{
    {
        hx::TRegistry registry(hx::HKEY_CURRENT_USER);
        registry.DeleteKey("Software\\HxTestGone\\GoneForm");
    }
    Location location{GetParam(), {}, {}};
    {
        // With a stream location the form saves nothing by itself, so only the calls of
        // location.Save write.
        TestForm form(hxslStream, {}, "GoneForm");
        location.Prepare(form);
        form.BindControls();
        form.fstMain->Loaded();
        form.Edit1->setText("kept");
        form.SpinBox1->setValue(9);
        location.Save(form);

        LogCapture log("hx.settings", QtWarningMsg);
        // The control goes while the form stays, so the next two saves meet a path with no widget
        // behind it.
        delete form.Edit1;
        // A change after the loss: 10 instead of 9 at the end shows that the remaining controls
        // are still saved.
        form.SpinBox1->setValue(10);
        location.Save(form);
        location.Save(form);
        // Two saves without the widget, yet one message.
        ASSERT_EQ(log.Messages.size(), 1) << log.Messages.join('\n').toStdString();
        EXPECT_TRUE(log.Messages.first().contains("\"Edit1.Text\""));
        EXPECT_TRUE(log.Messages.first().contains("\"GoneForm\""));
        EXPECT_TRUE(log.Messages.first().contains("\"fstMain\""));
        if (GetParam() == Place::User) {
            // Three saves ran, but no user event may be sent for a widget that is gone, or the
            // store would replace "kept".
            EXPECT_EQ(location.Store.Saved.count("Edit1.Text"), 1); // the first save only
        }
    }
    TestForm next(hxslStream, {}, "GoneForm");
    location.Prepare(next);
    next.BindControls();
    next.fstMain->Loaded();
    location.Restore(next);
    EXPECT_EQ(next.Edit1->text(), "kept");
    EXPECT_EQ(next.SpinBox1->value(), 10);
}

INSTANTIATE_TEST_SUITE_P(Locations, GoneWidget,
                         ::testing::Values(Place::Registry, Place::Storage, Place::User),
                         [](const ::testing::TestParamInfo<Place> &Info) {
                             return std::string(PlaceName(Info.param));
                         });

// Paths that resolve to nothing at load are told, once per path and form.
TEST(UnresolvedPath, IsToldOncePerPathAndFormAtLoad)
{
    LogCapture log("hx.settings", QtWarningMsg);
    for (const QString name : {"SpeltForm1", "SpeltForm2"}) {
        TestForm form(hxslStream, {}, name);
        // Both settings carry the same misspelt path. That makes one message per form and 2 in
        // all, not 4, and the two saves that follow add none.
        form.fstMain->setSettings({"", "Edti1.Text", "", "False", //
                                   "Second", "Edti1.Text", "", "False"});
        form.fstMain->Loaded();
        Save(form.fstMain);
        Save(form.fstMain);
    }
    ASSERT_EQ(log.Messages.size(), 2) << log.Messages.join('\n').toStdString();
    EXPECT_TRUE(log.Messages.at(0).contains("\"SpeltForm1\""));
    EXPECT_TRUE(log.Messages.at(1).contains("\"SpeltForm2\""));
    for (const QString &message : std::as_const(log.Messages)) {
        EXPECT_TRUE(message.contains("\"Edti1.Text\"")) << message.toStdString();
        EXPECT_TRUE(message.contains("\"fstMain\"")) << message.toStdString();
    }
}

// A widget that a path names, made after the form loaded: saved, and
// restored at the next start once it is there.
namespace {

enum class Made { BeforeTheUserTypes, JustBeforeTheSave };

struct LateForm : QWidget
{
    LateForm()
    {
        setObjectName("LateForm");
        new QVBoxLayout(this);
        fstMain = new THxFormSettings(this);
        fstMain->setObjectName("fstMain");
        fstMain->setCompanyName("HxTestLate");
        fstMain->setSaveLocation(hxslRegistry);
        // No form state is kept, which leaves the late widget's text as the value under test.
        fstMain->setFormSaveOpt({});
        // No widget has this name yet, so the form loads with the path unresolved.
        fstMain->setSettings({"", "Late1.text", "", "False"});
    }
    QLineEdit *MakeLate()
    {
        auto *edit = new QLineEdit(this);
        // Named before it joins the layout, so that the path already resolves when the layout's
        // request is handled.
        edit->setObjectName("Late1");
        layout()->addWidget(edit);
        return edit;
    }
    THxFormSettings *fstMain;
};

} // namespace

class LateWidget : public ::testing::TestWithParam<Made>
{
};

TEST_P(LateWidget, IsSavedAndRestoredOnceItIsThere)
{
    {
        hx::TRegistry registry(hx::HKEY_CURRENT_USER);
        registry.DeleteKey("Software\\HxTestLate\\LateForm");
    }
    {
        LateForm form;
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        ASSERT_FALSE(form.fstMain->IsLoading());
        QLineEdit *late = form.MakeLate();
        // In the other case no events run between making the widget and close(), so the save
        // itself has to find it.
        if (GetParam() == Made::BeforeTheUserTypes)
            QCoreApplication::processEvents(); // the layout's request reaches the form
        late->setText("late value");
        form.close();
    }
    LateForm next;
    next.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&next));
    QLineEdit *late = next.MakeLate();
    // Nothing here asks for a restore. The stored text has to arrive through the event loop, which
    // is why the test waits for it.
    EXPECT_TRUE(QTest::qWaitFor([late] { return late->text() == "late value"; }, 2000))
        << late->text().toStdString();
    // Back at the value it had when it appeared: the stored one goes.
    late->clear();
    next.close();
    LateForm third;
    third.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&third));
    QLineEdit *again = third.MakeLate();
    QCoreApplication::processEvents();
    // The events have run, so a value still stored could have been restored by now; empty text
    // shows that it was removed.
    EXPECT_EQ(again->text(), "");
}

INSTANTIATE_TEST_SUITE_P(Moments, LateWidget,
                         ::testing::Values(Made::BeforeTheUserTypes, Made::JustBeforeTheSave),
                         [](const ::testing::TestParamInfo<Made> &Info) {
                             return Info.param == Made::BeforeTheUserTypes ? "BeforeTheUserTypes"
                                                                           : "JustBeforeTheSave";
                         });

// A value set back to its initial one leaves no stream behind, and a file
// opened read-only restores.
TEST(StorageLocation, AValueBackAtItsStartLeavesNoStaleStream)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("settings.stg");
    const quint32 open = hx::STGM_READWRITE | hx::STGM_SHARE_EXCLUSIVE;
    TestForm form(hxslStream, {});
    form.BindControls();
    form.fstMain->Loaded();
    // 40 is stored in a new file. 0 is the value the spin box had when the form loaded, so the
    // second pass, on the same file, has to remove the stream that the first one wrote.
    for (int value : {40, 0}) {
        form.SpinBox1->setValue(value);
        // Declared inside the loop so that the exclusive open of one pass ends before the next
        // pass opens the file.
        hx::IStoragePtr storage;
        ASSERT_TRUE(hx::SUCCEEDED(QFile::exists(file) ? hx::StgOpenStorage(file, open, storage)
                                                      : hx::StgCreateDocfile(file, open, storage)));
        form.fstMain->SaveToStorage(storage);
    }
    hx::IStoragePtr readOnly;
    ASSERT_TRUE(hx::SUCCEEDED(
        hx::StgOpenStorage(file, hx::STGM_READ | hx::STGM_SHARE_DENY_WRITE, readOnly)));
    TestForm other(hxslStream, {});
    other.BindControls();
    other.fstMain->Loaded();
    // 5 differs from both 40 and 0, so a restore of either value would be noticed.
    other.SpinBox1->setValue(5);
    other.fstMain->RestoreFromStorage(readOnly);
    EXPECT_EQ(other.SpinBox1->value(), 5); // nothing stored: the value stays
    hx::IStoragePtr settings;
    // The storages follow the bound path: THxSettings, then SpinBox1, then a stream Value. The two
    // storages are still there and only the stream is missing. Child elements are opened with
    // exclusive sharing, as structured storage requires.
    EXPECT_EQ(
        readOnly->OpenStorage("THxSettings", hx::STGM_READ | hx::STGM_SHARE_EXCLUSIVE, settings),
        hx::S_OK);
    hx::IStoragePtr spin;
    ASSERT_EQ(settings->OpenStorage("SpinBox1", hx::STGM_READ | hx::STGM_SHARE_EXCLUSIVE, spin),
              hx::S_OK);
    hx::IStreamPtr stream;
    EXPECT_EQ(spin->OpenStream("Value", hx::STGM_READ | hx::STGM_SHARE_EXCLUSIVE, stream),
              hx::STG_E_FILENOTFOUND);
}

TEST(StorageLocation, AFileOpenedReadOnlyRestoresAndStaysAsItWas)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("settings.stg");
    TestForm form(hxslStream, AllOptions);
    form.BindControls();
    form.fstMain->Loaded();
    form.Edit1->setText("from the file");
    form.CheckBox1->setChecked(true);
    form.setGeometry(12, 13, 214, 215);
    {
        hx::IStoragePtr storage;
        ASSERT_TRUE(hx::SUCCEEDED(hx::StgCreateDocfile(
            file, hx::STGM_CREATE | hx::STGM_READWRITE | hx::STGM_SHARE_EXCLUSIVE, storage)));
        form.fstMain->SaveToStorage(storage);
    }
    // Without write permission on the file, the restore has to manage with read access alone.
    QFile::setPermissions(file, QFile::ReadOwner);
    QFile before(file);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    // Kept for the comparison at the end, which shows that restoring wrote nothing to the file.
    const QByteArray bytes = before.readAll();
    TestForm other(hxslStream, AllOptions);
    other.BindControls();
    other.fstMain->Loaded();
    {
        hx::IStoragePtr storage;
        ASSERT_TRUE(hx::SUCCEEDED(
            hx::StgOpenStorage(file, hx::STGM_READ | hx::STGM_SHARE_DENY_WRITE, storage)));
        other.fstMain->RestoreFromStorage(storage);
    }
    EXPECT_EQ(other.Edit1->text(), "from the file");
    EXPECT_TRUE(other.CheckBox1->isChecked());
    EXPECT_EQ(other.geometry(), QRect(12, 13, 214, 215));
    QFile after(file);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), bytes);
    // Write permission is given back so that the temporary directory can delete the file on
    // platforms that refuse to remove a read-only one.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
}
