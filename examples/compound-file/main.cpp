// A compound file: the form's settings kept in an OLE structured storage
// (the storage "THxSettings" inside it), beside whatever else the
// application's document file holds.

#include <hx/Storage.h>
#include <HxSetting.h>
#include <QApplication>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTextStream>
#include <QVBoxLayout>

using namespace HxSetting;

namespace {

class ChartForm : public QWidget
{
public:
    ChartForm()
    {
        setObjectName(QStringLiteral("ChartForm"));
        auto *layout = new QVBoxLayout(this);
        spnZoom = new QSpinBox;
        spnZoom->setObjectName(QStringLiteral("spnZoom"));
        spnZoom->setRange(10, 400);
        spnZoom->setValue(100);
        layout->addWidget(spnZoom);

        settings = new THxFormSettings(this);
        settings->setObjectName(QStringLiteral("fstChart"));
        settings->SetSaveLocation(hxslStorage);
        settings->SetFormSaveOpt({});
        settings->setSettings(
            {QString(), QStringLiteral("spnZoom.value"), QString(), QStringLiteral("False")});
        settings->AddSetting(QStringLiteral("Title"));
        settings->Loaded();
    }

    QSpinBox *spnZoom;
    THxFormSettings *settings;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("chart.stg"));

    {
        ChartForm form;
        form.spnZoom->setValue(250);
        form.settings->GetSetting(QStringLiteral("Title"))->SetAsString(QStringLiteral("Sales"));
        hx::IStoragePtr storage;
        if (hx::FAILED(hx::StgCreateDocfile(
                fileName, hx::STGM_CREATE | hx::STGM_READWRITE | hx::STGM_SHARE_EXCLUSIVE,
                storage))) {
            out << "cannot create " << fileName << Qt::endl;
            return 1;
        }
        // Commits the file; raises EHxFormSettingsException when it cannot be written.
        form.settings->SaveToStorage(storage);
    }
    out << "saved into " << fileName << " ("
        << (hx::StgIsStorageFile(fileName) == hx::S_OK ? "a compound file" : "not a compound file")
        << ')' << Qt::endl;

    ChartForm form;
    hx::IStoragePtr storage;
    // Opened for reading and writing: the settings' storages inside the file
    // are opened that way, also to restore.
    if (hx::FAILED(
            hx::StgOpenStorage(fileName, hx::STGM_READWRITE | hx::STGM_SHARE_EXCLUSIVE, storage))) {
        // The reason a damaged file was refused.
        out << "cannot open " << fileName << ": " << hx::StgGetErrorInfo().Reason << Qt::endl;
        return 1;
    }
    form.settings->RestoreFromStorage(storage);
    const QString title = form.settings->GetSetting(QStringLiteral("Title"))->GetAsString();
    out << "restored: zoom " << form.spnZoom->value() << "%, title \"" << title << '"' << Qt::endl;
    return form.spnZoom->value() == 250 && title == QLatin1String("Sales") ? 0 : 1;
}
