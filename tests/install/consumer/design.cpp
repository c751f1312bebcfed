// A designer of its own, outside the library's project, that opens the
// property manager of a form settings component through the installed
// design-time library, accepts it, and reports the change it was handed.
#include <HxSettingsEditors.h>
#include <IDesigner.h>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTextStream>
#include <QTimer>
#include <THxFormSettings.h>

namespace {

class OwnDesigner : public HxSetting::IDesigner
{
public:
    explicit OwnDesigner(QWidget *Form) : m_form(Form) {}
    QWidget *FormUnderDesign() const override { return m_form; }
    void BeginChange(QObject *, const QString &Description) override { m_change = Description; }
    void SetProperty(QObject *, const QString &Name, const QVariant &, const QVariant &) override
    {
        m_properties << Name;
    }
    void EndChange() override { m_ended = true; }

    QString m_change;
    QStringList m_properties;
    bool m_ended = false;

private:
    QWidget *m_form;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget form;
    form.setObjectName(QStringLiteral("LedgerForm"));
    auto *edit = new QLineEdit(&form);
    edit->setObjectName(QStringLiteral("Edit1"));
    auto *settings = new HxSetting::THxFormSettings(&form);
    settings->setObjectName(QStringLiteral("fstMain"));

    OwnDesigner designer(&form);
    const auto editor = HxSetting::CreateComponentEditor(settings, &designer);
    if (!editor)
        return 1;
    // The property manager is modal: accepted as a user's OK would.
    QString title;
    QTimer::singleShot(0, [&title] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            title = dialog->windowTitle();
            dialog->accept();
        }
    });
    editor->ExecuteVerb(0);
    QTextStream(stdout) << "verb=" << editor->GetVerb(0) << " dialog=" << title
                        << " ended=" << designer.m_ended << Qt::endl;
    return 0;
}
