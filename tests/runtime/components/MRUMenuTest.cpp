/*
 * Drives the recent-file menu of a form component and compares the component's list with the
 * actions found in the menu. Paths go in through MRUAdd, a restore or a save with a path; they
 * come out as a separator and numbered entries behind the items the form had already. List and
 * menu are checked apart, since the list may hold more paths than the menu shows. Most tests start
 * from LoadedMenuForm, because the menu's name is resolved to a menu in Loaded and not before.
 */
#include "MruAppTestSupport.h"
#include "MRUList.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QBuffer>
#include <QFontMetrics>
#include <QPointer>

using namespace HxSetting;
using namespace MruAppTest;

namespace {

// A form ready for use. The name is set first because Loaded is what looks it up.
struct LoadedMenuForm : MenuForm
{
    LoadedMenuForm()
    {
        fstMain->setMRUMenuItem("mnuFile");
        fstMain->Loaded();
    }
};

// The lookup ignores case: "MNUFILE" finds the menu called "mnuFile". From then on the component
// reports the menu's own spelling and no longer the one it was given.
TEST(MRUMenu, TheMenuNamedInTheFormFileIsResolvedWhenTheFormHasLoaded)
{
    MenuForm form;
    form.fstMain->setMRUMenuItem("MNUFILE");
    EXPECT_EQ(form.fstMain->GetMRUMenu(), nullptr);
    form.fstMain->Loaded();
    EXPECT_EQ(form.fstMain->GetMRUMenu(), form.mnuFile);
    EXPECT_EQ(form.fstMain->GetMRUMenuItemName(), "mnuFile");
}

TEST(MRUMenu, EntriesAreNumberedAfterASeparatorUpToTheLength)
{
    LoadedMenuForm form;
    AddAll(form.fstMain, {"/f/1.txt", "/f/2.txt", "/f/3.txt", "/f/4.txt", "/f/5.txt", "/f/6.txt"});
    EXPECT_EQ(form.fstMain->MRUList().size(), 6); // kept until a save trims it
    EXPECT_EQ(form.Captions(),
              (QStringList{"&1 /f/1.txt", "&2 /f/2.txt", "&3 /f/3.txt", "&4 /f/4.txt"}));
    const QList<QAction *> actions = form.mnuFile->actions();
    // Two items of the form, one separator and four entries; the paths five and six are in the
    // list but not in the menu.
    ASSERT_EQ(actions.size(), 7);
    EXPECT_EQ(actions.at(0)->text(), "&Open...");
    EXPECT_EQ(actions.at(1)->text(), "E&xit");
    EXPECT_TRUE(actions.at(2)->isSeparator());
    EXPECT_EQ(MRUActionTag(actions.at(2)), MRUSeparatorTag);
    for (int i = 3; i < 7; ++i)
        EXPECT_EQ(MRUActionTag(actions.at(i)), MRUFileEntryTag);
}

TEST(MRUMenu, AddingMovesAPathToTheFrontAndListsItOnce)
{
    LoadedMenuForm form;
    AddAll(form.fstMain, {"/f/a.txt", "/f/b.txt", "/f/c.txt"});
    // Paths are compared without regard to case, so this replaces "/f/c.txt" instead of becoming a
    // fourth entry. The spelling entered last is the one kept.
    form.fstMain->MRUAdd("/F/C.TXT");
    EXPECT_EQ(form.fstMain->MRUList(), (QStringList{"/F/C.TXT", "/f/a.txt", "/f/b.txt"}));
    EXPECT_EQ(form.Captions(), (QStringList{"&1 /F/C.TXT", "&2 /f/a.txt", "&3 /f/b.txt"}));
    EXPECT_EQ(form.CountTagged(MRUSeparatorTag), 1);
}

// A separator has nothing to separate when the menu was empty. The second path matters here: by
// then the menu holds an entry of the component's own, which must not count as an item of the
// form.
TEST(MRUMenu, AMenuWithoutItemsGetsNoSeparator)
{
    MenuForm form;
    auto *empty = new QMenu(&form);
    form.fstMain->Loaded();
    form.fstMain->SetMRUMenu(empty);
    form.fstMain->MRUAdd("/f/a.txt");
    form.fstMain->MRUAdd("/f/b.txt");
    ASSERT_EQ(empty->actions().size(), 2);
    for (QAction *action : empty->actions())
        EXPECT_EQ(MRUActionTag(action), MRUFileEntryTag);
}

TEST(MRUMenu, WithLengthZeroNothingIsAddedOrShown)
{
    LoadedMenuForm form;
    // Zero is an accepted length and switches the list off: MRUAdd then leaves even the list in
    // memory empty.
    form.fstMain->SetMRULength(0);
    form.fstMain->MRUAdd("/f/a.txt");
    EXPECT_TRUE(form.fstMain->MRUList().isEmpty());
    // A list restored into a component that shows nothing brings no separator,
    // however often the menu is brought up to date.
    QObject::connect(form.fstMain, &THxSettings::OnUserRestore, form.fstMain,
                     [](QObject *, THxSetting *setting) {
                         if (setting->GetName() == "MRUList")
                             setting->SetAsStrings({"/f/a.txt", "/f/b.txt"});
                     });
    form.fstMain->RestoreFromUser();
    form.fstMain->UpdateMenuItems();
    // The two items the form began with, and neither entry nor separator from the restored paths.
    EXPECT_EQ(form.mnuFile->actions().size(), 2);
}

// The number passed to the handler counts from one, as in the caption, while Entries counts from
// zero: the entry at 2 reports 3.
TEST(MRUMenu, AClickReachesTheSignalWithThePathAndItsNumber)
{
    LoadedMenuForm form;
    AddAll(form.fstMain, {"/f/a.txt", "/f/b.txt", "/f/c.txt"});
    QObject *sender = nullptr;
    QAction *item = nullptr;
    QString file;
    int index = 0;
    QObject::connect(form.fstMain, &THxFormSettings::OnMRUClick, form.fstMain,
                     [&](QObject *s, QAction *a, const QString &f, int i) {
                         sender = s;
                         item = a;
                         file = f;
                         index = i;
                     });
    QAction *third = form.Entries().at(2);
    third->trigger();
    EXPECT_EQ(sender, form.fstMain);
    EXPECT_EQ(item, third);
    EXPECT_EQ(file, "/f/c.txt");
    EXPECT_EQ(index, 3);
    // The click changes neither the list nor the menu.
    EXPECT_EQ(form.fstMain->MRUList(), (QStringList{"/f/a.txt", "/f/b.txt", "/f/c.txt"}));
    form.Entries().at(0)->trigger();
    EXPECT_EQ(file, "/f/a.txt");
    EXPECT_EQ(index, 1);
    // An item that is not one of the entries is no click on the list.
    index = 0;
    // This is "&Open...", which carries no entry tag. The index was set to 0 beforehand, a number
    // no entry has, so a wrongly sent signal would show.
    form.fstMain->MRUMenuClick(form.mnuFile->actions().at(0));
    EXPECT_EQ(index, 0);
}

// The usual handler opens the file and enters it again: it moves to the front
// and every other entry stays, also when the path handed over is the list's own.
TEST(MRUMenu, AHandlerThatEntersTheClickedFileAgainMovesItToTheFront)
{
    LoadedMenuForm form;
    AddAll(form.fstMain, {"/f/a.txt", "/f/b.txt", "/f/c.txt"});
    QObject::connect(
        form.fstMain, &THxFormSettings::OnMRUClick, form.fstMain,
        [&form](QObject *, QAction *, const QString &File, int) { form.fstMain->MRUAdd(File); });
    // The entry at 1 is b, so a, b, c becomes b, a, c. The menu is rebuilt while the click on one
    // of its actions is still being handled, which the component has to survive.
    form.Entries().at(1)->trigger();
    EXPECT_EQ(form.fstMain->MRUList(), (QStringList{"/f/b.txt", "/f/a.txt", "/f/c.txt"}));
    EXPECT_EQ(form.Captions(), (QStringList{"&1 /f/b.txt", "&2 /f/a.txt", "&3 /f/c.txt"}));
    // Now the last path, c, is taken straight from the list that MRUAdd is about to change.
    form.fstMain->MRUAdd(form.fstMain->MRUList().at(2));
    EXPECT_EQ(form.fstMain->MRUList(), (QStringList{"/f/c.txt", "/f/b.txt", "/f/a.txt"}));
}

TEST(MRUMenu, AClickWithoutAHandlerDoesNothingAndAFailingHandlerIsReported)
{
    LoadedMenuForm form;
    form.fstMain->MRUAdd("/f/a.txt");
    // Nothing is connected yet, so this click merely has to pass without effect.
    form.Entries().at(0)->trigger();
    // A handler lets no error escape into the signal: it reports it.
    QObject::connect(form.fstMain, &THxFormSettings::OnMRUClick, form.fstMain,
                     [](QObject *Sender, QAction *, const QString &, int) {
                         RunGuarded(Sender, [] { throw std::runtime_error("cannot open"); });
                     });
    // Created after the first click, so the single message expected below belongs to the second
    // one.
    ErrorLog log;
    form.Entries().at(0)->trigger();
    EXPECT_EQ(log.Messages, QStringList{"cannot open"});
}

TEST(MRUMenu, TheLengthSetterDropsOutOfRangeValuesAndTrims)
{
    LoadedMenuForm form;
    AddAll(form.fstMain, {"/f/1.txt", "/f/2.txt", "/f/3.txt", "/f/4.txt"});
    // Ten and minus one lie just outside the accepted lengths 0 to 9; the length stays at its
    // initial 4 instead of being clamped.
    for (int ignored : {10, -1})
        form.fstMain->SetMRULength(ignored);
    EXPECT_EQ(form.fstMain->GetMRULength(), 4);
    // Unlike MRUAdd, which lets the list grow beyond the length, the setter cuts the list itself.
    form.fstMain->SetMRULength(2);
    EXPECT_EQ(form.fstMain->MRUList(), (QStringList{"/f/1.txt", "/f/2.txt"}));
    EXPECT_EQ(form.Captions(), (QStringList{"&1 /f/1.txt", "&2 /f/2.txt"}));
    EXPECT_EQ(form.CountTagged(MRUSeparatorTag), 1);
    form.fstMain->SetMRULength(9);
    AddAll(form.fstMain, {"/f/x.txt"});
    // Paths three and four were dropped for good at length 2, so raising it to 9 does not bring
    // them back: x, 1 and 2 remain.
    EXPECT_EQ(form.Captions().size(), 3);
}

TEST(MRUMenu, TheDisplayStylesShapeTheCaptions)
{
    LoadedMenuForm form;
    const QString path = "C:\\Program Files\\Corvandel Ledger\\Reports\\Quarterly\\Q3-2024.xlsx";
    form.fstMain->MRUAdd("C:\\Data\\Report.txt");
    form.fstMain->MRUAdd(path);
    // Changing the style rewrites the captions of entries that are already in the menu.
    form.fstMain->SetMRUDisplay(hxmdFileOnly);
    EXPECT_EQ(form.Captions(), (QStringList{"&1 Q3-2024.xlsx", "&2 Report.txt"}));
    form.fstMain->SetMRUDisplay(hxmdAbbPath);
    const QFontMetrics metrics(PinnedFont());
    // The expected text is worked out with the same font and the initial width of 200, since the
    // point where a path is cut depends on the measured characters. The short path fits and stays
    // whole.
    const QString shortened = PathEllipsis(path, metrics, 200);
    EXPECT_NE(shortened, path);
    EXPECT_TRUE(shortened.endsWith("...\\Q3-2024.xlsx"));
    EXPECT_EQ(form.Captions(), (QStringList{"&1 " + shortened, "&2 C:\\Data\\Report.txt"}));
}

TEST(MRUMenu, TheWidthSetterDropsOutOfRangeValuesAndRefitsTheEntries)
{
    LoadedMenuForm form;
    const QString path = "/home/ann/projects/settings/build/output/generated/report.txt";
    form.fstMain->SetMRUDisplay(hxmdAbbPath);
    form.fstMain->MRUAdd(path);
    // One below and one above the accepted range of 100 to 300; both leave the initial 200 in
    // place.
    for (int ignored : {99, 301})
        form.fstMain->SetMRUMaxItemWidth(ignored);
    EXPECT_EQ(form.fstMain->GetMRUMaxItemWidth(), 200);
    const QFontMetrics metrics(PinnedFont());
    // From 100 the width goes up to 300 before it comes down again: a component that refitted the
    // shortened caption instead of the stored path could not regain the lost part.
    for (int width : {100, 300, 150}) {
        form.fstMain->SetMRUMaxItemWidth(width);
        EXPECT_EQ(form.Captions(), QStringList{"&1 " + PathEllipsis(path, metrics, width)})
            << width;
    }
}

TEST(MRUMenu, WhileDesigningNoItemsAreCreatedOrRemoved)
{
    MenuForm form;
    // Set before the menu is resolved, so that no step from Loaded onwards sees the component as
    // running. The menu keeps its two items through adding, resizing and removing.
    form.fstMain->SetDesigning(true);
    form.fstMain->setMRUMenuItem("mnuFile");
    form.fstMain->Loaded();
    form.fstMain->MRUAdd("/f/a.txt");
    form.fstMain->SetMRULength(2);
    form.fstMain->RemoveMenuItems();
    EXPECT_EQ(form.mnuFile->actions().size(), 2);
}

TEST(MRUMenu, ARestoreWithFewerEntriesDropsTheSurplusItems)
{
    LoadedMenuForm form;
    AddAll(form.fstMain, {"/f/1.txt", "/f/2.txt", "/f/3.txt"});
    QStringList restored = {"/g/only.txt"};
    QObject::connect(form.fstMain, &THxSettings::OnUserRestore, form.fstMain,
                     [&restored](QObject *, THxSetting *setting) {
                         if (setting->GetName() == "MRUList")
                             setting->SetAsStrings(restored);
                     });
    form.fstMain->RestoreFromUser();
    EXPECT_EQ(form.Captions(), QStringList{"&1 /g/only.txt"});
    EXPECT_EQ(form.CountTagged(MRUSeparatorTag), 1);
    // Two items of the form, the separator and the one entry left; the two surplus entries are
    // gone from the menu, not just blank.
    EXPECT_EQ(form.mnuFile->actions().size(), 4);
    // A click on the entry that is left still finds its path.
    QString file;
    QObject::connect(form.fstMain, &THxFormSettings::OnMRUClick, form.fstMain,
                     [&file](QObject *, QAction *, const QString &f, int) { file = f; });
    form.Entries().at(0)->trigger();
    EXPECT_EQ(file, "/g/only.txt");
}

TEST(MRUMenu, RemovingTheItemsLeavesTheDevelopersOwn)
{
    LoadedMenuForm form;
    AddAll(form.fstMain, {"/f/1.txt", "/f/2.txt"});
    // Takes the entries and the separator out but keeps the list, which is why UpdateMenuItems can
    // build them again: 2 + 1 + 2 = 5.
    form.fstMain->RemoveMenuItems();
    EXPECT_EQ(form.mnuFile->actions().size(), 2);
    form.fstMain->UpdateMenuItems();
    EXPECT_EQ(form.mnuFile->actions().size(), 5);
}

TEST(MRUMenu, ADestroyedMenuIsNeverTouchedAgain)
{
    LoadedMenuForm form;
    AddAll(form.fstMain, {"/f/1.txt", "/f/2.txt"});
    // From here on the form's mnuFile pointer dangles, so Entries, Captions and CountTagged must
    // not be called in the rest of this test.
    delete form.mnuFile;
    EXPECT_EQ(form.fstMain->GetMRUMenu(), nullptr);
    EXPECT_TRUE(form.fstMain->GetMRUMenuItemName().isEmpty()); // not written to the form file
    form.fstMain->MRUAdd("/f/3.txt");
    form.fstMain->SetMRULength(3);
    form.fstMain->SetMRUDisplay(hxmdFileOnly);
    form.fstMain->UpdateMenuItems();
    form.fstMain->RemoveMenuItems();
    // The sender here is the component and not an action, so there is no entry to look up.
    form.fstMain->MRUMenuClick(form.fstMain);

    // Another menu gets the entries, and the old ones are gone.
    auto *other = new QMenu(&form);
    form.fstMain->SetMRUMenu(other);
    // The list is now 3, 1, 2 and the length 3. The new menu was empty, so there are three entries
    // and no separator.
    ASSERT_EQ(other->actions().size(), 3);
    EXPECT_EQ(other->actions().at(0)->text(), "&1 3.txt");
    int ownActions = 0;
    // The component is the parent of the actions it creates. Counting its tagged children shows
    // that those of the destroyed menu were deleted and not just detached.
    for (QAction *action : form.fstMain->findChildren<QAction *>())
        ownActions += MRUActionTag(action) != 0;
    EXPECT_EQ(ownActions, 3);
}

TEST(MRUMenu, ChangingTheMenuMovesTheEntries)
{
    LoadedMenuForm form;
    AddAll(form.fstMain, {"/f/1.txt"});
    auto *other = new QMenu(&form);
    other->addAction("Recent");
    form.fstMain->SetMRUMenu(other);
    EXPECT_EQ(form.mnuFile->actions().size(), 2);
    // "Recent", a separator and the entry. The old menu is back to the two items of its own.
    ASSERT_EQ(other->actions().size(), 3);
    EXPECT_EQ(other->actions().at(2)->text(), "&1 /f/1.txt");
}

TEST(MRUMenu, TheEntriesGoWithTheComponent)
{
    LoadedMenuForm form;
    AddAll(form.fstMain, {"/f/1.txt", "/f/2.txt"});
    // The actions are children of the component, and a QAction that is destroyed leaves the menus
    // it was in.
    delete form.fstMain;
    EXPECT_EQ(form.mnuFile->actions().size(), 2);
}

TEST(MRUMenu, PathsEnteredForTheApplicationGoToTheMainFormsFirstComponent)
{
    LoadedMenuForm mainForm;
    auto *second = new THxFormSettings(&mainForm);
    second->Loaded();
    LoadedMenuForm other;
    // The main form is shared by the whole process, so the old value is put back at the end for
    // later tests. The QPointer turns null if that form dies meanwhile.
    const QPointer<QWidget> previous = THxFormSettings::ApplicationMainForm();
    THxFormSettings::SetApplicationMainForm(&mainForm);
    THxFormSettings::AddPathToMRU("/f/saved.txt");
    EXPECT_EQ(mainForm.fstMain->MRUList(), QStringList{"/f/saved.txt"});
    EXPECT_TRUE(second->MRUList().isEmpty());
    EXPECT_TRUE(other.fstMain->MRUList().isEmpty());
    // A save with a path enters it the same way, whichever form saved.
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    // The component that saves belongs to the other form, yet the path lands in the main form's
    // list and not in its own.
    other.fstMain->SaveToStream(&buffer, "/f/other.txt");
    EXPECT_EQ(mainForm.fstMain->MRUList(), (QStringList{"/f/other.txt", "/f/saved.txt"}));
    // Named by nobody, the main form is the oldest living form with a
    // component: the path is not dropped.
    THxFormSettings::SetApplicationMainForm(nullptr);
    THxFormSettings::AddPathToMRU("/f/oldest.txt");
    EXPECT_EQ(mainForm.fstMain->MRUList().first(), "/f/oldest.txt");
    EXPECT_TRUE(other.fstMain->MRUList().isEmpty());
    THxFormSettings::SetApplicationMainForm(previous);
}

} // namespace
