// The registry location with a form made in Designer: the .ui file holds the
// THxFormSettings and the properties it keeps; uic builds it, and the form's
// values, position and size come back at the next start with no code at all.
// CarryOver is set in the .ui file: when SoftwareVersion becomes "1.1", the
// first start of 1.1 begins with what 1.0 kept.

#include "ui_LedgerForm.h"

#include <HxSetting.h>
#include <QApplication>
#include <QTextStream>

namespace {

// The program's one window.
class LedgerForm : public QWidget
{
public:
    LedgerForm() { ui.setupUi(this); }
    Ui::LedgerForm ui;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTextStream out(stdout);

    // First run: the user changes the form and closes it, which saves it.
    {
        LedgerForm form;
        form.show(); // the first show restores: nothing is stored yet
        form.ui.edtUserName->setText(QStringLiteral("ann"));
        form.ui.spnPageSize->setValue(100);
        form.ui.chkAutoSave->setChecked(true);
        form.setGeometry(40, 50, 360, 180);
        form.close();
        out << "saved under HKEY_CURRENT_USER\\"
            << form.ui.fstMain->GetSettingsKeyPath(form.objectName()) << Qt::endl;
    }

    // Second run: a new form, shown, is as the user left it.
    const auto asLeft = [&out](const LedgerForm &Form, const char *Run) {
        out << Run << ": user " << Form.ui.edtUserName->text() << ", "
            << Form.ui.spnPageSize->value() << " rows, auto-save "
            << (Form.ui.chkAutoSave->isChecked() ? "on" : "off") << ", at " << Form.geometry().x()
            << ',' << Form.geometry().y() << ' ' << Form.width() << 'x' << Form.height()
            << Qt::endl;
        return Form.ui.edtUserName->text() == QLatin1String("ann") &&
               Form.ui.spnPageSize->value() == 100 && Form.ui.chkAutoSave->isChecked() &&
               Form.geometry() == QRect(40, 50, 360, 180);
    };
    bool back = false;
    {
        LedgerForm form;
        form.show();
        back = asLeft(form, "second run");
    }

    // An upgrade: version 1.1 keeps its values under a key of its own, which
    // CarryOver fills from 1.0's at its first start. (A program sets its
    // version in the .ui file; here it changes before the form is shown.)
    LedgerForm upgraded;
    upgraded.ui.fstMain->SetSoftwareVersion(QStringLiteral("1.1"));
    upgraded.show();
    return back && asLeft(upgraded, "first run of 1.1") ? 0 : 1;
}
