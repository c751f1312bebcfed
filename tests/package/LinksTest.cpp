// Links between the components and to the widgets they keep, while the
// developer deletes, cuts, pastes and undoes on real form windows.

#include "FormEditorHarness.h"
#include "FormMeaning.h"
#include "HxSetting.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QCursor>
#include <QtDesigner/QDesignerFormEditorInterface>
#include <QtDesigner/QDesignerFormWindowInterface>
#include <QtDesigner/QDesignerFormWindowManagerInterface>
#include <QUndoStack>

using namespace HxSetting;
using namespace PackageTest;

namespace {

using Action = QDesignerFormWindowManagerInterface::Action;

// Gives each test a freshly loaded DesignForm.ui whose two components are already linked. A fatal
// failure in SetUp keeps the test body from running, so tests use the three pointers without
// checking them.
class Links : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FormWindow = OpenForm(ReadTextFile(QStringLiteral(HX_PACKAGE_TEST_DIR "/DesignForm.ui")));
        ASSERT_TRUE(FormWindow);
        Fst = Find<THxFormSettings>("fstMain");
        App = Find<THxAppSettings>("appMain");
        ASSERT_TRUE(Fst && App);
        ASSERT_EQ(Fst->GetAppSettingsCtrl(), App);
    }
    // CloseForm ignores null, so this also works when SetUp could not open the form.
    void TearDown() override { CloseForm(FormWindow); }

    template <typename T> T *Find(const char *Name) const
    {
        return FormWindow->mainContainer()->findChild<T *>(QLatin1String(Name));
    }

    // Selects Widget alone and runs one of Designer's edit actions on it.
    void Run(Action Which, QWidget *Widget = nullptr)
    {
        QDesignerFormWindowManagerInterface *manager = Core()->formWindowManager();
        manager->setActiveFormWindow(FormWindow);
        // Without a widget the selection stays as it is, which is what a paste after a cut wants.
        if (Widget) {
            FormWindow->clearSelection(false);
            FormWindow->selectWidget(Widget, true);
            ProcessEvents();
        }
        QAction *action = manager->action(Which);
        // Triggering a disabled action does nothing, and the test would then go on to check an
        // unchanged form. The assertion leaves only this function, not the test that called it.
        ASSERT_TRUE(action->isEnabled());
        action->trigger();
        ProcessEvents();
    }

    // Reads what a save would write now, not the component's state in memory. A missing property
    // and an empty one both give an empty string.
    QString Saved(const char *Component, const char *Property) const
    {
        return SavedProperties(FormWindow->contents(), Component).value(Property).text();
    }

    QStringList SavedList(const char *Component) const
    {
        return StringListOf(SavedProperties(FormWindow->contents(), Component).value("Settings"));
    }

    // TearDown closes whatever this points to, so a test that closes the form itself has to put
    // another one, or null, here.
    QDesignerFormWindowInterface *FormWindow = nullptr;
    // Tests compare these two pointers after an undo as well: undoing a deletion has to bring back
    // the same object, not a new one with the same name.
    THxFormSettings *Fst = nullptr;
    THxAppSettings *App = nullptr;
};

} // namespace

TEST_F(Links, ADeletedApplicationComponentIsForgottenUntilTheDeletionIsUndone)
{
    Run(Action::DeleteAction, App);
    EXPECT_EQ(Fst->GetAppSettingsCtrl(), nullptr);
    EXPECT_EQ(Saved("fstMain", "AppSettingsCtrl"), QString());
    // Losing the link must not cost the form component its own names.
    EXPECT_EQ(Fst->GetSoftwareName(), QString("Ledger"));

    FormWindow->commandHistory()->undo();
    ProcessEvents();
    EXPECT_EQ(Fst->GetAppSettingsCtrl(), App);
    EXPECT_TRUE(App->FormCtrls().contains(Fst));
    EXPECT_EQ(Saved("fstMain", "AppSettingsCtrl"), QString("appMain"));
    EXPECT_EQ(Fst->GetSoftwareName(), QString("Ledger"));

    // A second trip through redo and undo shows that the first undo restored enough state for the
    // deletion to run again.
    FormWindow->commandHistory()->redo();
    ProcessEvents();
    EXPECT_EQ(Fst->GetAppSettingsCtrl(), nullptr);
    FormWindow->commandHistory()->undo();
    ProcessEvents();
    EXPECT_EQ(Fst->GetAppSettingsCtrl(), App);
}

// Unlike an undo, a paste builds a new object. The form component therefore has to link to a
// different pointer with the same name, and the new application component has to list it in
// return.
TEST_F(Links, AnApplicationComponentCutAndPastedOnItsFormKeepsTheLink)
{
    Run(Action::CutAction, App);
    EXPECT_EQ(Fst->GetAppSettingsCtrl(), nullptr);
    Run(Action::PasteAction);
    auto *pasted = Find<THxAppSettings>("appMain");
    ASSERT_TRUE(pasted);
    EXPECT_NE(pasted, App);
    EXPECT_EQ(Fst->GetAppSettingsCtrl(), pasted);
    EXPECT_TRUE(pasted->FormCtrls().contains(Fst));
    EXPECT_EQ(Saved("fstMain", "AppSettingsCtrl"), QString("appMain"));
}

TEST_F(Links, ADeletedBoundWidgetTakesItsSettingAlongAndBringsItBack)
{
    // Kept for comparison after the undo. The assertion makes sure that the fixture does have a
    // setting bound to the check box, since otherwise the deletion would prove nothing.
    const QStringList loaded = SavedList("fstMain");
    ASSERT_TRUE(loaded.contains(QStringLiteral("CheckBox1.checked")));
    Run(Action::DeleteAction, Find<QWidget>("CheckBox1"));
    // A setting takes four strings in the list. Two settings make eight; with the one bound to
    // CheckBox1 gone, the four of "Last" remain.
    EXPECT_EQ(SavedList("fstMain"), (QStringList{"Last", "", "", "True"}));
    for (THxSetting *setting : Fst->Settings())
        EXPECT_TRUE(setting->GetBoundProperty().isEmpty());

    FormWindow->commandHistory()->undo();
    ProcessEvents();
    EXPECT_EQ(SavedList("fstMain"), loaded);
    // The size is asserted before at(1) is read. The restored setting has to sit at its old
    // position and be bound to the widget again, not merely carry its name.
    ASSERT_EQ(Fst->Settings().size(), 2);
    EXPECT_EQ(Fst->Settings().at(1)->Component(), Find<QObject>("CheckBox1"));
}

// Checks the link from the other end: the application component's list of form components must
// drop the deleted one and take it back on undo.
TEST_F(Links, ADeletedFormComponentLeavesItsApplicationComponentUntilItComesBack)
{
    Run(Action::DeleteAction, Fst);
    EXPECT_FALSE(App->FormCtrls().contains(Fst));
    FormWindow->commandHistory()->undo();
    ProcessEvents();
    EXPECT_TRUE(App->FormCtrls().contains(Fst));
    EXPECT_EQ(Fst->GetAppSettingsCtrl(), App);
}

// The application component on another form that is closed is not deleted:
// the linked form keeps naming it.
TEST_F(Links, ClosingTheApplicationComponentsFormKeepsTheNameOnTheOtherForm)
{
    // fstLinked names an application component that lives on the fixture's form, so the link
    // crosses form windows and depends on both being open.
    QDesignerFormWindowInterface *other =
        OpenForm(ReadTextFile(QStringLiteral(HX_PACKAGE_TEST_DIR "/LinkedForm.ui")));
    ASSERT_TRUE(other);
    auto *linked = other->mainContainer()->findChild<THxFormSettings *>("fstLinked");
    ASSERT_EQ(linked->GetAppSettingsCtrl(), App);
    // Taken while the link still stands, so the comparison below covers the whole file and not
    // just the one property.
    const QString before = other->contents();
    // This destroys the components, so Fst and App must not be used from here on. The form opened
    // next is stored in FormWindow for TearDown to close.
    CloseForm(FormWindow);
    FormWindow = OpenForm(ReadTextFile(QStringLiteral(HX_PACKAGE_TEST_DIR "/DesignForm.ui")));
    EXPECT_EQ(SavedProperties(other->contents(), "fstLinked").value("AppSettingsCtrl").text(),
              QString("appMain"));
    EXPECT_EQ(other->contents().toStdString(), before.toStdString());
    CloseForm(other);
}

namespace {

// A global, because a Qt message handler is a plain function and cannot carry a pointer of its
// own. It is null while nobody records.
QStringList *Warnings = nullptr;

// While installed it takes the place of the previous handler: warnings go to the list and other
// messages are dropped.
void RecordWarning(QtMsgType Type, const QMessageLogContext &, const QString &Message)
{
    if (Type == QtWarningMsg && Warnings)
        Warnings->append(Message);
}

// The warnings given while it lives.
struct WarningRecorder
{
    // The handler is installed before Warnings is set, and removed before it is cleared; the null
    // check in RecordWarning covers the first gap. Since there is one global pointer, recorders
    // must not overlap.
    WarningRecorder() : FPrevious(qInstallMessageHandler(RecordWarning)) { Warnings = &Given; }
    ~WarningRecorder()
    {
        qInstallMessageHandler(FPrevious);
        Warnings = nullptr;
    }
    QStringList Given;
    QtMessageHandler FPrevious;
};

// Copies (or cuts) Widgets from their form and pastes them onto Target, the mouse
// elsewhere: Designer puts them at the top-left corner of the form.
QList<QWidget *> CopyAndPaste(QDesignerFormWindowInterface *Source, const QList<QWidget *> &Widgets,
                              QDesignerFormWindowInterface *Target,
                              Action Copy = Action::CopyAction)
{
    QDesignerFormWindowManagerInterface *manager = Core()->formWindowManager();
    manager->setActiveFormWindow(Source);
    Source->clearSelection(false);
    for (QWidget *widget : Widgets)
        Source->selectWidget(widget, true);
    ProcessEvents();
    manager->action(Copy)->trigger();
    // The paste goes to the active form window, so the target is activated after the copy. Its
    // selection is cleared so that no selected widget influences where the paste lands.
    manager->setActiveFormWindow(Target);
    Target->clearSelection(false);
    ProcessEvents();
    // Pasted widgets are recognized by pointer, as those absent from this snapshot. The isManaged
    // check below leaves out helper widgets that are not part of the form.
    const QList<QWidget *> before = Target->mainContainer()->findChildren<QWidget *>();
    manager->action(Action::PasteAction)->trigger();
    ProcessEvents();
    QList<QWidget *> pasted;
    for (QWidget *widget : Target->mainContainer()->findChildren<QWidget *>())
        if (!before.contains(widget) && Target->isManaged(widget))
            pasted.append(widget);
    return pasted;
}

// Gives null when no widget has the type, which callers use to check that none was pasted. With
// several matches the last one wins.
template <typename T> T *OneOf(const QList<QWidget *> &Widgets)
{
    T *found = nullptr;
    for (QWidget *widget : Widgets)
        if (auto *component = qobject_cast<T *>(widget))
            found = component;
    return found;
}

} // namespace

// A form settings component pasted back onto its own form keeps its link; on
// another form it does not take that form's application component of the
// same name, and Designer says so; with its application component it links
// to the copy. It keeps the names it had either way.
TEST_F(Links, APastedFormComponentLinksOnlyToTheApplicationComponentItMeant)
{
    QDesignerFormWindowInterface *other =
        OpenForm(ReadTextFile(QStringLiteral(HX_PACKAGE_TEST_DIR "/OtherForm.ui")));
    ASSERT_TRUE(other);
    auto *otherApp = other->mainContainer()->findChild<THxAppSettings *>("appMain");
    ASSERT_TRUE(otherApp);
    // The first two cases stay on the source form and must keep its component. The last two go to
    // a form that already has an appMain of its own, which must not be picked up.
    const struct
    {
        const char *Name;
        bool OntoOther, WithApp, Cut;
    } cases[] = {{"onto its own form", false, false, false},
                 {"cut and pasted on its own form", false, false, true},
                 {"onto another form", true, false, false},
                 {"onto another form with its application component", true, true, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        QDesignerFormWindowInterface *target = c.OntoOther ? other : FormWindow;
        QList<QWidget *> copied{Fst};
        if (c.WithApp)
            copied.append(App);
        // Lives for one case, so that warnings do not carry over to the next.
        WarningRecorder warnings;
        const QList<QWidget *> pasted = CopyAndPaste(
            FormWindow, copied, target, c.Cut ? Action::CutAction : Action::CopyAction);
        auto *form = OneOf<THxFormSettings>(pasted);
        ASSERT_TRUE(form);
        auto *copy = OneOf<THxAppSettings>(pasted);
        ASSERT_EQ(copy != nullptr, c.WithApp);
        // The copy if the application component came along, nothing on a foreign form, and the
        // original on its own form.
        THxAppSettings *expected = c.WithApp ? copy : c.OntoOther ? nullptr : App;
        EXPECT_EQ(form->GetAppSettingsCtrl(), expected);
        EXPECT_FALSE(otherApp->FormCtrls().contains(form));
        // Asked for by the current object name, since a pasted widget is renamed when its name is
        // taken. For the same reason the expected link text is the copy's own name.
        EXPECT_EQ(
            SavedProperties(target->contents(), form->objectName()).value("AppSettingsCtrl").text(),
            expected ? expected->objectName() : QString());
        EXPECT_EQ(form->GetSoftwareName(), QString("Ledger"));
        // True for the third case alone, where the link is given up and exactly one warning is
        // due. It has to name both the component and the target it lost.
        const bool dropped = c.OntoOther && !c.WithApp;
        ASSERT_EQ(warnings.Given.size(), dropped ? 1 : 0)
            << warnings.Given.join(u'\n').toStdString();
        if (dropped) {
            EXPECT_TRUE(warnings.Given.first().startsWith("Designer: "));
            EXPECT_TRUE(warnings.Given.first().contains(form->objectName()));
            EXPECT_TRUE(warnings.Given.first().contains("appMain"));
        }
        // Takes back the paste, and for a cut the cut as well. Both are on the same stack then,
        // the paste on top, so the next case starts from the original form.
        target->commandHistory()->undo();
        if (c.Cut)
            FormWindow->commandHistory()->undo();
        ProcessEvents();
        EXPECT_EQ(Fst->GetAppSettingsCtrl(), App);
        EXPECT_TRUE(FormWindow->isManaged(Fst));
    }
    CloseForm(other);
}

// A glyph that lands at the top-left corner of a form without a layout, over
// other widgets, moves to the first free place there, in the same undoable
// step; one that lands on a free place stays.
TEST_F(Links, APastedGlyphKeepsOffTheWidgetsAtTheTopLeftCorner)
{
    QDesignerFormWindowInterface *other =
        OpenForm(ReadTextFile(QStringLiteral(HX_PACKAGE_TEST_DIR "/OtherForm.ui")));
    ASSERT_TRUE(other);
    QWidget *form = other->mainContainer();
    // Outside the form, so that the paste falls back to the top-left corner instead of following
    // the mouse.
    QCursor::setPos(form->mapToGlobal(QPoint(-50, -50)));
    // The application component covers 110 to 174, so the next grid position to its right is 180.
    auto *glyph = OneOf<THxFormSettings>(CopyAndPaste(FormWindow, {Fst}, other));
    ASSERT_TRUE(glyph);
    // Past the button (100 wide) and the application component (64 wide at
    // 110), on the 10-pixel grid.
    EXPECT_EQ(glyph->pos(), QPoint(180, 0));
    // OpenForm cleared the stack, so a count of one means that the move has joined the paste's own
    // command. A separate command would need two undos.
    EXPECT_EQ(other->commandHistory()->count(), 1);
    other->commandHistory()->undo();
    EXPECT_FALSE(other->isManaged(glyph));
    other->commandHistory()->redo();
    EXPECT_EQ(glyph->pos(), QPoint(180, 0));
    // The value of geometry is a rect element; x and y are read from its children to show that the
    // moved position is also what gets saved.
    const QDomElement saved =
        SavedProperties(other->contents(), glyph->objectName()).value("geometry");
    EXPECT_EQ(saved.firstChildElement("x").text(), QString("180"));
    EXPECT_EQ(saved.firstChildElement("y").text(), QString("0"));
    // Removes the first glyph, so that the second paste starts from the same form.
    other->commandHistory()->undo();

    // Over a free spot of the form, where the paste follows the mouse and no move may happen.
    QCursor::setPos(form->mapToGlobal(QPoint(200, 150)));
    auto *placed = OneOf<THxFormSettings>(CopyAndPaste(FormWindow, {Fst}, other));
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->pos(), QPoint(200, 150));
    CloseForm(other);
}
