// The user location: the application keeps the values itself. THxFormSettings
// hands every setting, and then the form's position, size and state, to the
// OnUserSave handler at shutdown and to OnUserRestore at the first show; here
// they go into a JSON file of the program's own.

#include <HxSetting.h>
#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextStream>
#include <QVBoxLayout>

using namespace HxSetting;

namespace {

// The program's own store: one JSON object, read at start, written at the end.
class JsonStore
{
public:
    explicit JsonStore(QString FileName) : FFileName(std::move(FileName))
    {
        QFile file(FFileName);
        if (file.open(QIODevice::ReadOnly))
            FValues = QJsonDocument::fromJson(file.readAll()).object();
    }
    void Write() const
    {
        QFile file(FFileName);
        if (file.open(QIODevice::WriteOnly))
            file.write(QJsonDocument(FValues).toJson());
    }

    // The handlers. A setting is known by its name (a general or form-state
    // setting) or its unique name (one bound to a property); its value goes
    // through the typed accessors as text.
    void Save(QObject *, THxSetting *Setting)
    {
        RunGuarded(Setting, [&] { FValues.insert(Key(Setting), Setting->GetAsString()); });
    }
    void Restore(QObject *, THxSetting *Setting)
    {
        // A handler lets no exception escape: errors are reported instead.
        RunGuarded(Setting, [&] {
            const QJsonValue value = FValues.value(Key(Setting));
            if (value.isString())
                Setting->SetAsString(value.toString());
        });
    }

    QJsonObject FValues;

private:
    static QString Key(THxSetting *Setting)
    {
        return Setting->GetBoundProperty().isEmpty() ? Setting->GetName()
                                                     : Setting->GetUniqueName();
    }
    QString FFileName;
};

class NotesForm : public QWidget
{
public:
    explicit NotesForm(JsonStore &Store)
    {
        setObjectName(QStringLiteral("NotesForm"));
        auto *layout = new QVBoxLayout(this);
        edtTopic = new QLineEdit;
        edtTopic->setObjectName(QStringLiteral("edtTopic"));
        layout->addWidget(edtTopic);

        settings = new THxFormSettings(this);
        settings->setObjectName(QStringLiteral("fstNotes"));
        settings->SetSaveLocation(hxslUser);
        settings->SetFormSaveOpt(hxfsWidth | hxfsHeight);
        settings->setSettings(
            {QString(), QStringLiteral("edtTopic.text"), QString(), QStringLiteral("False")});
        // Connected before the first show, which restores.
        connect(settings, &THxSettings::OnUserSave, this,
                [&Store](QObject *Sender, THxSetting *Setting) { Store.Save(Sender, Setting); });
        connect(settings, &THxSettings::OnUserRestore, this,
                [&Store](QObject *Sender, THxSetting *Setting) { Store.Restore(Sender, Setting); });
    }

    QLineEdit *edtTopic;
    THxFormSettings *settings;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("notes.json"));

    {
        JsonStore store(fileName);
        NotesForm form(store);
        form.show();
        form.edtTopic->setText(QStringLiteral("Quarterly report"));
        form.resize(420, 230);
        form.close(); // calls OnUserSave for each setting
        store.Write();
        out << "kept: " << QJsonDocument(store.FValues).toJson(QJsonDocument::Compact) << Qt::endl;
    }

    JsonStore store(fileName);
    NotesForm form(store);
    form.show(); // calls OnUserRestore for each setting
    out << "restored: topic \"" << form.edtTopic->text() << "\", " << form.width() << 'x'
        << form.height() << Qt::endl;
    return form.edtTopic->text() == QLatin1String("Quarterly report") &&
                   form.size() == QSize(420, 230)
               ? 0
               : 1;
}
