// A settings stream in a QByteArray: the form's settings saved into a blob
// (as a database field would keep it, one per user) and restored from it.

#include <HxSetting.h>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QLineEdit>
#include <QTextStream>
#include <QVBoxLayout>

using namespace HxSetting;

namespace {

// A form whose THxFormSettings uses the stream location: nothing is saved or
// restored by itself, the program says when and where.
class PrefsForm : public QWidget
{
public:
    PrefsForm()
    {
        setObjectName(QStringLiteral("PrefsForm"));
        auto *layout = new QVBoxLayout(this);
        edtQuery = new QLineEdit;
        edtQuery->setObjectName(QStringLiteral("edtQuery"));
        chkShowTotals = new QCheckBox(QStringLiteral("Show totals"));
        chkShowTotals->setObjectName(QStringLiteral("chkShowTotals"));
        layout->addWidget(edtQuery);
        layout->addWidget(chkShowTotals);

        settings = new THxFormSettings(this);
        settings->setObjectName(QStringLiteral("fstPrefs"));
        settings->SetSaveLocation(hxslStream);
        settings->SetFormSaveOpt({});
        settings->setSettings({
            // Name, BoundProperty, RelAppSetting, Encrypted
            QString(),
            QStringLiteral("edtQuery.text"),
            QString(),
            QStringLiteral("False"),
            QString(),
            QStringLiteral("chkShowTotals.checked"),
            QString(),
            QStringLiteral("False"),
        });
        // The form's initial values are taken when it has loaded.
        settings->Loaded();
    }

    QLineEdit *edtQuery;
    QCheckBox *chkShowTotals;
    THxFormSettings *settings;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTextStream out(stdout);

    QByteArray blob; // the database field
    {
        PrefsForm form;
        form.edtQuery->setText(QStringLiteral("amount > 100"));
        form.chkShowTotals->setChecked(true);
        QBuffer stream(&blob);
        stream.open(QIODevice::WriteOnly);
        form.settings->SaveToStream(&stream);
    }
    out << "blob of " << blob.size() << " bytes, signature " << QString::fromLatin1(blob.mid(4, 4))
        << Qt::endl;

    PrefsForm form;
    QBuffer stream(&blob);
    stream.open(QIODevice::ReadOnly);
    try {
        form.settings->RestoreFromStream(&stream);
    } catch (const EHxFormSettingsException &error) {
        // A blob that holds no settings stream, or a damaged one.
        out << "not restored: " << error.message() << Qt::endl;
        return 1;
    }
    out << "restored: query \"" << form.edtQuery->text() << "\", totals "
        << (form.chkShowTotals->isChecked() ? "shown" : "hidden") << Qt::endl;
    return form.edtQuery->text() == QLatin1String("amount > 100") &&
                   form.chkShowTotals->isChecked() && stream.atEnd() &&
                   blob.startsWith(QByteArray("\x04\0\0\0HX10", 8))
               ? 0
               : 1;
}
