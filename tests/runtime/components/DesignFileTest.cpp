/*
 * Checks how the settings list of a form file becomes settings of the component, and how their
 * values travel to the registry and back. The parameterised tests build the same form through
 * uic's generated code and through QUiLoader; LoadedForm hides the difference by finding the
 * controls by object name. Showing the form ends loading and restores, and the first close saves.
 * The remaining tests vary the location in the form file or hand lists straight to setSettings,
 * while loading, after it and in design mode.
 */
#include "ComponentsTestSupport.h"
#include "hx/Registry.h"
#include "ui_SettingsForm.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <QBuffer>
#include <QFile>
#include <QUiLoader>

using namespace HxSetting;
using namespace ComponentsTest;

namespace {

const QString UiFile = QStringLiteral(HX_COMPONENTS_TEST_DIR "/SettingsForm.ui");

// The form's controls, whichever way the form was built.
struct LoadedForm
{
    // Owns the form. The pointers below are its children and dangle once it is reset.
    std::unique_ptr<QWidget> widget;
    QCheckBox *CheckBox1 = nullptr;
    QSpinBox *SpinBox1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    StringListBox *Lines1 = nullptr;
    THxFormSettings *fstMain = nullptr;

    // findChild gives null for a control that is absent or of another class, so a pointer set here
    // also proves the type.
    void FindControls()
    {
        CheckBox1 = widget->findChild<QCheckBox *>("CheckBox1");
        SpinBox1 = widget->findChild<QSpinBox *>("SpinBox1");
        Edit1 = widget->findChild<QLineEdit *>("Edit1");
        Lines1 = widget->findChild<StringListBox *>("Lines1");
        fstMain = widget->findChild<THxFormSettings *>("fstMain");
    }
};

LoadedForm FromUic()
{
    LoadedForm form;
    form.widget = std::make_unique<QWidget>();
    // The Ui object may go when the function returns: it only holds pointers, while the widgets
    // belong to the form.
    Ui::SettingsForm ui;
    ui.setupUi(form.widget.get());
    form.FindControls();
    return form;
}

// QUiLoader builds the two custom widgets as Designer's plugin would.
class Loader : public QUiLoader
{
public:
    QWidget *createWidget(const QString &className, QWidget *parent, const QString &name) override
    {
        QWidget *widget = nullptr;
        if (className == "HxSetting::THxFormSettings")
            widget = new THxFormSettings(parent);
        else if (className == "StringListBox")
            widget = new StringListBox(parent);
        else
            return QUiLoader::createWidget(className, parent, name);
        // The base class is bypassed for these two, so the name has to be set here; without it
        // FindControls would not find them.
        widget->setObjectName(name);
        return widget;
    }
};

// Edit may change the XML before it is parsed, so a test can vary a property without a second form
// file.
LoadedForm FromLoader(const std::function<void(QByteArray &)> &Edit = {})
{
    QFile file(UiFile);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray text = file.readAll();
    if (Edit)
        Edit(text);
    QBuffer buffer(&text);
    buffer.open(QIODevice::ReadOnly);
    Loader loader;
    LoadedForm form;
    form.widget.reset(loader.load(&buffer));
    EXPECT_TRUE(form.widget) << loader.errorString().toStdString();
    form.FindControls();
    return form;
}

bool KeyExists(const QString &Key)
{
    hx::TRegistry registry(hx::HKEY_CURRENT_USER);
    return registry.KeyExists(Key);
}

void DeleteKey(const QString &Key)
{
    hx::TRegistry registry(hx::HKEY_CURRENT_USER);
    registry.DeleteKey(Key);
}

const QString FormKey = "Software\\HxTest\\Components\\SettingsForm";

class DesignFile : public ::testing::TestWithParam<const char *>
{
protected:
    // Wrapped in QByteArray so that the text of the parameter is compared and not its address.
    LoadedForm Load() { return QByteArray(GetParam()) == "uic" ? FromUic() : FromLoader(); }
    // The key is cleared at both ends, so values left by an aborted run do not reach a case
    // either. The forms are locals of the test body and gone before TearDown, so none can write
    // the key again after it.
    void SetUp() override { DeleteKey(FormKey); }
    void TearDown() override { DeleteKey(FormKey); }
};

} // namespace

TEST_P(DesignFile, TheFormFileCreatesTheComponentAndItsSettings)
{
    LoadedForm form = Load();
    ASSERT_TRUE(form.fstMain);
    EXPECT_TRUE(form.fstMain->IsLoading());
    EXPECT_EQ(form.fstMain->GetCompanyName(), QString("HxTest"));
    EXPECT_EQ(form.fstMain->GetSaveLocation(), hxslRegistry);
    EXPECT_EQ(form.fstMain->GetFormSaveOpt(), THxFormSaveOpt(hxfsLeft | hxfsTop));
    EXPECT_EQ(form.fstMain->GetMRULength(), 3);
    const auto &settings = form.fstMain->Settings();
    ASSERT_EQ(settings.size(), 4);
    EXPECT_EQ(settings.at(1)->GetBoundProperty(), QString("SpinBox1.Value"));
    EXPECT_TRUE(settings.at(3)->GetEncrypted());
    // At run time the settings are children of the form; in design mode they belong to the
    // component, as a test below checks.
    for (THxSetting *setting : settings)
        EXPECT_EQ(setting->parent(), form.widget.get());
    // Four settings of four strings each.
    EXPECT_EQ(form.fstMain->GetDFMSettings().size(), 16);
}

TEST_P(DesignFile, ValuesAreSavedOnceAtTheFirstCloseAndRestoredAtLoad)
{
    {
        LoadedForm form = Load();
        form.widget->show();
        form.CheckBox1->setChecked(true);
        form.SpinBox1->setValue(42);
        form.Edit1->setText("saved text");
        form.Lines1->setLines({"one", "two, three"});
        form.widget->move(70, 80);
        form.widget->close();
        // The first close has saved 42. These changes and the second close must leave no trace, or
        // the next load would show 1.
        form.SpinBox1->setValue(1);
        form.Edit1->setText("changed after the first close");
        form.widget->show();
        form.widget->close();
    }
    EXPECT_TRUE(KeyExists(FormKey));
    LoadedForm form = Load();
    EXPECT_FALSE(form.CheckBox1->isChecked()); // not before the form has loaded
    form.widget->show();
    EXPECT_TRUE(form.CheckBox1->isChecked());
    EXPECT_EQ(form.SpinBox1->value(), 42);
    EXPECT_EQ(form.Edit1->text(), QString("saved text"));
    EXPECT_EQ(form.Lines1->lines(), (QStringList{"one", "two, three"}));
    EXPECT_EQ(form.widget->pos(), QPoint(70, 80));
}

// A form that never loaded (never shown, Loaded() never called) restored
// nothing: destroying it must not write over what an earlier run stored.
TEST_P(DesignFile, AFormThatNeverLoadedSavesNothing)
{
    {
        LoadedForm form = Load();
        form.widget->show();
        form.SpinBox1->setValue(42);
        form.widget->move(70, 80);
        form.widget->close();
    }
    {
        // Moved but not shown, so this form is destroyed without having restored. Its position 5,
        // 5 and untouched spin box must not replace 70, 80 and 42.
        LoadedForm form = Load();
        form.widget->move(5, 5);
    }
    LoadedForm form = Load();
    form.widget->show();
    EXPECT_EQ(form.SpinBox1->value(), 42);
    EXPECT_EQ(form.widget->pos(), QPoint(70, 80));
}

INSTANTIATE_TEST_SUITE_P(Both, DesignFile, ::testing::Values("uic", "QUiLoader"));

TEST(DesignFileStream, AStreamLocationSavesNothingByItself)
{
    // A company name of its own keeps this key apart from the fixture's, which the other cases
    // write.
    const QString key = "Software\\HxTestStream\\Components\\SettingsForm";
    DeleteKey(key);
    LoadedForm form = FromLoader([](QByteArray &text) {
        // The angle brackets limit the second replacement to an element whose whole text is
        // HxTest.
        text.replace("HxSetting::hxslRegistry", "HxSetting::hxslStream");
        text.replace(">HxTest<", ">HxTestStream<");
    });
    ASSERT_EQ(form.fstMain->GetSaveLocation(), hxslStream);
    form.widget->show();
    form.CheckBox1->setChecked(true);
    form.widget->close();
    // Destruction is the last moment at which the component could save, so the key is looked for
    // only afterwards.
    form.widget.reset();
    EXPECT_FALSE(KeyExists(key));
}

TEST(DesignFileList, IncompleteGroupsAreRefusedAsAWhole)
{
    // The first list has one complete group and half of another, 6 strings instead of 8, and the
    // complete one must be dropped too. The second has the right length but "yes" where True or
    // False belongs. The third is too short for a group.
    const QStringList lists[] = {
        {"", "CheckBox1.Checked", "", "False", "", "SpinBox1.Value"},
        {"", "CheckBox1.Checked", "", "yes"},
        {"Name", "False"},
    };
    for (const QStringList &list : lists) {
        // A new log for each list, so that exactly one message per list can be expected.
        ErrorLog errors;
        TestForm form;
        form.fstMain->setSettings(list);
        EXPECT_TRUE(form.fstMain->Settings().isEmpty());
        ASSERT_EQ(errors.Messages.size(), 1);
        EXPECT_TRUE(errors.Messages.at(0).startsWith("Settings list of \"fstMain\""))
            << errors.Messages.at(0).toStdString();
    }
}

TEST(DesignFileList, WritingAndReadingBackKeepsEveryValueInOrder)
{
    // Three groups, each spread over two rows. Between them every one of the four positions is
    // filled at least once, so a string lost or swapped on the way shows up.
    const QStringList list = {"Counter", "",
                              "",        "True", //
                              "",        "CheckBox1.Checked",
                              "Shared",  "False", //
                              "",        "Edit1.Text",
                              "",        "True"};
    TestForm form;
    form.fstMain->setSettings(list);
    EXPECT_EQ(form.fstMain->GetDFMSettings(), list);
    EXPECT_EQ(form.fstMain->property("Settings").toStringList(), list);

    TestForm empty;
    EXPECT_TRUE(empty.fstMain->GetDFMSettings().isEmpty());
}

TEST(DesignFileList, ReadingAppendsWhileLoadingAndIgnoresARepeatAfterwards)
{
    TestForm form;
    form.fstMain->AddSetting("First");
    form.fstMain->setSettings({"", "CheckBox1.Checked", "", "False"});
    // One setting made by code and one from the list: while loading, the list is added to what is
    // there.
    ASSERT_EQ(form.fstMain->Settings().size(), 2);
    form.fstMain->Loaded();
    // uic's retranslateUi sets the list again on a language change.
    form.fstMain->setSettings(form.fstMain->GetDFMSettings());
    // If the repeat were appended as it is while loading, the count would grow from 2 to 4.
    EXPECT_EQ(form.fstMain->Settings().size(), 2);
    // A translated list (paths not marked notr) is refused, not applied.
    ErrorLog errors;
    form.fstMain->setSettings({"", "CaseACocher1.Checked", "", "False"});
    EXPECT_EQ(form.fstMain->Settings().size(), 2);
    EXPECT_EQ(errors.Messages.size(), 1);
}

TEST(DesignFileList, WhileDesigningANewListReplacesTheSettings)
{
    TestForm form;
    form.fstMain->SetDesigning(true);
    form.fstMain->setSettings({"", "CheckBox1.Checked", "", "False"});
    form.fstMain->Loaded();
    form.fstMain->setSettings({"", "Edit1.Text", "", "False"});
    ASSERT_EQ(form.fstMain->Settings().size(), 1);
    EXPECT_EQ(form.fstMain->Settings().at(0)->GetBoundProperty(), QString("Edit1.Text"));
    EXPECT_EQ(form.fstMain->Settings().at(0)->parent(), form.fstMain);
}

TEST(DesignFileList, AComponentRenamedInTheDesignerKeepsItsSettings)
{
    TestForm form;
    form.fstMain->SetDesigning(true);
    form.fstMain->setSettings({"", "Edit1.Text", "", "False"});
    form.fstMain->Loaded();
    // Nothing tells the component of the rename here; the list it returns has to follow the
    // control's present name.
    form.Edit1->setObjectName("Edit2");
    EXPECT_EQ(form.fstMain->GetDFMSettings(), (QStringList{"", "Edit2.Text", "", "False"}));
}

TEST(DesignFileList, ARemovedComponentTakesItsSettingsAlongWhileDesigning)
{
    TestForm form;
    form.fstMain->SetDesigning(true);
    form.fstMain->setSettings(
        {"", "Edit1.Text", "", "False", "", "CheckBox1.Checked", "", "False"});
    form.fstMain->Loaded();
    // Deleting the control also takes it out of the form's children, so the form does not delete
    // it again. form.Edit1 must not be used from here on.
    delete form.Edit1;
    ASSERT_EQ(form.fstMain->Settings().size(), 1);
    EXPECT_EQ(form.fstMain->Settings().at(0)->GetBoundProperty(), QString("CheckBox1.Checked"));
}
