// A form's general settings saved into a new compound file and restored from it,
// next to writing the very same file's bytes with QSaveFile (which syncs the
// file as a storage commit does) and reading them with QFile::readAll, in one
// loop. The cost per setting should not grow with the number of settings.

#include "BenchForm.h"
#include "hx/Storage.h"
#include "PairBench.h"
#include "THxFormSettings.h"
#include "THxSetting.h"

#include <fcntl.h>
#include <memory>
#include <QApplication>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <unistd.h>

using namespace HxSetting;
using hxbench::BenchForm;

namespace {

constexpr quint32 CreateMode = hx::STGM_CREATE | hx::STGM_READWRITE | hx::STGM_SHARE_EXCLUSIVE;
constexpr quint32 OpenMode = hx::STGM_READWRITE | hx::STGM_SHARE_EXCLUSIVE;

QTemporaryDir *Folder = nullptr;

bool SaveForm(BenchForm &Form, const QString &Path)
{
    hx::IStoragePtr root;
    if (hx::FAILED(hx::StgCreateDocfile(Path, CreateMode, root)))
        return false;
    Form.Settings->SaveToStorage(root);
    return true; // the release of the root commits
}

bool RestoreForm(BenchForm &Form, const QString &Path)
{
    hx::IStoragePtr root;
    if (hx::FAILED(hx::StgOpenStorage(Path, OpenMode, root)))
        return false;
    Form.Settings->RestoreFromStorage(root);
    return true;
}

// A form with Count general settings, each holding a number: each stores as
// one stream of 8 bytes. What restoring costs beyond the file itself is ours
// alone, with no widget to update.
std::unique_ptr<BenchForm> GeneralForm(int Count)
{
    auto form = std::make_unique<BenchForm>(0);
    for (int i = 0; i < Count; ++i) {
        const QString name = QStringLiteral("Setting%1").arg(i);
        form->Settings->AddSetting(name);
        form->Settings->GetSetting(name)->SetAsInteger(i + 1);
    }
    form->Settings->Loaded();
    return form;
}

qint32 LastValue(const BenchForm &Form)
{
    return Form.Settings->Settings().last()->Value().VInteger;
}

QByteArray ReadAll(const QString &Path)
{
    QFile file(Path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

void BM_StorageSave(benchmark::State &State)
{
    const auto owned = GeneralForm(int(State.range(0)));
    BenchForm &form = *owned;
    const QString ours = Folder->filePath(QStringLiteral("save.stg"));
    const QString peer = Folder->filePath(QStringLiteral("save.bin"));
    hxbench::PairTimer timer;
    for (auto _ : State) {
        bool saved = false;
        timer.Ours([&] { saved = SaveForm(form, ours); });
        if (!saved)
            State.SkipWithError("cannot create the storage file");
        const QByteArray bytes = ReadAll(ours);
        timer.Peer([&] {
            QSaveFile file(peer);
            file.open(QIODevice::WriteOnly);
            file.write(bytes);
            file.commit();
        });
        timer.Next(State);
    }
    timer.Report(State);
}

// The same save next to QSaveFile with the folder synced after its rename, as
// a storage commit syncs it: how much of the gap is durability alone.
void BM_StorageSaveDurable(benchmark::State &State)
{
    const auto owned = GeneralForm(int(State.range(0)));
    BenchForm &form = *owned;
    const QString ours = Folder->filePath(QStringLiteral("durable.stg"));
    const QString peer = Folder->filePath(QStringLiteral("durable.bin"));
    hxbench::PairTimer timer;
    for (auto _ : State) {
        bool saved = false;
        timer.Ours([&] { saved = SaveForm(form, ours); });
        if (!saved)
            State.SkipWithError("cannot create the storage file");
        const QByteArray bytes = ReadAll(ours);
        timer.Peer([&] {
            QSaveFile file(peer);
            file.open(QIODevice::WriteOnly);
            file.write(bytes);
            file.commit();
            const int fd =
                ::open(QFile::encodeName(Folder->path()).constData(), O_RDONLY | O_DIRECTORY);
            if (fd >= 0) {
                ::fsync(fd);
                ::close(fd);
            }
        });
        timer.Next(State);
    }
    timer.Report(State);
}

// The restore reads back what the save wrote.
void BM_StorageRestore(benchmark::State &State)
{
    const auto owned = GeneralForm(int(State.range(0)));
    BenchForm &form = *owned;
    const QString path = Folder->filePath(QStringLiteral("restore.stg"));
    SaveForm(form, path);
    const qint32 stored = LastValue(form);
    hxbench::PairTimer timer;
    for (auto _ : State) {
        bool restored = false;
        timer.Ours([&] { restored = RestoreForm(form, path); });
        if (!restored || LastValue(form) != stored)
            State.SkipWithError("the storage file did not restore");
        timer.Peer([&] { benchmark::DoNotOptimize(ReadAll(path)); });
        timer.Next(State);
    }
    timer.Report(State);
}

BENCHMARK(BM_StorageSave)->Arg(10)->Arg(1000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StorageSaveDurable)->Arg(1000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StorageRestore)->Arg(10)->Arg(1000)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    Folder = &folder;
    return hxbench::RunWithTable(
        &argc, argv,
        {
            {"BM_StorageSave/1000/manual_time",
             "compound-file location, save of 1,000 settings vs QSaveFile of the same bytes", 2.0},
            {"BM_StorageSaveDurable/1000/manual_time",
             "for comparison: the same save vs QSaveFile + folder sync (equal durability)", 0},
            {"BM_StorageRestore/1000/manual_time",
             "compound-file location, restore of 1,000 settings vs QFile::readAll", 5.0},
        });
}
