// The two component editors against a recording designer on a real form.
#include "DesignTestSupport.h"
#include "HxSettingsEditors.h"
#include "THxSetting.h"
#include "ui_EditorForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMetaProperty>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <stdexcept>
#include <typeinfo>

using namespace HxSetting;
using namespace DesignTest;

namespace {

// What a settings component holds: its own properties and its settings.
QStringList StateOf(const THxSettings *C)
{
    QStringList state;
    const QMetaObject *meta = C->metaObject();
    // Meta-object indices number inherited properties first, so starting at QWidget's total leaves
    // out geometry, font and the like. Each value is read twice because a list property shows up
    // through toStringList and a plain one through toString; a list that has no string form adds
    // nothing in the second read.
    for (int i = QWidget::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i)
        state.append(QString(meta->property(i).name()) + "=" +
                     meta->property(i).read(C).toStringList().join("|") +
                     meta->property(i).read(C).toString());
    // Settings come after the properties, one entry each in list order, so the last entries of the
    // result are the settings. An encrypted setting "A" with no path and no app setting gives
    // "A///1".
    for (THxSetting *S : C->Settings())
        state.append(QStringLiteral("%1/%2/%3/%4")
                         .arg(S->GetName(), S->GetBoundProperty(), S->GetRelAppSetting())
                         .arg(S->GetEncrypted()));
    return state;
}

// Gives "name:path" in list order. A bound setting without a name reads ":Button1.text", a generic
// one reads "G:".
QStringList SettingsOf(const THxSettings *C)
{
    QStringList names;
    for (THxSetting *S : C->Settings())
        names.append(S->GetName() + ":" + S->GetBoundProperty());
    return names;
}

// The cast is to a reference, so a dialog of another class throws std::bad_cast here instead of
// handing a null pointer to the callbacks.
TfrmEditTHxSettings &Editor(QDialog &Dialog)
{
    return dynamic_cast<TfrmEditTHxSettings &>(Dialog);
}

// This returns void because ASSERT_NE leaves the function with a plain return. A missing node
// therefore ends only this helper: the failure is recorded and the calling callback goes on to its
// next click.
void ChooseInTree(TfrmEditTHxSettings &D, const QString &Path)
{
    // The dialog opens with tabSelProps in front, so the page with the full property tree has to
    // be brought forward before a node in it is clicked.
    D.pgcComps->setCurrentWidget(D.tabAllProps);
    QTreeWidgetItem *node = NodeAt(D.tvwProperties, Path);
    ASSERT_NE(node, nullptr) << Path.toStdString();
    ClickNode(D.tvwProperties, node);
}

// Puts a finished setting straight into the list instead of using AddSetting. The path is set
// before GrabComponent runs, and the setting is appended only after that, so the list never holds
// it half filled.
void AddBound(THxSettings *C, const QString &Name, const QString &Path,
              const QString &AppSetting = {})
{
    auto *S = new THxSetting(C);
    S->SetName(Name);
    S->SetBoundProperty(Path);
    S->SetRelAppSetting(AppSetting);
    S->GrabComponent();
    C->SettingsList().append(S);
}

class EditorsTest : public ::testing::Test
{
protected:
    // Declared before Designer, which takes its address: members are built in this order and
    // destroyed in reverse, so the designer does not outlive the form. googletest makes a new
    // fixture for each test, so no settings or recorded calls carry over.
    TestDesignForm Form;
    RecordingDesigner Designer{&Form};
};

TEST_F(EditorsTest, VerbsAndCounts)
{
    THxFormSettingsEditor formEditor(Form.HxFormSettings1, &Designer);
    THxAppSettingsEditor appEditor(Form.HxAppSettings1, &Designer);
    struct Case
    {
        TComponentEditor *Editor;
        int Index;
        const char *Verb;
    };
    // Index 0 is the only one with a text. The neighbours 1 and -1 must give an empty verb rather
    // than fail, and the count stays 1 whichever index was asked for.
    for (const Case &c : {Case{&formEditor, 0, "HxFormSettings Editor"}, Case{&formEditor, 1, ""},
                          Case{&formEditor, -1, ""}, Case{&appEditor, 0, "HxAppSettings Editor"},
                          Case{&appEditor, 1, ""}}) {
        EXPECT_EQ(c.Editor->GetVerb(c.Index), QString(c.Verb)) << c.Index;
        EXPECT_EQ(c.Editor->GetVerbCount(), 1);
    }

    // The callback touches nothing because only the number of dialogs matters. Verbs 1 and -1 open
    // none, so Runs is still 0 after them; verb 0 of both editors then brings it to 2.
    ScopedRunner runner([](QDialog &) {});
    formEditor.ExecuteVerb(1);
    appEditor.ExecuteVerb(-1);
    EXPECT_EQ(runner.Runs, 0);
    formEditor.ExecuteVerb(0);
    appEditor.ExecuteVerb(0);
    EXPECT_EQ(runner.Runs, 2);
}

TEST_F(EditorsTest, EditorsAreFoundByComponentClass)
{
    // The returned owner is a temporary that lives until the end of the expression. The raw
    // pointer taken from it is only compared with null and must not be kept.
    EXPECT_NE(dynamic_cast<THxFormSettingsEditor *>(
                  CreateComponentEditor(Form.HxFormSettings1, &Designer).get()),
              nullptr);
    EXPECT_NE(dynamic_cast<THxAppSettingsEditor *>(
                  CreateComponentEditor(Form.HxAppSettings1, &Designer).get()),
              nullptr);
    EXPECT_EQ(CreateComponentEditor(Form.Button1, &Designer), nullptr);
}

TEST_F(EditorsTest, ComponentOfAnotherClassIsAnInvalidCastAndShowsNothing)
{
    ScopedRunner runner([](QDialog &) {});
    // The class is checked before anything visible happens: at the end no dialog has run and the
    // designer has not even received a Begin. The two settings classes do not stand in for each
    // other either.
    EXPECT_THROW(EditFormSettings(Form.Button1, Designer), std::bad_cast);
    EXPECT_THROW(EditFormSettings(Form.HxAppSettings1, Designer), std::bad_cast);
    EXPECT_THROW(EditAppSettings(Form.HxFormSettings1, Designer), std::bad_cast);
    // Constructing the editor with the wrong component is accepted. The mismatch comes out only
    // when the verb is executed, as the same std::bad_cast.
    THxFormSettingsEditor wrong(Form.HxAppSettings1, &Designer);
    EXPECT_THROW(wrong.ExecuteVerb(0), std::bad_cast);
    EXPECT_EQ(runner.Runs, 0);
    EXPECT_TRUE(Designer.Calls.isEmpty());
}

TEST_F(EditorsTest, SettingFollowsTheButtonItIsBoundToAfterARename)
{
    {
        // The inner block ends this runner before the second one below is set up, so each edit is
        // answered by its own callback.
        ScopedRunner runner([](QDialog &Dialog) {
            ChooseInTree(Editor(Dialog), "Button1.text");
            Editor(Dialog).btnOK->click();
        });
        EditFormSettings(Form.HxFormSettings1, Designer);
    }
    ASSERT_EQ(SettingsOf(Form.HxFormSettings1), QStringList{":Button1.text"});
    EXPECT_EQ(Form.HxFormSettings1->Settings().first()->Component(), Form.Button1);
    // One property change is reported between Begin and End. The other properties were written
    // back with equal values and so do not appear.
    EXPECT_EQ(Designer.Calls,
              (QStringList{"Begin HxFormSettings1", "HxFormSettings1.Settings", "End"}));

    // The stored path still says Button1, but the setting holds the button itself. The editor
    // builds the path from the object's present name, so the list shows btnSave.text and OK stores
    // it, although the user changed nothing.
    Form.Button1->setObjectName("btnSave");
    QStringList listed;
    ScopedRunner runner([&listed](QDialog &Dialog) {
        listed = Items(Editor(Dialog).lstProperties);
        Editor(Dialog).btnOK->click();
    });
    EditFormSettings(Form.HxFormSettings1, Designer);
    EXPECT_EQ(listed, QStringList{"btnSave.text"});
    EXPECT_EQ(SettingsOf(Form.HxFormSettings1), QStringList{":btnSave.text"});
}

// The same on a form built by uic from its form file, whose settings list
// names the button before it was renamed.
TEST(EditorsOnAUicForm, TheRenamedButtonsPathIsWrittenBack)
{
    QWidget form;
    Ui::EditorForm ui;
    ui.setupUi(&form);
    // As the Designer plugin does: designing before the form has loaded.
    THxFormSettings *C = ui.HxFormSettings1;
    C->SetDesigning(true);
    C->Loaded();
    // The rename comes after Loaded, so the settings read from the form file had the chance to
    // find the button under its old name. Renamed earlier, the path Button1.text would have had no
    // object to match.
    ui.Button1->setObjectName("btnSave");
    RecordingDesigner designer(&form);

    // Filled inside the callback, because the dialog and its lists are gone once EditFormSettings
    // returns.
    QStringList listed, generic;
    ScopedRunner runner([&](QDialog &Dialog) {
        TfrmEditTHxSettings &D = Editor(Dialog);
        listed = Items(D.lstProperties);
        generic = Items(D.tvwGeneric);
        ChooseInTree(D, "Edit1.text");
        D.btnOK->click();
    });
    EditFormSettings(C, designer);
    EXPECT_EQ(listed, QStringList{"btnSave.text"});
    EXPECT_EQ(generic, QStringList{"Counter"});
    // The list is flat, with four strings to a setting: the name, the bound path, a third string
    // that is empty here, and True or False. The newly chosen Edit1.text has no name and lands
    // before Counter, since bound settings are written ahead of generic ones.
    EXPECT_EQ(C->GetDFMSettings(),
              (QStringList{"Caption", "btnSave.text", "", "True", "", "Edit1.text", "", "False",
                           "Counter", "", "", "False"}));
    EXPECT_EQ(C->Settings().first()->Component(), ui.Button1);
    EXPECT_EQ(C->Settings().at(1)->Component(), ui.Edit1);
    ASSERT_EQ(designer.Calls,
              (QStringList{"Begin HxFormSettings1", "HxFormSettings1.Settings", "End"}));
    // The old value already says btnSave.text, as it too is formed from the button's present name.
    // Old and new lists thus differ only by the four strings for Edit1.text.
    EXPECT_EQ(designer.OldValues.first().toStringList(),
              (QStringList{"Caption", "btnSave.text", "", "True", "Counter", "", "", "False"}));
}

TEST_F(EditorsTest, AfterOKBoundSettingsComeFirstThenGenericOnes)
{
    // Added as G, B, H on purpose. OK moves the bound B to the front and leaves G and H in their
    // order; H was added last as encrypted, which is checked below on the last entry.
    Form.HxFormSettings1->AddSetting("G");
    AddBound(Form.HxFormSettings1, "B", "Edit1.text");
    Form.HxFormSettings1->AddSetting("H", true);
    ScopedRunner runner([](QDialog &Dialog) { Editor(Dialog).btnOK->click(); });
    EditFormSettings(Form.HxFormSettings1, Designer);
    EXPECT_EQ(SettingsOf(Form.HxFormSettings1), (QStringList{"B:Edit1.text", "G:", "H:"}));
    EXPECT_TRUE(Form.HxFormSettings1->Settings().last()->GetEncrypted());
    // Settings rebuilt by the form editor belong to the component. For THxAppSettings the owner is
    // null instead, see AppSettingsGetOwnerlessGenericSettingsAndPassNamesOn.
    for (THxSetting *S : Form.HxFormSettings1->Settings())
        EXPECT_EQ(S->Owner(), Form.HxFormSettings1);
}

TEST_F(EditorsTest, AnEditThatChangesNothingKeepsEveryValue)
{
    THxFormSettings *C = Form.HxFormSettings1;
    C->AssignMRUDisplay(hxmdAbbPath);
    C->AssignFormSaveOpt(THxFormSaveOpt(hxfsLeft | hxfsHeight));
    C->AssignSaveLocation(hxslStorage);
    C->AssignRootKey(hxrkLocalMachine);
    C->AssignMRUMenu(Form.mnuFile);
    C->AssignMRULength(7);
    AddBound(C, "B", "Panel1.Font.Color");
    C->AddSetting("G", true);
    // Taken after all the setup and before the dialog, so any value that gets lost on the way into
    // the controls and back shows as a difference.
    const QStringList before = StateOf(C);

    ScopedRunner runner([](QDialog &Dialog) { Editor(Dialog).btnOK->click(); });
    EditFormSettings(C, Designer);
    EXPECT_EQ(StateOf(C), before);
    EXPECT_EQ(C->GetMRUDisplay(), hxmdAbbPath);
    EXPECT_EQ(C->GetFormSaveOpt(), THxFormSaveOpt(hxfsLeft | hxfsHeight));
    // OK opens and closes a change even when no value differs, so Begin and End stand alone.
    // Cancel, in the next test, does not get as far as Begin.
    EXPECT_EQ(Designer.Calls, (QStringList{"Begin HxFormSettings1", "End"}));
}

TEST_F(EditorsTest, CancelAfterChangesOnEveryPageLeavesTheComponentAlone)
{
    THxFormSettings *C = Form.HxFormSettings1;
    AddBound(C, "B", "Edit1.text");
    C->AddSetting("G");
    const QStringList before = StateOf(C);
    for (const char *closing : {"btnCancel", "close box"}) {
        // Each pass has a runner and a dialog of its own, which is why Runs is 1 both times. The
        // second pass also proves that the first one left nothing behind.
        ScopedRunner runner([closing](QDialog &Dialog) {
            TfrmEditTHxSettings &D = Editor(Dialog);
            D.edtCompanyName->setText("Changed");
            D.cbxSaveLocation->setCurrentIndex(3);
            D.edtMRULength->setValue(1);
            D.btnFileOnly->click();
            D.chkLeft->setChecked(false);
            ChooseInTree(D, "Memo1.plainText");
            // Adding an item opens its label for editing, and nothing finishes that edit here. The
            // dialog is thus closed with a label still open, and the new item must not reach the
            // component.
            D.btnAddItem->click();
            // Converted to QString so that the text is compared and not the addresses of two
            // literals.
            if (QString(closing) == "btnCancel")
                D.btnCancel->click();
            else
                D.close();
        });
        EditFormSettings(C, Designer);
        EXPECT_EQ(runner.Runs, 1);
        EXPECT_EQ(StateOf(C), before) << closing;
    }
    EXPECT_TRUE(Designer.Calls.isEmpty());
}

TEST_F(EditorsTest, OKWritesEveryPageBackAndReportsTheChangesInWriteOrder)
{
    THxFormSettings *C = Form.HxFormSettings1;
    ScopedRunner runner([](QDialog &Dialog) {
        TfrmEditTHxSettings &D = Editor(Dialog);
        D.edtSoftwareName->setText("Editor");
        D.edtCompanyName->setText("Acme");
        D.cbxSaveLocation->setCurrentIndex(1);
        D.cbxRootKey->setCurrentIndex(1);
        D.edtMRULength->setValue(6);
        // Looked up by name, so the test does not depend on where the menu stands in the list.
        D.cbxMenuItem->setCurrentIndex(D.cbxMenuItem->findText("mnuFile"));
        D.btnFileOnly->click();
        // All five form options start out checked. Clearing width and state leaves left, top and
        // height, the mask expected below.
        D.chkWidth->setChecked(false);
        D.chkState->setChecked(false);
        D.btnOK->click();
    });
    EditFormSettings(C, Designer);
    EXPECT_EQ(C->GetSoftwareName(), "Editor");
    EXPECT_EQ(C->GetCompanyName(), "Acme");
    EXPECT_EQ(C->GetSaveLocation(), hxslStream);
    EXPECT_EQ(C->GetRegistryRootKey(), hxrkLocalMachine);
    EXPECT_EQ(C->GetMRULength(), 6);
    EXPECT_EQ(C->GetMRUMenu(), Form.mnuFile);
    EXPECT_EQ(C->GetMRUDisplay(), hxmdFileOnly);
    EXPECT_EQ(C->GetFormSaveOpt(), THxFormSaveOpt(hxfsLeft | hxfsTop | hxfsHeight));
    // The order is that in which the values are written, not that of the edits above: MRULength
    // comes first although the software name was typed first.
    EXPECT_EQ(Designer.Calls,
              (QStringList{"Begin HxFormSettings1", "HxFormSettings1.MRULength",
                           "HxFormSettings1.MRUMenuItem", "HxFormSettings1.SoftwareName",
                           "HxFormSettings1.CompanyName", "HxFormSettings1.RegistryRootKey",
                           "HxFormSettings1.SaveLocation", "HxFormSettings1.MRUDisplay",
                           "HxFormSettings1.FormSaveOpt", "End"}));
    // The value lists have no entries for Begin and End, so index 0 is the first property change,
    // MRULength, going from 4 to 6.
    EXPECT_EQ(Designer.OldValues.at(0).toInt(), 4);
    EXPECT_EQ(Designer.NewValues.at(0).toInt(), 6);
}

TEST_F(EditorsTest, WithoutAppSettingsALoadedAppBindingIsKept)
{
    THxFormSettings *C = Form.HxFormSettings1;
    AddBound(C, "", "Edit1.text", "Shared");
    // Both start with values that the checks below reject, so the test fails if the callback does
    // not run.
    QStringList appItems{"not seen"};
    bool boundEnabled = true;
    ScopedRunner runner([&](QDialog &Dialog) {
        TfrmEditTHxSettings &D = Editor(Dialog);
        appItems = D.FAppSettings + Items(D.cbxAppSetting);
        D.pgcMain->setCurrentWidget(D.tabBound);
        D.lstProperties->setCurrentRow(0);
        // Selecting a row from code does not send the list's click signal, so the handler is
        // called directly.
        D.lstPropertiesClick();
        boundEnabled = D.btnBound->isEnabled();
        D.btnOK->click();
    });
    EditFormSettings(C, Designer);
    EXPECT_TRUE(appItems.isEmpty());
    // With no app settings to choose from, the choice is disabled even for a setting that is bound
    // to "Shared". The loaded name must survive OK all the same, because the user has no way to
    // enter it again here.
    EXPECT_FALSE(boundEnabled);
    ASSERT_EQ(C->Settings().size(), 1);
    EXPECT_EQ(C->Settings().first()->GetRelAppSetting(), "Shared");
}

TEST_F(EditorsTest, AppSettingsGetOwnerlessGenericSettingsAndPassNamesOn)
{
    THxAppSettings *A = Form.HxAppSettings1;
    Form.HxFormSettings1->SetAppSettingsCtrl(A);
    A->AddSetting("First", true);
    // A bound entry in an app settings list is shown as a generic one. Only its name and
    // encryption come back from the dialog, so after OK both the path and "Other" are gone:
    // "Second///0".
    AddBound(A, "Second", "Edit1.text", "Other");
    A->SetCompanyName("Old");
    A->AssignSaveLocation(hxalUser);
    // Drops whatever the preparation above may have recorded, so that the list checked at the end
    // holds only the editor's own reports.
    Designer.Calls.clear();

    QStringList shown;
    ScopedRunner runner([&shown](QDialog &Dialog) {
        TfrmEditTHxSettings &D = Editor(Dialog);
        shown = Items(D.tvwGeneric);
        D.edtCompanyName->setText("New");
        D.cbxRootKey->setCurrentIndex(1);
        D.cbxSaveLocation->setCurrentIndex(0);
        D.pgcMain->setCurrentWidget(D.tabUnBound);
        // The first node is "First". Renaming puts a setting at the end, which is why "Second"
        // leads the result and "Renamed" follows, still encrypted.
        D.tvwGeneric->setCurrentItem(D.tvwGeneric->topLevelItem(0));
        D.btnEditItem->click();
        FinishLabelEdit(D.tvwGeneric, "Renamed");
        D.btnOK->click();
    });
    EditAppSettings(A, Designer);
    EXPECT_EQ(shown, (QStringList{"First", "Second"}));
    EXPECT_EQ(StateOf(A).mid(StateOf(A).size() - 2), (QStringList{"Second///0", "Renamed///1"}));
    for (THxSetting *S : A->Settings())
        EXPECT_EQ(S->Owner(), nullptr);
    EXPECT_EQ(A->GetCompanyName(), "New");
    // The company name is passed on to the form settings linked above, but the root key is not:
    // the app settings change to hxrkLocalMachine while the form settings stay at hxrkCurrentUser.
    EXPECT_EQ(Form.HxFormSettings1->GetCompanyName(), "New");
    EXPECT_EQ(A->GetRegistryRootKey(), hxrkLocalMachine);
    EXPECT_EQ(Form.HxFormSettings1->GetRegistryRootKey(), hxrkCurrentUser);
    EXPECT_EQ(A->GetSaveLocation(), hxalRegistry);
    // The change passed on to HxFormSettings1 is reported inside the same Begin and End, after the
    // app settings' own changes.
    EXPECT_EQ(Designer.Calls,
              (QStringList{"Begin HxAppSettings1", "HxAppSettings1.CompanyName",
                           "HxAppSettings1.RegistryRootKey", "HxAppSettings1.SaveLocation",
                           "HxAppSettings1.Settings", "HxFormSettings1.CompanyName", "End"}));
}

TEST_F(EditorsTest, AnErrorWhileTheDialogIsShownPropagatesAndFreesIt)
{
    const QStringList before = StateOf(Form.HxFormSettings1);
    ScopedRunner runner([](QDialog &) { throw std::runtime_error("failed"); });
    EXPECT_THROW(EditFormSettings(Form.HxFormSettings1, Designer), std::runtime_error);
    // allWidgets lists every widget alive in the process, so a dialog left behind by the exception
    // would turn up here.
    for (QWidget *widget : QApplication::allWidgets())
        EXPECT_EQ(qobject_cast<TfrmEditTHxSettings *>(widget), nullptr);
    EXPECT_EQ(StateOf(Form.HxFormSettings1), before);
    EXPECT_TRUE(Designer.Calls.isEmpty());
}

} // namespace

// A designer that gives only what it must (the form and the change) gets
// defaults that fit a form that is a window of its own: the dialogs, which
// are modal over the form, list none of their own controls, in the property
// tree, the menu item list or the quick selection.
TEST_F(EditorsTest, TheDefaultDesignerListsOnlyTheFormsOwnComponents)
{
    // The test means something only if the form is a top-level window, so anything else stops it
    // here.
    ASSERT_TRUE(Form.isWindow());
    QStringList roots, menus, quick;
    ScopedRunner runner([&](QDialog &Dialog) {
        // One callback serves two dialogs. The property manager comes first; its DoShowQuickEdit
        // runs the quick selection inside this call, which enters the callback again and takes the
        // lower branch. Only then is OK clicked, so Runs ends at 2.
        if (auto *D = dynamic_cast<TfrmEditTHxSettings *>(&Dialog)) {
            roots = Items(D->tvwProperties);
            for (int i = 0; i < D->cbxMenuItem->count(); ++i)
                menus << D->cbxMenuItem->itemText(i);
            D->DoShowQuickEdit();
            D->btnOK->click();
            return;
        }
        quick = Items(Dialog.findChild<QListWidget *>(QStringLiteral("lstMain")));
        Dialog.reject();
    });
    CreateComponentEditor(Form.HxFormSettings1, &Designer)->ExecuteVerb(0);
    ASSERT_EQ(runner.Runs, 2);
    for (const QStringList *list : {&roots, &menus, &quick})
        for (const QString &name : *list) {
            // findChild looks only below the form, so the form's own name needs a case of its own.
            QObject *object = name == Form.objectName() ? &Form : Form.findChild<QObject *>(name);
            EXPECT_TRUE(object) << name.toStdString();
            // Walks up the parents as far as the form. A dialog on the way would mean that the
            // name belongs to one of the editor's own controls.
            for (QObject *o = object; o && o != &Form; o = o->parent())
                EXPECT_FALSE(qobject_cast<QDialog *>(o)) << name.toStdString();
        }
    // The loop above passes on empty lists, so known components must be present as well as the
    // dialogs' controls absent.
    EXPECT_TRUE(roots.contains(QStringLiteral("Button1"))) << roots.join(u' ').toStdString();
    EXPECT_FALSE(roots.contains(QStringLiteral("btnOK")));
    EXPECT_FALSE(menus.contains(QStringLiteral("mnuTree")));
    EXPECT_TRUE(menus.contains(QStringLiteral("mnuFile")));
    EXPECT_FALSE(quick.contains(QStringLiteral("pgcMain")));
    EXPECT_EQ(Form.HxFormSettings1->GetMRUMenuItemName(), QString());
}
