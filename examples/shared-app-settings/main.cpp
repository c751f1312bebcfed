// Application settings shared by two forms: one THxAppSettings keeps the
// user's name; the main window and a search dialog each bind a line edit to
// it through RelAppSetting. What one form gives to the application settings,
// the other shows, and the value is saved once, under "AppSettings".

#include <HxSetting.h>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QTextStream>
#include <QVBoxLayout>

using namespace HxSetting;

namespace {

// A form's component for the name field bound to the shared "UserName".
THxFormSettings *NameSettings(QWidget *Form, THxAppSettings *App)
{
    auto *settings = new THxFormSettings(Form);
    settings->setObjectName(QStringLiteral("fstForm"));
    settings->SetFormSaveOpt({});
    settings->setSettings({QString(), QStringLiteral("edtUserName.text"),
                           QStringLiteral("UserName"), QStringLiteral("False")});
    // Takes the application component's key names and pulls its values.
    settings->SetAppSettingsCtrl(App);
    return settings;
}

QLineEdit *NameEdit(QWidget *Form)
{
    auto *edit = new QLineEdit(Form);
    edit->setObjectName(QStringLiteral("edtUserName"));
    return edit;
}

class MainWindow : public QMainWindow
{
public:
    MainWindow()
    {
        setObjectName(QStringLiteral("MainWindow"));
        auto *central = new QWidget;
        setCentralWidget(central);
        auto *layout = new QVBoxLayout(central);
        edtUserName = NameEdit(central);
        layout->addWidget(edtUserName);

        app = new THxAppSettings(central);
        app->setObjectName(QStringLiteral("apsShared"));
        app->SetCompanyName(QStringLiteral("HxExamples"));
        app->SetSoftwareName(QStringLiteral("Shared"));
        app->AddSetting(QStringLiteral("UserName"));
        settings = NameSettings(this, app);
        // A change the user makes here goes to every other linked form.
        connect(edtUserName, &QLineEdit::editingFinished, settings,
                &THxFormSettings::UpdateToAppSettings);
    }

    QLineEdit *edtUserName;
    THxAppSettings *app;
    THxFormSettings *settings;
};

class SearchDialog : public QDialog
{
public:
    explicit SearchDialog(THxAppSettings *App)
    {
        setObjectName(QStringLiteral("SearchDialog"));
        auto *layout = new QVBoxLayout(this);
        edtUserName = NameEdit(this);
        layout->addWidget(edtUserName);
        settings = NameSettings(this, App);
    }

    QLineEdit *edtUserName;
    THxFormSettings *settings;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTextStream out(stdout);

    {
        MainWindow window;
        window.show(); // the application component restores: nothing yet
        SearchDialog dialog(window.app);
        dialog.show();
        window.edtUserName->setText(QStringLiteral("ann"));
        Q_EMIT window.edtUserName->editingFinished();
        out << "first run: the dialog shows \"" << dialog.edtUserName->text() << '"' << Qt::endl;
        if (dialog.edtUserName->text() != QLatin1String("ann"))
            return 1;
        dialog.close();
        window.close(); // the application component saves with its form
    }

    MainWindow window;
    window.show();
    SearchDialog dialog(window.app);
    dialog.show();
    out << "second run: main window \"" << window.edtUserName->text() << "\", dialog \""
        << dialog.edtUserName->text() << '"' << Qt::endl;
    return window.edtUserName->text() == QLatin1String("ann") &&
                   dialog.edtUserName->text() == QLatin1String("ann")
               ? 0
               : 1;
}
