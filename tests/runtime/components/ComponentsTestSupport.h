#pragma once

#include "SettingsTestSupport.h"
#include "StringListBox.h"
#include "THxFormSettings.h"
#include "THxSetting.h"

#include <memory>
#include <QByteArray>
#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QStringList>
#include <QWidget>

namespace ComponentsTest {

// Every form-state option.
inline const HxSetting::THxFormSaveOpt AllOptions(HxSetting::hxfsLeft | HxSetting::hxfsTop |
                                                  HxSetting::hxfsWidth | HxSetting::hxfsHeight |
                                                  HxSetting::hxfsState);

// One settings stream of the component, saved into fresh bytes and restored from them.
QByteArray Save(HxSetting::THxFormSettings *Settings);
void Restore(HxSetting::THxFormSettings *Settings, const QByteArray &Bytes);

// The stored encodings, spelled out for byte-exact expectations.
QByteArray Le32(qint32 Value);
QByteArray Str(const QByteArray &Text);

using HxTest::ErrorLog;

// A form "Form1" with a check box, a spin box, a line edit and a string-list
// control, and a settings component "fstMain" created as the form file would:
// constructed loading, its properties set, then Loaded() at the first Polish.
class TestForm : public QWidget
{
public:
    explicit TestForm(HxSetting::THxSaveLocationType Location = HxSetting::hxslStream,
                      HxSetting::THxFormSaveOpt Options = {}, const QString &Name = "Form1");

    // Binds the four controls' properties, as the design-file list would.
    void BindControls();

    QCheckBox *CheckBox1;
    QSpinBox *SpinBox1;
    QLineEdit *Edit1;
    StringListBox *Lines1;
    HxSetting::THxFormSettings *fstMain;
};

// Counts the calls of the user events, by setting name, in order.
struct UserEventLog
{
    void Attach(HxSetting::THxFormSettings *Settings);
    QStringList Saved;
    QStringList Restored;
};

} // namespace ComponentsTest
