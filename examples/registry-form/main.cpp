// The registry location with a form made in Designer: the .ui file holds the
// THxFormSettings and the properties it keeps; uic builds it, and the form's
// values, position and size come back at the next start with no code at all.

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
    LedgerForm form;
    form.show();
    const bool back = form.ui.edtUserName->text() == QLatin1String("ann") &&
                      form.ui.spnPageSize->value() == 100 && form.ui.chkAutoSave->isChecked() &&
                      form.geometry() == QRect(40, 50, 360, 180);
    out << "restored: user " << form.ui.edtUserName->text() << ", " << form.ui.spnPageSize->value()
        << " rows, auto-save " << (form.ui.chkAutoSave->isChecked() ? "on" : "off") << ", at "
        << form.x() << ',' << form.y() << ' ' << form.width() << 'x' << form.height() << Qt::endl;
    return back ? 0 : 1;
}
