/*
 * Gives the component tests a private configuration folder, byte builders for expected stream
 * contents, a recorder for reported errors and a form with four bound controls. The folder is set
 * up once, before the first test runs. A test makes a TestForm, calls BindControls to give its
 * settings object the property paths, and may attach a UserEventLog to see which settings are
 * saved and restored.
 */
#include "ComponentsTestSupport.h"

#include "HxErrorReport.h"
#include "registry/Registry.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>
#include <QtEndian>

using namespace HxSetting;

namespace ComponentsTest {

namespace {

// Every hive of this test program lives in a folder of its own.
class TempConfigEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        qputenv("XDG_CONFIG_HOME", FDir.path().toUtf8());
        // Must follow the change of the variable, so that the hives are read again with the
        // temporary folder in force.
        hx::TRegistry::ReloadHives();
    }

private:
    QTemporaryDir FDir;
};

// Runs during static initialization, so the environment is registered before main starts the
// tests; gtest takes ownership and deletes it.
const auto *const Environment = ::testing::AddGlobalTestEnvironment(new TempConfigEnvironment);

} // namespace

QByteArray Le32(qint32 Value)
{
    QByteArray bytes(4, '\0');
    // The low byte comes first on every platform: 17 gives 11 00 00 00 in hex.
    qToLittleEndian(Value, bytes.data());
    return bytes;
}

QByteArray Str(const QByteArray &Text)
{
    // The length counts bytes, not characters, and no terminating zero follows: "ab" gives 02 00
    // 00 00 61 62.
    return Le32(qint32(Text.size())) + Text;
}

ErrorLog::ErrorLog()
{
    // The handler captures this, so the destructor has to put the previous one back. Nested logs
    // must end in reverse order of their making.
    FPrevious =
        SetErrorHandler([this](QObject *, const QString &Message) { Messages.append(Message); });
}

ErrorLog::~ErrorLog()
{
    SetErrorHandler(FPrevious);
}

TestForm::TestForm(THxSaveLocationType Location, THxFormSaveOpt Options, const QString &Name)
{
    setObjectName(Name);
    CheckBox1 = new QCheckBox(this);
    CheckBox1->setObjectName("CheckBox1");
    SpinBox1 = new QSpinBox(this);
    SpinBox1->setObjectName("SpinBox1");
    SpinBox1->setRange(0, 100);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    Lines1 = new StringListBox(this);
    Lines1->setObjectName("Lines1");
    Lines1->setLines({"Memo1"});
    fstMain = new THxFormSettings(this);
    fstMain->setObjectName("fstMain");
    fstMain->setSaveLocation(Location);
    fstMain->setFormSaveOpt(Options);
}

void TestForm::BindControls()
{
    // Each row of four strings describes one setting, with the bound path second.
    fstMain->setSettings({"", "CheckBox1.Checked", "", "False", //
                          "", "SpinBox1.Value", "", "False",    //
                          "", "Edit1.Text", "", "False",        //
                          "", "Lines1.Lines", "", "False"});
}

void UserEventLog::Attach(THxFormSettings *Settings)
{
    // Settings is the context object, so the connection ends with it but not with the log: the log
    // must outlive Settings' signals.
    QObject::connect(Settings, &THxSettings::OnUserSave, Settings,
                     [this](QObject *, THxSetting *Setting) {
                         Saved.append(Setting->GetName().isEmpty() ? Setting->GetBoundProperty()
                                                                   : Setting->GetName());
                     });
    QObject::connect(Settings, &THxSettings::OnUserRestore, Settings,
                     [this](QObject *, THxSetting *Setting) {
                         Restored.append(Setting->GetName().isEmpty() ? Setting->GetBoundProperty()
                                                                      : Setting->GetName());
                     });
}

} // namespace ComponentsTest
