// Where the dialogs open: the place and page they were closed at, kept in
// the registry of the temporary config folder.
#include "DesignTestSupport.h"
#include "hx/Registry.h"

#include <QTabWidget>

using namespace HxSetting;
using namespace DesignTest;

namespace {

// These two paths must match the ones ForgetDialogPlaces deletes, or places kept by one test would
// reach the next.
const QString EditorKey = "SOFTWARE\\Corvandel\\HxSetting\\Editor";
const QString QuickKey = "SOFTWARE\\Corvandel\\HxSetting\\QEditor";

class DialogPositionTest : public ::testing::Test
{
protected:
    void SetUp() override { ForgetDialogPlaces(); }
    // The values under Key as "name:type:value".
    static QStringList Stored(const QString &Key)
    {
        hx::TRegistry registry(hx::HKEY_CURRENT_USER);
        QStringList values;
        // False means the key is not created, so a key that was never written gives an empty list
        // and stays absent.
        if (!registry.OpenKey(Key, false))
            return values;
        QStringList names;
        registry.GetValueNames(names);
        // Sorting fixes the order the expectations rely on: Left, Page, Top.
        names.sort();
        for (const QString &name : names) {
            const hx::TRegDataType type = registry.GetDataType(name);
            values.append(name + ":" +
                          (type == hx::rdInteger
                               ? "int:" + QString::number(registry.ReadInteger(name))
                               : "str:" + registry.ReadString(name)));
        }
        return values;
    }
    // Opens a property manager of Style, and closes it through Closing on
    // Page at Place (when given); returns the page and place it opened at.
    static std::pair<QString, QPoint> OpenAndClose(THxEditorStyle Style, QWidget *Page = nullptr,
                                                   QPoint Place = {}, bool ByCancel = false)
    {
        TestDesignForm form;
        TfrmEditTHxSettings D;
        LoadForForm(D, form);
        // LoadForForm has already chosen the form style; this replaces it before the dialog is
        // shown.
        D.SetStyle(Style);
        D.show();
        // Read after show and before the move below, so it tells where the dialog opened and not
        // where it is about to be closed.
        const std::pair<QString, QPoint> opened{D.pgcMain->currentWidget()->objectName(), D.pos()};
        if (Page) {
            // Page belongs to another dialog, so only its object name is used to find the matching
            // page in this one.
            D.pgcMain->setCurrentWidget(D.findChild<QWidget *>(Page->objectName()));
            D.move(Place);
        }
        // Both ways of closing must keep the place, so the tests use one and then the other.
        if (ByCancel)
            D.btnCancel->click();
        else
            D.close();
        return opened;
    }
};

TEST_F(DialogPositionTest, ThePropertyManagerReopensWhereItWasClosed)
{
    // Never shown; it only lends its pages, whose names OpenAndClose looks up.
    TfrmEditTHxSettings pages;
    const auto first = OpenAndClose(hxesForm, pages.tabUnBound, QPoint(123, 77));
    EXPECT_EQ(first.first, "tabMRU") << "with nothing kept the MRU page comes first";
    EXPECT_EQ(Stored(EditorKey),
              (QStringList{"Left:int:123", "Page:str:tabUnBound", "Top:int:77"}));

    // Reports the place left by the first call, 123,77 on tabUnBound, and then leaves 40,30 on
    // tabForm for the third.
    const auto second = OpenAndClose(hxesForm, pages.tabForm, QPoint(40, 30), true);
    EXPECT_EQ(second.first, "tabUnBound");
    EXPECT_EQ(second.second, QPoint(123, 77));
    EXPECT_EQ(Stored(EditorKey), (QStringList{"Left:int:40", "Page:str:tabForm", "Top:int:30"}));

    // The application style has no such page and opens on "General".
    const auto app = OpenAndClose(hxesApp);
    EXPECT_EQ(app.first, "tabGeneral");
    // The page could not be used, but the place kept with it still is.
    EXPECT_EQ(app.second, QPoint(40, 30));
}

TEST_F(DialogPositionTest, ValuesOfAnotherTypeOrAnUnknownPageAreIgnored)
{
    struct Case
    {
        std::function<void(hx::TRegistry &)> Store;
        const char *Page;
        QPoint Place;
    };
    const QPoint unmoved = OpenAndClose(hxesForm).second;
    // Finding the default place closed a dialog, which stored values of its own; they are removed
    // again here.
    SetUp();
    // Each value is judged by itself. In the first case Left is a string and is ignored, Top 20 is
    // used, and the integer Page falls back to tabMRU. In the second, "TABUNBOUND" differs from
    // the page's name in case and counts as unknown.
    for (const Case &c : {
             Case{[](hx::TRegistry &R) {
                      R.WriteString("Left", "10");
                      R.WriteInteger("Top", 20);
                      R.WriteInteger("Page", 4);
                  },
                  "tabMRU", QPoint(unmoved.x(), 20)},
             Case{[](hx::TRegistry &R) {
                      R.WriteInteger("Left", 15);
                      R.WriteString("Page", "TABUNBOUND");
                  },
                  "tabMRU", QPoint(15, unmoved.y())},
             Case{[](hx::TRegistry &R) { R.WriteString("Page", "tabGeneral"); }, "tabGeneral",
                  unmoved},
         }) {
        {
            hx::TRegistry registry(hx::HKEY_CURRENT_USER);
            // Deleting and then creating the key keeps values of the previous case out of this
            // one.
            registry.DeleteKey(EditorKey);
            ASSERT_TRUE(registry.OpenKey(EditorKey, true));
            c.Store(registry);
            // Written out, and the registry object closed by the end of the block, before the
            // dialog reads the key.
            registry.Flush();
        }
        TestDesignForm form;
        TfrmEditTHxSettings D;
        LoadForForm(D, form);
        D.show();
        EXPECT_EQ(D.pgcMain->currentWidget()->objectName(), c.Page);
        EXPECT_EQ(D.pos(), c.Place) << c.Page;
        D.hide();
    }
}

TEST_F(DialogPositionTest, TheQuickSelectionKeepsItsPlaceOnly)
{
    TestDesignForm form;
    {
        TfrmQuickSelect Q;
        Q.FParentForm = &form;
        Q.show();
        Q.move(61, 52);
        Q.btnOK->click();
    }
    // Closing with OK keeps the place too, and no Page value is written for this dialog.
    EXPECT_EQ(Stored(QuickKey), (QStringList{"Left:int:61", "Top:int:52"}));
    TfrmQuickSelect Q;
    Q.FParentForm = &form;
    Q.show();
    EXPECT_EQ(Q.pos(), QPoint(61, 52));
    Q.reject();
}

} // namespace
