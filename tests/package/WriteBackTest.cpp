// The component editors run from Designer's task menu on real form windows:
// what OK and Cancel leave in the undo stack, the form and the saved file.

#include "DesignTestSupport.h"
#include "FormEditorHarness.h"
#include "FormMeaning.h"
#include "HxSEdit.h"
#include "HxSetting.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QtDesigner/QDesignerFormEditorInterface>
#include <QtDesigner/QDesignerFormWindowCursorInterface>
#include <QtDesigner/QDesignerFormWindowInterface>
#include <QtDesigner/QDesignerFormWindowManagerInterface>
#include <QtDesigner/QDesignerTaskMenuExtension>
#include <QtDesigner/QDesignerWidgetBoxInterface>
#include <QtDesigner/QDesignerWidgetFactoryInterface>
#include <QtDesigner/QExtensionManager>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUndoStack>
#include <stdexcept>

using namespace HxSetting;
using namespace PackageTest;
using DesignTest::ScopedRunner;

namespace {

// A cast to a reference throws std::bad_cast for a dialog of another type, so a runner that meets
// an unexpected dialog does not go on with a null editor.
TfrmEditTHxSettings &Editor(QDialog &Dialog)
{
    return dynamic_cast<TfrmEditTHxSettings &>(Dialog);
}

// Path is a component and its property joined by a dot, such as "Edit1.text". The ASSERT leaves
// only this function: for a path that is not in the tree the test has failed, but the caller's
// runner still goes on to its OK or Cancel button and ends the dialog.
void ChooseInTree(TfrmEditTHxSettings &D, const QString &Path)
{
    D.pgcComps->setCurrentWidget(D.tabAllProps);
    QTreeWidgetItem *node = DesignTest::NodeAt(D.tvwProperties, Path);
    ASSERT_NE(node, nullptr) << Path.toStdString();
    DesignTest::ClickNode(D.tvwProperties, node);
}

// Runs the component's preferred task-menu action, as a double-click does.
void DoubleClick(QObject *Component)
{
    // The dialog opens inside trigger(), so the caller must have a ScopedRunner in place before
    // the call. A failed ASSERT returns from this function alone; the callers notice a dialog that
    // never opened by the runner's count or by what the form then holds.
    auto *menu = qt_extension<QDesignerTaskMenuExtension *>(Core()->extensionManager(), Component);
    ASSERT_TRUE(menu);
    ASSERT_TRUE(menu->preferredEditAction());
    menu->preferredEditAction()->trigger();
    ProcessEvents();
}

// The meaning of a saved form without the named widget's properties.
QMap<QString, QString> Without(QMap<QString, QString> Meaning, const QString &Widget)
{
    // The keys read "property fstMain.Settings"; the dot in the prefix keeps a widget whose name
    // merely begins with the same letters. The map is a copy of the caller's, and erase() returns
    // the next entry, so the loop steps on only past entries that it keeps.
    for (auto it = Meaning.begin(); it != Meaning.end();)
        it = it.key().startsWith(QStringLiteral("property %1.").arg(Widget)) ? Meaning.erase(it)
                                                                             : std::next(it);
    return Meaning;
}

// Opens DesignForm.ui afresh for each test and closes it afterwards, so that undo steps and edits
// do not carry over from one test to the next. When an ASSERT in SetUp() fails, GoogleTest skips
// the test's body, which can therefore use the pointers unchecked.
class WriteBack : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Original = ReadTextFile(QStringLiteral(HX_PACKAGE_TEST_DIR "/DesignForm.ui"));
        FormWindow = OpenForm(Original);
        ASSERT_TRUE(FormWindow);
        Fst = FormWindow->mainContainer()->findChild<THxFormSettings *>("fstMain");
        App = FormWindow->mainContainer()->findChild<THxAppSettings *>("appMain");
        ASSERT_TRUE(Fst && App);
        Loaded = FormWindow->contents();
    }
    void TearDown() override { CloseForm(FormWindow); }

    // Original is the text of the file, Loaded what the form window writes of it before any edit.
    // The tests compare with Loaded, so that differences that come from Designer's own way of
    // writing a form do not count as changes.
    QString Original, Loaded;
    QDesignerFormWindowInterface *FormWindow = nullptr;
    // Both belong to the form in FormWindow and are gone once TearDown() has closed it.
    THxFormSettings *Fst = nullptr;
    THxAppSettings *App = nullptr;
};

} // namespace

// Changes six properties of different kinds in one dialog: a string, three enums, a set and the
// settings list. It then follows them through the undo stack, the saved XML, an undo and a redo.
TEST_F(WriteBack, OKIsOneUndoableStepThatDesignerSaves)
{
    QStringList components;
    ScopedRunner runner([&components](QDialog &Dialog) {
        TfrmEditTHxSettings &D = Editor(Dialog);
        components = DesignTest::Items(D.tvwProperties);
        D.edtSoftwareName->setText("Payroll");
        // The enum value serves as the index, which holds as long as the combo box lists its
        // entries in the order of the enumerators. A new entry has to keep to that order in both
        // places.
        D.cbxRootKey->setCurrentIndex(int(hxrkCurrentUser));
        D.cbxSaveLocation->setCurrentIndex(int(hxslRegistry));
        D.btnFileOnly->click();
        // The file has hxfsLeft and hxfsHeight; this adds hxfsWidth, so the set saved below must
        // have three members, the two old ones included.
        D.chkWidth->setChecked(true);
        ChooseInTree(D, "Edit1.text");
        D.btnOK->click();
    });
    DoubleClick(Fst);
    ASSERT_EQ(runner.Runs, 1);

    // The dialog lists the developer's objects, tab pages below Qt's own
    // stacked widget included, but no spacer and none of Qt's own children.
    for (const char *name :
         {"CheckBox1", "tabPages", "tabFirst", "Edit1", "fstMain", "appMain", "mnuFile", "actOpen"})
        EXPECT_TRUE(components.contains(QLatin1String(name))) << name;
    EXPECT_FALSE(components.contains("spcFirst"));
    EXPECT_FALSE(components.contains("qt_tabwidget_stackedwidget"));

    QUndoStack *undo = FormWindow->commandHistory();
    // One step for six changed properties: a single Undo must take back the whole dialog, not its
    // last property.
    EXPECT_EQ(undo->count(), 1);
    EXPECT_EQ(undo->text(0), QString("Edit HxFormSettings"));
    EXPECT_TRUE(FormWindow->isDirty());

    const QString saved = FormWindow->contents();
    const auto fst = SavedProperties(saved, "fstMain");
    EXPECT_EQ(fst.value("SoftwareName").text(), QString("Payroll"));
    EXPECT_EQ(fst.value("SoftwareName").attribute("notr"), QString("true"));
    EXPECT_EQ(fst.value("RegistryRootKey").tagName(), QString("enum"));
    EXPECT_EQ(fst.value("RegistryRootKey").text(), QString("HxSetting::hxrkCurrentUser"));
    EXPECT_EQ(fst.value("SaveLocation").text(), QString("HxSetting::hxslRegistry"));
    EXPECT_EQ(fst.value("MRUDisplay").text(), QString("HxSetting::hxmdFileOnly"));
    // What the editor does not offer stays as it was.
    EXPECT_EQ(fst.value("CarryOver").text(), QString("true"));
    EXPECT_EQ(fst.value("FormSaveOpt").tagName(), QString("set"));
    // Sorted, because the order in which the members of a set are written has no meaning and
    // should not decide the test.
    QStringList members = fst.value("FormSaveOpt").text().split(u'|');
    members.sort();
    EXPECT_EQ(members, (QStringList{"HxSetting::hxfsHeight", "HxSetting::hxfsLeft",
                                    "HxSetting::hxfsWidth"}));
    // Bound settings first, then the generic one; still untranslatable.
    EXPECT_EQ(fst.value("Settings").attribute("notr"), QString("true"));
    // Four strings make up one setting, so the twelve here are three settings. A bound one has its
    // path in the second string and "False" in the fourth; the generic one has its name, "Last",
    // in the first and "True" in the fourth.
    EXPECT_EQ(StringListOf(fst.value("Settings")),
              (QStringList{"", "CheckBox1.checked", "", "False", "", "Edit1.text", "", "False",
                           "Last", "", "", "True"}));
    // Nothing else of the form changed.
    EXPECT_EQ(Without(FormMeaning(saved), "fstMain"), Without(FormMeaning(Loaded), "fstMain"));
    // Kept to compare with the form after the redo, which must bring back this state in full.
    const QMap<QString, QString> after = FormMeaning(saved);

    undo->undo();
    EXPECT_EQ(FormMeaning(FormWindow->contents()), FormMeaning(Loaded));
    EXPECT_FALSE(FormWindow->isDirty());
    // The saved text alone would not show whether the live component followed. Its getters are
    // asked too, and its settings must be back from three to two.
    EXPECT_EQ(Fst->GetSoftwareName(), QString("Ledger"));
    EXPECT_EQ(Fst->GetSaveLocation(), hxslStorage);
    EXPECT_EQ(Fst->Settings().size(), 2);
    undo->redo();
    EXPECT_EQ(FormMeaning(FormWindow->contents()), after);
    EXPECT_TRUE(FormWindow->isDirty());
    // The redo must also bind the path again: the setting at index 1, after CheckBox1.checked, has
    // to point to the live Edit1 and not just carry its name.
    ASSERT_EQ(Fst->Settings().size(), 3);
    EXPECT_EQ(Fst->Settings().at(1)->Component(),
              FormWindow->mainContainer()->findChild<QObject *>("Edit1"));
}

TEST_F(WriteBack, CancelLeavesNoStepAndACleanForm)
{
    // Both ways out run on the same form window, the second after the first, so a step or a
    // changed property left by the button would also show up in the round of the close box.
    for (const bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "Cancel");
        ScopedRunner runner([closeBox](QDialog &Dialog) {
            TfrmEditTHxSettings &D = Editor(Dialog);
            // Real edits come first; a dialog left untouched would pass even if its values were
            // written on the way out.
            D.edtSoftwareName->setText("Payroll");
            D.chkWidth->setChecked(true);
            ChooseInTree(D, "Edit1.text");
            if (closeBox)
                D.close();
            else
                D.btnCancel->click();
        });
        DoubleClick(Fst);
        EXPECT_EQ(runner.Runs, 1);
        EXPECT_EQ(FormWindow->commandHistory()->count(), 0);
        EXPECT_FALSE(FormWindow->isDirty());
        EXPECT_EQ(FormMeaning(FormWindow->contents()), FormMeaning(Loaded));
    }
}

// The settings come back bound first, then generic; nothing else changes.
TEST_F(WriteBack, OKWithoutChangesStillMarksTheFormChanged)
{
    ScopedRunner runner([](QDialog &Dialog) { Editor(Dialog).btnOK->click(); });
    DoubleClick(Fst);
    EXPECT_EQ(FormWindow->commandHistory()->count(), 1);
    EXPECT_TRUE(FormWindow->isDirty());
    const QString saved = FormWindow->contents();
    QMap<QString, QString> expected = FormMeaning(Loaded);
    // The settings are compared on their own below, because their order does change: in the file
    // the generic "Last" is at index 0 and CheckBox1.checked at index 1, and OK writes the bound
    // one first. That is also why an OK without edits still makes a step.
    expected.remove("property fstMain.Settings");
    QMap<QString, QString> meaning = FormMeaning(saved);
    meaning.remove("property fstMain.Settings");
    EXPECT_EQ(meaning, expected);
    EXPECT_EQ(StringListOf(SavedProperties(saved, "fstMain").value("Settings")),
              (QStringList{"", "CheckBox1.checked", "", "False", "Last", "", "", "True"}));
}

// The names an application component hands on reach its linked form
// settings components through their own form windows; its root key and
// location stay its own.
TEST_F(WriteBack, AnApplicationComponentsNamesReachTheLinkedFormsAsTheirOwnSteps)
{
    // The link crosses form windows: fstLinked sits on this second form and links to appMain of
    // the first, which must still be open. The ASSERTs below make sure that both form components
    // are linked before the names are changed.
    QDesignerFormWindowInterface *other =
        OpenForm(ReadTextFile(QStringLiteral(HX_PACKAGE_TEST_DIR "/LinkedForm.ui")));
    ASSERT_TRUE(other);
    auto *linked = other->mainContainer()->findChild<THxFormSettings *>("fstLinked");
    ASSERT_TRUE(linked);
    ASSERT_EQ(linked->GetAppSettingsCtrl(), App);
    ASSERT_EQ(Fst->GetAppSettingsCtrl(), App);
    const QString otherLoaded = other->contents();

    ScopedRunner runner([](QDialog &Dialog) {
        TfrmEditTHxSettings &D = Editor(Dialog);
        D.edtSoftwareName->setText("Shared");
        // Chosen to differ from fstLinked's root key, hxrkCurrentUser: were the key handed on like
        // the names, the check of the linked component below would find hxrkLocalMachine. fstMain
        // cannot show this, as it has that key already.
        D.cbxRootKey->setCurrentIndex(int(hxrkLocalMachine));
        D.btnOK->click();
    });
    DoubleClick(App);
    ASSERT_EQ(runner.Runs, 1);

    EXPECT_EQ(App->GetSoftwareName(), QString("Shared"));
    EXPECT_EQ(App->GetRegistryRootKey(), hxrkLocalMachine);
    EXPECT_EQ(Fst->GetSoftwareName(), QString("Shared"));
    EXPECT_EQ(Fst->GetRegistryRootKey(), hxrkLocalMachine); // its own, from the file
    EXPECT_EQ(linked->GetSoftwareName(), QString("Shared"));
    EXPECT_EQ(linked->GetRegistryRootKey(), hxrkCurrentUser);

    EXPECT_EQ(FormWindow->commandHistory()->count(), 1);
    EXPECT_TRUE(FormWindow->isDirty());
    // Each form window has its own undo stack, so one OK leaves two steps: one here for fstLinked,
    // and one on the first form that covers appMain and fstMain together.
    EXPECT_EQ(other->commandHistory()->count(), 1);
    EXPECT_TRUE(other->isDirty());
    EXPECT_EQ(SavedProperties(FormWindow->contents(), "appMain").value("SoftwareName").text(),
              QString("Shared"));
    EXPECT_EQ(SavedProperties(FormWindow->contents(), "fstMain").value("SoftwareName").text(),
              QString("Shared"));
    EXPECT_EQ(SavedProperties(other->contents(), "fstLinked").value("SoftwareName").text(),
              QString("Shared"));

    // The steps are undone separately, as an Undo on one form does not reach the other.
    other->commandHistory()->undo();
    EXPECT_EQ(FormMeaning(other->contents()), FormMeaning(otherLoaded));
    FormWindow->commandHistory()->undo();
    const QMap<QString, QString> undone = FormMeaning(FormWindow->contents());
    // The keys are compared before the values, since the loop visits only what is there after the
    // undo and would pass over a lost property. Comparing entry by entry lets a failure name the
    // property.
    EXPECT_EQ(undone.keys(), FormMeaning(Loaded).keys());
    for (auto it = undone.cbegin(); it != undone.cend(); ++it)
        EXPECT_EQ(it.value(), FormMeaning(Loaded).value(it.key())) << it.key().toStdString();
    CloseForm(other);
}

// An error of an editor ends in a message box (through the same modal
// runner), not in Designer's event loop; the dialog is gone.
TEST_F(WriteBack, AnEditorsErrorIsShownAndTheDialogFreed)
{
    QStringList shown;
    ScopedRunner runner([&shown](QDialog &Dialog) {
        // The runner is called twice. The first dialog is the editor, for which it throws; the
        // second is the message box that reports the error, which it notes and rejects. Without
        // this branch the throw would meet the message box as well.
        if (auto *box = qobject_cast<QMessageBox *>(&Dialog)) {
            shown << box->text();
            box->reject();
            return;
        }
        throw std::runtime_error("the dialog failed");
    });
    DoubleClick(Fst);
    EXPECT_EQ(runner.Runs, 2);
    // The text must be that of the exception, word for word, and shown just once.
    EXPECT_EQ(shown, QStringList{"the dialog failed"});
    EXPECT_EQ(FormWindow->commandHistory()->count(), 0);
    EXPECT_FALSE(FormWindow->isDirty());
    // allWidgets() also has hidden windows and those without a parent, so a dialog that was closed
    // but not deleted would still be found here.
    for (QWidget *window : QApplication::allWidgets())
        EXPECT_FALSE(qobject_cast<TfrmEditTHxSettings *>(window));
}

// A component as the widget box seeds it: an empty, untranslatable settings
// list. The empty list writes no element; the one the editor makes keeps the
// seed's notr flag.
TEST(WriteBackSeed, TheWidgetBoxSeedKeepsThePathsOutOfTranslation)
{
    // The seed is taken from the widget box itself, so the test runs on the XML that a drag from
    // the box would use. The category does not matter, as all of them are searched; if none has
    // the component, seed stays empty and the ASSERT ends the test.
    QDesignerWidgetBoxInterface *box = Core()->widgetBox();
    QString seed;
    for (int i = 0; i < box->categoryCount(); ++i)
        for (int j = 0; j < box->widgetCount(i); ++j)
            if (box->widget(i, j).name() == QLatin1String("THxFormSettings"))
                seed = box->widget(i, j).domXml();
    ASSERT_FALSE(seed.isEmpty());
    // The seed's component, placed on a form of its own.
    QString ui = seed;
    // A seed has the component directly below <ui>, while a form needs a class and a container
    // widget around it. This opens the container SeedForm and the next replacement closes it. Both
    // look for exact text, spaces and line breaks included, and change nothing when it is not
    // found, so they must follow any change in how the seed is laid out.
    ui.replace(QLatin1String("<ui language=\"c++\" displayname=\"THxFormSettings\">"),
               QLatin1String("<ui version=\"4.0\"><class>SeedForm</class>"
                             "<widget class=\"QWidget\" name=\"SeedForm\">"));
    ui.replace(QLatin1String(" </widget>\n <customwidgets>"),
               QLatin1String(" </widget>\n </widget>\n <customwidgets>"));
    QDesignerFormWindowInterface *form = OpenForm(ui);
    ASSERT_TRUE(form);
    auto *fst = form->mainContainer()->findChild<THxFormSettings *>("hxFormSettings");
    ASSERT_TRUE(fst);
    EXPECT_FALSE(SavedProperties(form->contents(), "hxFormSettings").contains("Settings"));

    // Made by Designer's factory and handed to manageWidget(), so that the form window counts it
    // among its own widgets. It needs its name before the editor opens, because the tree is
    // searched for "CheckBox1.checked".
    QWidget *check = Core()->widgetFactory()->createWidget("QCheckBox", form->mainContainer());
    check->setObjectName("CheckBox1");
    form->manageWidget(check);
    ScopedRunner runner([](QDialog &Dialog) {
        ChooseInTree(Editor(Dialog), "CheckBox1.checked");
        Editor(Dialog).btnOK->click();
    });
    DoubleClick(fst);
    const auto saved = SavedProperties(form->contents(), "hxFormSettings");
    EXPECT_EQ(StringListOf(saved.value("Settings")),
              (QStringList{"", "CheckBox1.checked", "", "False"}));
    EXPECT_EQ(saved.value("Settings").attribute("notr"), QString("true"));
    // The undo must lead back to the empty list, which writes no element, and not to an element
    // without strings.
    form->commandHistory()->undo();
    EXPECT_FALSE(SavedProperties(form->contents(), "hxFormSettings").contains("Settings"));
    CloseForm(form);
}

namespace {

// The body of the retranslateUi() that uic makes of a form file; empty (with
// a test failure) when uic cannot be run or refuses the file.
QString RetranslateUiOf(const QString &Ui)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Form.ui"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        ADD_FAILURE() << "cannot write " << path.toStdString();
        return {};
    }
    file.write(Ui.toUtf8());
    // Closed before uic starts, so that the buffered text is on the disk when the other process
    // reads it.
    file.close();
    QProcess uic;
    uic.start(QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) + QStringLiteral("/uic"),
              {path});
    // waitForFinished() also returns false when uic could not be started, so a missing program
    // ends here too and not only a refused file.
    if (!uic.waitForFinished(60000) || uic.exitCode() != 0) {
        ADD_FAILURE() << "uic failed: " << uic.readAllStandardError().toStdString();
        return {};
    }
    const QString code = QString::fromUtf8(uic.readAllStandardOutput());
    const qsizetype start = code.indexOf(QLatin1String("void retranslateUi("));
    EXPECT_GE(start, 0) << code.toStdString();
    // Cut from the head of the function to the comment that uic puts after its closing brace.
    // Without the cut, the setter calls in setupUi() would be found too, and those are allowed.
    return start < 0
               ? QString()
               : code.mid(start, code.indexOf(QLatin1String("} // retranslateUi"), start) - start);
}

// The element as text, with its attributes, so that two elements can be compared by more than
// their content. A null element gives an empty string.
QString XmlOf(const QDomElement &Element)
{
    QString text;
    QTextStream stream(&text);
    Element.save(stream, 0);
    return text;
}

} // namespace

// Names and paths that the editors write are never translated, also where
// the file had them translatable: uic then sets them once in setupUi(), and a
// language change (retranslateUi()) leaves the store's key as it is. What the
// editors leave as it was keeps the file's flags.
TEST(WriteBackUntranslated, EveryStringTheEditorsWriteIsMarkedNotr)
{
    QString ui = ReadTextFile(QStringLiteral(HX_PACKAGE_TEST_DIR "/DesignForm.ui"));
    // With every flag taken out, a notr in the saved form can only come from the editors.
    ui.replace(QLatin1String(" notr=\"true\""), QString());
    QDesignerFormWindowInterface *form = OpenForm(ui);
    ASSERT_TRUE(form);
    auto *fst = form->mainContainer()->findChild<THxFormSettings *>("fstMain");
    auto *app = form->mainContainer()->findChild<THxAppSettings *>("appMain");
    ASSERT_TRUE(fst && app);
    // Taken before either editor runs, as the state that decides below which properties were
    // written.
    const QString loaded = form->contents();
    {
        // Handed on to the linked form component too.
        ScopedRunner runner([](QDialog &Dialog) {
            TfrmEditTHxSettings &D = Editor(Dialog);
            D.edtCompanyName->setText("Acme");
            D.edtSoftwareName->setText("Payroll");
            D.btnOK->click();
        });
        DoubleClick(app);
        EXPECT_EQ(runner.Runs, 1);
    }
    {
        ScopedRunner runner([](QDialog &Dialog) {
            TfrmEditTHxSettings &D = Editor(Dialog);
            D.edtSoftwareVersion->setText("2.0");
            ChooseInTree(D, "Edit1.text");
            D.btnOK->click();
        });
        DoubleClick(fst);
        EXPECT_EQ(runner.Runs, 1);
    }
    const QString saved = form->contents();
    QStringList written;
    for (const char *component : {"fstMain", "appMain"}) {
        const auto before = SavedProperties(loaded, component);
        const auto after = SavedProperties(saved, component);
        for (auto it = after.cbegin(); it != after.cend(); ++it) {
            // Only strings and string lists are translatable; enums, sets and numbers have no notr
            // flag to check.
            if (it->tagName() != QLatin1String("string") &&
                it->tagName() != QLatin1String("stringlist"))
                continue;
            // A property that the form did not have before gives a null element here, so its text
            // is empty and it counts as written. One left as it was must still be without the
            // flag, as the file now has it.
            if (XmlOf(before.value(it.key())) == XmlOf(*it)) {
                EXPECT_FALSE(it->hasAttribute("notr"))
                    << component << "." << it.key().toStdString();
                continue;
            }
            // Noted as the start of the call that uic would generate, such as
            // "fstMain->setSoftwareVersion(". The bracket keeps it from matching a setter with a
            // longer name.
            written << QStringLiteral("%1->set%2(").arg(QLatin1String(component), it.key());
            EXPECT_EQ(it->attribute("notr").toStdString(), "true")
                << component << "." << it.key().toStdString();
        }
    }
    // The list is fixed so that the checks above cannot pass by finding nothing written.
    // CompanyName and SoftwareName of fstMain come from appMain's editor, which hands them on;
    // Settings and SoftwareVersion come from its own.
    EXPECT_EQ(written, (QStringList{"fstMain->setCompanyName(", "fstMain->setSettings(",
                                    "fstMain->setSoftwareName(", "fstMain->setSoftwareVersion(",
                                    "appMain->setCompanyName(", "appMain->setSoftwareName("}));
    const QString retranslate = RetranslateUiOf(saved);
    EXPECT_FALSE(retranslate.isEmpty());
    for (const QString &call : std::as_const(written))
        EXPECT_FALSE(retranslate.contains(call)) << call.toStdString() << retranslate.toStdString();
    CloseForm(form);
}

// Opening a form keeps the names of its linked form component as the file
// has them, also where they are not its application component's: opening and
// saving an unchanged form writes the same file, and copying and pasting the
// component on its form keeps them too.
TEST_F(WriteBack, ALinkedFormKeepsItsOwnNamesThroughReopeningAndPasting)
{
    ASSERT_EQ(Fst->GetAppSettingsCtrl(), App);
    // Gives fstMain a version that appMain does not have, its own being empty. If opening or
    // pasting took the names from the application component, "2.0" would be lost.
    FormWindow->cursor()->setWidgetProperty(Fst, "SoftwareVersion", QString("2.0"));
    ASSERT_EQ(App->GetSoftwareVersion(), QString());
    const QString saved = FormWindow->contents();
    EXPECT_EQ(SavedProperties(saved, "fstMain").value("SoftwareVersion").text(), QString("2.0"));

    QDesignerFormWindowInterface *reopened = OpenForm(saved);
    ASSERT_TRUE(reopened);
    auto *fst = reopened->mainContainer()->findChild<THxFormSettings *>("fstMain");
    ASSERT_TRUE(fst);
    // The first form is still open and has an appMain too; the link must go to the one on the
    // reopened form.
    EXPECT_EQ(fst->GetAppSettingsCtrl(),
              reopened->mainContainer()->findChild<THxAppSettings *>("appMain"));
    EXPECT_EQ(fst->GetSoftwareVersion(), QString("2.0"));
    // Compared as text and not by FormMeaning(): opening and saving must not change even the way
    // the file is written.
    EXPECT_EQ(reopened->contents().toStdString(), saved.toStdString());

    // Copied and pasted on the same form: a second linked component.
    QDesignerFormWindowManagerInterface *manager = Core()->formWindowManager();
    // The copy and paste actions work on the active form window and its selection. Events are
    // processed after each change, so that the actions are up to date before isEnabled() is asked.
    manager->setActiveFormWindow(reopened);
    reopened->clearSelection(false);
    reopened->selectWidget(fst, true);
    ProcessEvents();
    QAction *copy = manager->action(QDesignerFormWindowManagerInterface::CopyAction);
    QAction *paste = manager->action(QDesignerFormWindowManagerInterface::PasteAction);
    ASSERT_TRUE(copy->isEnabled());
    copy->trigger();
    ProcessEvents();
    ASSERT_TRUE(paste->isEnabled());
    paste->trigger();
    ProcessEvents();
    const QList<THxFormSettings *> components =
        reopened->mainContainer()->findChildren<THxFormSettings *>();
    ASSERT_EQ(components.size(), 2);
    for (THxFormSettings *component : components) {
        // The two components have different names, so each is looked up in the saved form by its
        // own.
        SCOPED_TRACE(component->objectName().toStdString());
        EXPECT_EQ(component->GetSoftwareVersion(), QString("2.0"));
        EXPECT_EQ(SavedProperties(reopened->contents(), component->objectName())
                      .value("SoftwareVersion")
                      .text(),
                  QString("2.0"));
    }
    CloseForm(reopened);
}

// Pasted onto another form, the component's paths to widgets that are not
// there are shown as such in its editor and written back as they were; the
// editor links it to no application component of that form.
TEST_F(WriteBack, APastedComponentsPathsToWidgetsNotOnItsFormSurviveTheEditor)
{
    QDesignerFormWindowInterface *other =
        OpenForm(ReadTextFile(QStringLiteral(HX_PACKAGE_TEST_DIR "/OtherForm.ui")));
    ASSERT_TRUE(other);
    QDesignerFormWindowManagerInterface *manager = Core()->formWindowManager();
    manager->setActiveFormWindow(FormWindow);
    FormWindow->clearSelection(false);
    FormWindow->selectWidget(Fst, true);
    ProcessEvents();
    manager->action(QDesignerFormWindowManagerInterface::CopyAction)->trigger();
    manager->setActiveFormWindow(other);
    ProcessEvents();
    manager->action(QDesignerFormWindowManagerInterface::PasteAction)->trigger();
    ProcessEvents();
    // Looked up by type alone, as the test does not rely on the name that the component has after
    // pasting.
    auto *pasted = other->mainContainer()->findChild<THxFormSettings *>();
    ASSERT_TRUE(pasted);
    ASSERT_EQ(pasted->GetAppSettingsCtrl(), nullptr);

    QStringList marked;
    ScopedRunner runner([&marked](QDialog &Dialog) {
        TfrmEditTHxSettings &D = Editor(Dialog);
        D.pgcComps->setCurrentWidget(D.tabSelProps);
        // The editor shows a path in italics when its widget is not on the form, and says so in
        // the tooltip. Only CheckBox1.checked may be marked: the generic setting "Last" has no
        // widget to miss.
        for (int row = 0; row < D.lstProperties->count(); ++row)
            if (QListWidgetItem *item = D.lstProperties->item(row); item->font().italic())
                marked << item->toolTip();
        D.btnOK->click();
    });
    DoubleClick(pasted);
    ASSERT_EQ(runner.Runs, 1);
    EXPECT_EQ(marked, QStringList{"CheckBox1 is not on this form"});
    const auto saved = SavedProperties(other->contents(), pasted->objectName());
    // The same strings that an OK without changes writes on the component's own form: the path is
    // kept as text even though no widget answers to it.
    EXPECT_EQ(StringListOf(saved.value("Settings")),
              (QStringList{"", "CheckBox1.checked", "", "False", "Last", "", "", "True"}));
    EXPECT_FALSE(saved.contains("AppSettingsCtrl"));
    EXPECT_EQ(pasted->GetAppSettingsCtrl(), nullptr);
    CloseForm(other);
}
