/*
 * Checks the package from Designer's side: how the components are registered, which editor they
 * offer, and what loading, creating and saving them does to a form. The tests share the one core
 * from the harness, and those that need a form hold it in an OpenedForm, which closes it when the
 * test ends. Loading tests look at the live components, saving tests at the XML from contents().
 * The last two compare whole forms before and after a trip through Designer.
 */
#include "FormEditorHarness.h"
#include "FormMeaning.h"
#include "HxSetting.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QDomDocument>
#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QtDesigner/QDesignerFormEditorInterface>
#include <QtDesigner/QDesignerFormWindowCursorInterface>
#include <QtDesigner/QDesignerFormWindowInterface>
#include <QtDesigner/QDesignerPropertySheetExtension>
#include <QtDesigner/QDesignerTaskMenuExtension>
#include <QtDesigner/QDesignerWidgetBoxInterface>
#include <QtDesigner/QDesignerWidgetDataBaseInterface>
#include <QtDesigner/QDesignerWidgetFactoryInterface>
#include <QtDesigner/QExtensionManager>
#include <QUndoStack>

using namespace HxSetting;
using namespace PackageTest;

namespace {

// Written with the namespace, the form used by the class attribute in a .ui file and by Designer's
// widget database and factory.
const QString FormClass = QStringLiteral("HxSetting::THxFormSettings");
const QString AppClass = QStringLiteral("HxSetting::THxAppSettings");

// An unreadable file gives a test failure and an empty string.
QString Fixture(const char *Name)
{
    return ReadTextFile(QStringLiteral(HX_PACKAGE_TEST_DIR "/") + QLatin1String(Name));
}

// Null if no extension is registered for the object, so callers that depend on it check first.
QDesignerPropertySheetExtension *SheetOf(QObject *Object)
{
    return qt_extension<QDesignerPropertySheetExtension *>(Core()->extensionManager(), Object);
}

QDesignerTaskMenuExtension *TaskMenuOf(QObject *Object)
{
    return qt_extension<QDesignerTaskMenuExtension *>(Core()->extensionManager(), Object);
}

// Closes the form on every way out of a test, including the early return of a failed ASSERT, so
// that no form window is left in the shared host. It must not be copied, as both copies would
// close the same window.
struct OpenedForm
{
    explicit OpenedForm(const QString &Ui) : FormWindow(OpenForm(Ui)) {}
    ~OpenedForm() { CloseForm(FormWindow); }
    // Null both when the form did not open and when it has no such object.
    template <typename T> T *Find(const char *Name) const
    {
        return FormWindow ? FormWindow->mainContainer()->findChild<T *>(QLatin1String(Name))
                          : nullptr;
    }
    // Null if Designer refused the text. Tests assert it first; CloseForm accepts null.
    QDesignerFormWindowInterface *FormWindow;
};

} // namespace

TEST(Package, RegistersBothComponentsInTheCorvandelGroup)
{
    QDesignerWidgetBoxInterface *box = Core()->widgetBox();
    // Stays -1 if the group is missing, which the assertion after the loop turns into a clear
    // failure before the index is used.
    int group = -1;
    for (int i = 0; i < box->categoryCount(); ++i)
        if (box->category(i).name() == QLatin1String("Corvandel"))
            group = i;
    ASSERT_GE(group, 0);
    // Fatal, because the lines below read entries 0 and 1. Their order in the group is part of
    // what is checked.
    ASSERT_EQ(box->widgetCount(group), 2);
    // Named as the README names them; a drop writes the namespaced class.
    EXPECT_EQ(box->widget(group, 0).name(), QString("THxFormSettings"));
    EXPECT_EQ(box->widget(group, 1).name(), QString("THxAppSettings"));
    EXPECT_TRUE(box->widget(group, 0).domXml().contains(
        QStringLiteral("<widget class=\"%1\"").arg(FormClass)));
    EXPECT_TRUE(box->widget(group, 1).domXml().contains(
        QStringLiteral("<widget class=\"%1\"").arg(AppClass)));
    // The widget box's seed keeps property paths and names out of translation.
    const QString seed = box->widget(group, 0).domXml();
    // The seed is the XML that a drop inserts. The marks have to be in it already, or a newly
    // dropped component would offer its property paths to translators.
    EXPECT_TRUE(seed.contains(QLatin1String("<stringlist notr=\"true\"/>"))) << seed.toStdString();
    EXPECT_TRUE(seed.contains(QLatin1String("stringpropertyspecification name=\"SoftwareName\" "
                                            "notr=\"true\"")));

    QDesignerWidgetDataBaseInterface *widgets = Core()->widgetDataBase();
    for (const QString &name : {FormClass, AppClass}) {
        SCOPED_TRACE(name.toStdString());
        // A class that Designer does not know gives -1.
        const int index = widgets->indexOfClassName(name);
        ASSERT_GE(index, 0);
        QDesignerWidgetDataBaseItemInterface *item = widgets->item(index);
        EXPECT_EQ(item->group(), QString("Corvandel"));
        EXPECT_EQ(item->includeFile(), QString("HxSetting.h"));
        EXPECT_FALSE(item->toolTip().isEmpty());
        EXPECT_TRUE(item->whatsThis().startsWith(QLatin1String("HxSettings for Qt Designer ")))
            << item->whatsThis().toStdString();
        // The text ends with the Qt version the package was built with. The macro is fixed when
        // this test is compiled, so both have to be built against the same Qt.
        EXPECT_TRUE(item->whatsThis().endsWith(QLatin1String(QT_VERSION_STR)));
        // QIcon may return a smaller pixmap than asked for but does not enlarge one, so the exact
        // size shows that the icon has an image of at least 24 by 24.
        const QPixmap icon = item->icon().pixmap(24, 24);
        EXPECT_EQ(icon.size(), QSize(24, 24));
        // Designer must not treat the glyph as a place to drop other widgets into.
        EXPECT_FALSE(item->isContainer());
    }
    // Designer learns the default values from a component it builds without a
    // parent: a form component's are those of a plain form.
    const QList<QVariant> defaults =
        widgets->item(widgets->indexOfClassName(FormClass))->defaultPropertyValues();
    // The default values are listed in property order, so the property's index in the meta-object
    // finds its value. The bound is asserted because at() does not accept an index past the end.
    const int location = THxFormSettings::staticMetaObject.indexOfProperty("SaveLocation");
    ASSERT_LT(location, defaults.size());
    EXPECT_EQ(defaults.at(location).toInt(), int(hxslRegistry));
}

TEST(Package, TheTaskMenuOffersTheComponentEditor)
{
    OpenedForm form(Fixture("DesignForm.ui"));
    ASSERT_TRUE(form.FormWindow);
    const struct
    {
        const char *Name;
        const char *Verb;
    } cases[] = {{"fstMain", "HxFormSettings Editor"}, {"appMain", "HxAppSettings Editor"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // Looked up through the common base class, so one loop serves both components.
        auto *component = form.Find<THxSettings>(c.Name);
        ASSERT_TRUE(component);
        QDesignerTaskMenuExtension *menu = TaskMenuOf(component);
        ASSERT_TRUE(menu);
        // Exactly one entry, which also makes the calls to first() below valid.
        ASSERT_EQ(menu->taskActions().size(), 1);
        EXPECT_EQ(menu->taskActions().first()->text(), QString(c.Verb));
        // The preferred action is the one Designer runs on a double-click, so that has to open the
        // same editor as the menu.
        EXPECT_EQ(menu->preferredEditAction(), menu->taskActions().first());
    }
    // Stock widgets get no such entry.
    auto *check = form.Find<QWidget>("CheckBox1");
    ASSERT_TRUE(check);
    // Designer may have a task menu of its own for a check box, or none; either is fine as long as
    // the package adds nothing to it.
    QDesignerTaskMenuExtension *other = TaskMenuOf(check);
    if (other) {
        for (QAction *action : other->taskActions())
            EXPECT_FALSE(action->text().contains(QLatin1String("Settings Editor")));
    }
}

TEST(Package, ComponentsLoadedFromAFileAreDesignedOnTheFormUnderDesign)
{
    OpenedForm form(Fixture("DesignForm.ui"));
    ASSERT_TRUE(form.FormWindow);
    auto *fst = form.Find<THxFormSettings>("fstMain");
    auto *app = form.Find<THxAppSettings>("appMain");
    ASSERT_TRUE(fst && app);
    EXPECT_TRUE(fst->IsDesigning());
    EXPECT_TRUE(app->IsDesigning());
    // The components load at the next event-loop turn. OpenForm has already run the queued work,
    // so loading must be over here.
    EXPECT_FALSE(fst->IsLoading());
    EXPECT_FALSE(app->IsLoading());
    EXPECT_EQ(fst->Form(), form.FormWindow->mainContainer());
    // Every property of the file, enumerations and sets included.
    EXPECT_EQ(fst->GetSoftwareName(), QString("Ledger"));
    EXPECT_EQ(fst->GetRegistryRootKey(), hxrkLocalMachine);
    // Just two of the flags are set in the file, so a component that ignored it and kept its
    // defaults would fail here.
    EXPECT_EQ(fst->GetFormSaveOpt(), THxFormSaveOpt(hxfsLeft | hxfsHeight));
    EXPECT_EQ(fst->GetSaveLocation(), hxslStorage);
    EXPECT_EQ(fst->GetMRUDisplay(), hxmdAbbPath);
    EXPECT_TRUE(fst->GetCarryOver());
    EXPECT_FALSE(app->GetCarryOver());
    EXPECT_EQ(app->GetSaveLocation(), hxalUser);
    // References by name are resolved on the form under design.
    EXPECT_EQ(fst->GetMRUMenu(), form.Find<QMenu>("mnuFile"));
    EXPECT_EQ(fst->GetAppSettingsCtrl(), app);
    // Asserted before at(1) is read. The second setting is the one bound to CheckBox1.checked.
    ASSERT_EQ(fst->Settings().size(), 2);
    EXPECT_EQ(fst->Settings().at(1)->Component(), form.Find<QObject>("CheckBox1"));
    // The settings are children of their component and so are destroyed with it.
    for (THxSetting *setting : fst->Settings())
        EXPECT_EQ(setting->parent(), fst);
    ASSERT_EQ(app->Settings().size(), 1);
    // The settings list is saved, but not offered in the property editor.
    QDesignerPropertySheetExtension *sheet = SheetOf(fst);
    ASSERT_TRUE(sheet);
    // The property has to exist in the sheet, since Designer saves through it; it is only hidden.
    // The visible properties checked below show that the sheet as a whole is not.
    const int index = sheet->indexOf(QStringLiteral("Settings"));
    ASSERT_GE(index, 0);
    EXPECT_FALSE(sheet->isVisible(index));
    EXPECT_TRUE(sheet->isVisible(sheet->indexOf(QStringLiteral("SaveLocation"))));
    EXPECT_TRUE(sheet->isVisible(sheet->indexOf(QStringLiteral("CarryOver"))));
    EXPECT_TRUE(SheetOf(app)->isVisible(SheetOf(app)->indexOf(QStringLiteral("CarryOver"))));
}

TEST(Package, SavingTheLoadedFormKeepsEveryProperty)
{
    OpenedForm form(Fixture("DesignForm.ui"));
    ASSERT_TRUE(form.FormWindow);
    const QString saved = form.FormWindow->contents();
    // The value elements are kept, not just their texts, because the tag and the notr attribute
    // matter as well.
    const auto fst = SavedProperties(saved, QStringLiteral("fstMain"));
    EXPECT_EQ(fst.value("SoftwareName").text(), QString("Ledger"));
    EXPECT_EQ(fst.value("SoftwareName").attribute("notr"), QString("true"));
    EXPECT_EQ(fst.value("RegistryRootKey").tagName(), QString("enum"));
    // Enumerators are written with their namespace, which the code generated from the form needs
    // in order to compile.
    EXPECT_EQ(fst.value("RegistryRootKey").text(), QString("HxSetting::hxrkLocalMachine"));
    EXPECT_EQ(fst.value("FormSaveOpt").tagName(), QString("set"));
    // The order of the flags in a set carries no meaning, so they are sorted before comparing:
    // hxfsHeight comes before hxfsLeft.
    QStringList members = fst.value("FormSaveOpt").text().split(u'|');
    members.sort();
    EXPECT_EQ(members, (QStringList{"HxSetting::hxfsHeight", "HxSetting::hxfsLeft"}));
    EXPECT_EQ(fst.value("SaveLocation").text(), QString("HxSetting::hxslStorage"));
    EXPECT_EQ(fst.value("MRUDisplay").text(), QString("HxSetting::hxmdAbbPath"));
    EXPECT_EQ(fst.value("CarryOver").tagName(), QString("bool"));
    EXPECT_EQ(fst.value("CarryOver").text(), QString("true"));
    EXPECT_EQ(fst.value("MRUMenuItem").text(), QString("mnuFile"));
    EXPECT_EQ(fst.value("AppSettingsCtrl").text(), QString("appMain"));
    EXPECT_EQ(fst.value("Settings").attribute("notr"), QString("true"));
    // Two settings of four strings each. Empty strings have to be written too, because a dropped
    // one would shift all that follow.
    EXPECT_EQ(StringListOf(fst.value("Settings")),
              (QStringList{"Last", "", "", "True", "", "CheckBox1.checked", "", "False"}));
    const auto app = SavedProperties(saved, QStringLiteral("appMain"));
    EXPECT_EQ(app.value("SaveLocation").text(), QString("HxSetting::hxalUser"));
    EXPECT_EQ(StringListOf(app.value("Settings")), (QStringList{"Shared", "False"}));
}

TEST(Package, ACreatedComponentHasThePlainDefaultsOfTheFormUnderDesign)
{
    OpenedForm form(Fixture("DesignForm.ui"));
    ASSERT_TRUE(form.FormWindow);
    // As a drop from the widget box: the factory creates it on the form, the
    // form window manages it.
    QWidget *parent = form.Find<QWidget>("centralwidget");
    QWidget *widget = Core()->widgetFactory()->createWidget(FormClass, parent);
    ASSERT_TRUE(widget);
    // Makes the widget part of the form. Before this call it is just a child that Designer would
    // not save.
    form.FormWindow->manageWidget(widget);
    ProcessEvents();
    auto *fst = qobject_cast<THxFormSettings *>(widget);
    ASSERT_TRUE(fst);
    EXPECT_TRUE(fst->IsDesigning());
    EXPECT_FALSE(fst->IsLoading());
    EXPECT_EQ(fst->Form(), form.FormWindow->mainContainer());
    // Designer hosts the form in an MDI sub-window; that is not the form's.
    EXPECT_EQ(fst->GetSaveLocation(), hxslRegistry);
    // All five flags, in contrast to the two that the fixture's own component loads.
    EXPECT_EQ(fst->GetFormSaveOpt(),
              THxFormSaveOpt(hxfsLeft | hxfsTop | hxfsWidth | hxfsHeight | hxfsState));
    // No settings: no list in the file.
    const auto saved = SavedProperties(form.FormWindow->contents(), widget->objectName());
    // The name is asked from the widget, as it was not set here. An empty list is left out
    // altogether instead of being written as an empty element.
    EXPECT_FALSE(saved.contains("Settings"));
}

// The demo's form, opened and saved by Designer, says what it said: the same
// class (agreeing with the top-level name, as Designer wants it), every
// property of the component and of the controls, the connections.
TEST(Package, TheDemoFormSurvivesARoundTripThroughDesigner)
{
    const QString original =
        ReadTextFile(QStringLiteral(HX_TEST_SOURCE_DIR "/demo/prefdemo/Main.ui"));
    OpenedForm form(original);
    ASSERT_TRUE(form.FormWindow);
    // OpenForm resets the flag before it runs the queued work, so this shows that the components'
    // delayed loading does not mark the form as changed.
    EXPECT_FALSE(form.FormWindow->isDirty());
    const QMap<QString, QString> before = FormMeaning(original);
    EXPECT_EQ(before.value("class"), form.FormWindow->mainContainer()->objectName());
    const QMap<QString, QString> after = FormMeaning(form.FormWindow->contents());
    // Two passes are needed. This one finds entries that were lost or changed, a lost one reading
    // as an empty string; the next finds entries that Designer added.
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        EXPECT_EQ(after.value(it.key()).toStdString(), it.value().toStdString())
            << it.key().toStdString();
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        EXPECT_TRUE(before.contains(it.key())) << "added: " << it.key().toStdString();
    // Guards against a hollow success: if the demo's form no longer set these properties, the
    // comparison would pass without covering an enumeration or a set.
    EXPECT_TRUE(before.contains("property fstMain.FormSaveOpt"));
    EXPECT_TRUE(before.contains("property fstMain.SaveLocation"));
}

// Opening a form and saving it unchanged writes the same file. The forms
// that Designer wrote (the demo's, and those of these tests) come back byte for
// byte; every form of the source tree, once Designer has written it, too.
TEST(Package, OpeningAndSavingEveryFormOfTheTreeChangesNothing)
{
    // For a form that Designer did not write, the first save may change the layout of the text, so
    // only the second save is compared. Opening one marked false thus gives a first text that may
    // differ from the source and a second that must equal the first.
    const struct
    {
        const char *Path;
        bool WrittenByDesigner;
    } forms[] = {{"demo/prefdemo/Main.ui", true},
                 {"tests/package/DesignForm.ui", true},
                 {"tests/package/LinkedForm.ui", true},
                 {"tests/design/EditorForm.ui", false},
                 {"tests/runtime/components/PlacementForm.ui", false},
                 {"tests/runtime/components/SettingsForm.ui", false},
                 {"tests/runtime/components/SharedMainForm.ui", false},
                 {"tests/runtime/components/SharedOtherForm.ui", false}};
    for (const auto &f : forms) {
        SCOPED_TRACE(f.Path);
        const QString original =
            ReadTextFile(QStringLiteral(HX_TEST_SOURCE_DIR "/") + QLatin1String(f.Path));
        // Declared outside the block, so that the first window is closed before the saved text is
        // opened again and the two copies cannot link to each other.
        QString saved;
        {
            OpenedForm form(original);
            ASSERT_TRUE(form.FormWindow);
            saved = form.FormWindow->contents();
        }
        if (f.WrittenByDesigner) {
            EXPECT_EQ(saved.toStdString(), original.toStdString());
        }
        // Done for all forms: what Designer has written once must come back unchanged.
        OpenedForm again(saved);
        ASSERT_TRUE(again.FormWindow);
        EXPECT_EQ(again.FormWindow->contents().toStdString(), saved.toStdString());
    }
}
