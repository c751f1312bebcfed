/*
 * Builds the form the component tests share, moves a settings stream in and out of memory, and
 * records user events. The TestForm constructor only names the controls and creates the component;
 * a test then calls BindControls if it wants settings, and Loaded() to end loading. Save and
 * Restore work on plain bytes, which Le32 and Str let a test spell out.
 */
#include "ComponentsTestSupport.h"

#include <gtest/gtest.h>
#include <QBuffer>
#include <QtEndian>

using namespace HxSetting;

namespace ComponentsTest {

QByteArray Save(THxFormSettings *Settings)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    Settings->SaveToStream(&buffer);
    return buffer.data();
}

void Restore(THxFormSettings *Settings, const QByteArray &Bytes)
{
    QBuffer buffer;
    // The data goes in before open(), because QBuffer refuses new data once it is open.
    buffer.setData(Bytes);
    buffer.open(QIODevice::ReadOnly);
    Settings->RestoreFromStream(&buffer);
}

// Low byte first on any host: 258 gives the bytes 02 01 00 00.
QByteArray Le32(qint32 Value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(Value, bytes.data());
    return bytes;
}

// The prefix counts bytes, not characters, and no terminator follows: "abc" becomes 03 00 00 00 61
// 62 63.
QByteArray Str(const QByteArray &Text)
{
    return Le32(qint32(Text.size())) + Text;
}

TestForm::TestForm(THxSaveLocationType Location, THxFormSaveOpt Options, const QString &Name)
{
    setObjectName(Name);
    CheckBox1 = new QCheckBox(this);
    CheckBox1->setObjectName("CheckBox1");
    SpinBox1 = new QSpinBox(this);
    SpinBox1->setObjectName("SpinBox1");
    // The spin box clamps to this range, so a test must stay within 0 to 100 to read back what it
    // set.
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
    // Four strings in a row describe one setting, with the bound path second.
    fstMain->setSettings({"", "CheckBox1.Checked", "", "False", //
                          "", "SpinBox1.Value", "", "False",    //
                          "", "Edit1.Text", "", "False",        //
                          "", "Lines1.Lines", "", "False"});
}

void UserEventLog::Attach(THxFormSettings *Settings)
{
    // The lambda holds the address of this log, so the log must still exist whenever the component
    // emits.
    QObject::connect(Settings, &THxSettings::OnUserSave, Settings,
                     [this](QObject *, THxSetting *Setting) {
                         // A setting without a name is logged by its bound path, such as
                         // "Edit1.Text".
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
