// A form's settings saved into a compound file and restored from it, next to
// the Qt code a developer would write by hand for the same job, in one loop:
// the same values of the same spin boxes in a QDataStream, written with
// QSaveFile and its folder synced as a storage commit syncs it (the sync
// counts are checked and shown), and read back with QFile::readAll and
// written into the widgets through a QMetaProperty looked up once. Every round
// saves new values and restores into widgets that hold other ones; what the
// save's ratio owes to the sizes of the two files alone. Then what
// a restore costs beyond reading the file, with no widget to update, and the
// peak memory of restoring 100,000 settings.

#include "BenchForm.h"
#include "FileReplace.h"
#include "hx/Storage.h"
#include "MemoryPeak.h"
#include "PairBench.h"
#include "SyncSwitch.h"
#include "THxFormSettings.h"
#include "THxSetting.h"

#include <algorithm>
#include <fcntl.h>
#include <memory>
#include <QApplication>
#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <string>
#include <unistd.h>

using namespace HxSetting;
using hxbench::BenchForm;

namespace {

constexpr quint32 CreateMode = hx::STGM_CREATE | hx::STGM_READWRITE | hx::STGM_SHARE_EXCLUSIVE;
// A restore only reads, and the file is read whole when it is opened: it
// takes no lock, as any reader of a file that is replaced by a rename.
constexpr quint32 RestoreMode = hx::STGM_READ | hx::STGM_SHARE_DENY_NONE;

QTemporaryDir *Folder = nullptr;

bool SaveForm(BenchForm &Form, const QString &Path)
{
    hx::IStoragePtr root;
    if (hx::FAILED(hx::StgCreateDocfile(Path, CreateMode, root)))
        return false;
    Form.Settings->SaveToStorage(root); // commits
    return true;
}

bool RestoreForm(BenchForm &Form, const QString &Path)
{
    hx::IStoragePtr root;
    if (hx::FAILED(hx::StgOpenStorage(Path, RestoreMode, root)))
        return false;
    Form.Settings->RestoreFromStorage(root);
    return true;
}

void SyncFolder(const QString &Path)
{
    const int fd = ::open(QFile::encodeName(Path).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The peer's file: one name and one number per spin box.
bool PeerSave(const BenchForm &Form, const QMetaProperty &Value, const QString &Path)
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        for (QSpinBox *spin : Form.Spins)
            out << spin->objectName() << qint32(Value.read(spin).toInt());
    }
    QSaveFile file(Path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return false;
    SyncFolder(Folder->path());
    return true;
}

bool PeerRestore(const BenchForm &Form, const QMetaProperty &Value, const QString &Path)
{
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    QDataStream in(bytes);
    QString name;
    qint32 number = 0;
    for (QSpinBox *spin : Form.Spins) {
        in >> name >> number;
        if (in.status() != QDataStream::Ok)
            return false;
        Value.write(spin, QVariant(number));
    }
    return true;
}

int NextRound()
{
    static int round = 0;
    return ++round;
}
int SavedSeed(int Round)
{
    return 2 * Round;
}
int ScrambledSeed(int Round)
{
    return 2 * Round + 1;
}

bool Restored(const BenchForm &Form, int Round)
{
    const auto value = [&](qsizetype i) {
        return (SavedSeed(Round) + int(i) + 1) & ((1 << 30) - 1);
    };
    return Form.Spins.first()->value() == value(0) &&
           Form.Spins.last()->value() == value(Form.Spins.size() - 1);
}

std::unique_ptr<BenchForm> BoundForm(int Count)
{
    auto form = std::make_unique<BenchForm>(Count, hxslStorage);
    form->Settings->Loaded();
    return form;
}

void BM_StorageSave(benchmark::State &State)
{
    const auto ours = BoundForm(int(State.range(0)));
    const auto peer = BoundForm(int(State.range(0)));
    const QMetaProperty value = hxbench::SpinValueProperty();
    const QString oursPath = Folder->filePath(QStringLiteral("save.stg"));
    const QString peerPath = Folder->filePath(QStringLiteral("save.bin"));
    hxbench::PairTimer timer;
    long oursSyncs = 0;
    long peerSyncs = 0;
    for (auto _ : State) {
        const int round = NextRound();
        ours->Change(SavedSeed(round));
        bool saved = false;
        long syncs = hxbench::SyncCount();
        timer.Ours([&] { saved = SaveForm(*ours, oursPath); });
        oursSyncs += hxbench::SyncCount() - syncs;
        peer->Change(SavedSeed(round));
        syncs = hxbench::SyncCount();
        timer.Peer([&] { saved = PeerSave(*peer, value, peerPath) && saved; });
        peerSyncs += hxbench::SyncCount() - syncs;
        timer.Next(State);
        if (!saved) {
            State.SkipWithError("a save failed");
            break;
        }
        if (oursSyncs != peerSyncs) {
            const std::string message =
                "the two sides synced a different number of times: " + std::to_string(oursSyncs) +
                " against " + std::to_string(peerSyncs);
            State.SkipWithError(message.c_str());
            break;
        }
    }
    timer.Report(State);
    State.counters["syncs per save_n"] =
        benchmark::Counter(double(oursSyncs), benchmark::Counter::kAvgIterations);
}

void BM_StorageRestore(benchmark::State &State)
{
    const auto ours = BoundForm(int(State.range(0)));
    const auto peer = BoundForm(int(State.range(0)));
    const QMetaProperty value = hxbench::SpinValueProperty();
    const QString oursPath = Folder->filePath(QStringLiteral("restore.stg"));
    const QString peerPath = Folder->filePath(QStringLiteral("restore.bin"));
    hxbench::PairTimer timer;
    for (auto _ : State) {
        const int round = NextRound();
        ours->Change(SavedSeed(round));
        peer->Change(SavedSeed(round));
        if (!SaveForm(*ours, oursPath) || !PeerSave(*peer, value, peerPath)) {
            State.SkipWithError("a save failed");
            break;
        }
        ours->Change(ScrambledSeed(round));
        peer->Change(ScrambledSeed(round));
        bool restored = false;
        timer.Ours([&] { restored = RestoreForm(*ours, oursPath); });
        timer.Peer([&] { restored = PeerRestore(*peer, value, peerPath) && restored; });
        timer.Next(State);
        if (!restored || !Restored(*ours, round) || !Restored(*peer, round)) {
            State.SkipWithError("a restore did not bring back the saved values");
            break;
        }
    }
    timer.Report(State);
}

// A form with Count general settings, each holding a number: each stores as
// one stream of 8 bytes. What restoring costs beyond reading the file is ours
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

void BM_StorageRestoreGeneral(benchmark::State &State)
{
    const auto owned = GeneralForm(int(State.range(0)));
    BenchForm &form = *owned;
    const QString path = Folder->filePath(QStringLiteral("general.stg"));
    SaveForm(form, path);
    const qint32 stored = LastValue(form);
    hxbench::PairTimer timer;
    for (auto _ : State) {
        form.Settings->Settings().last()->SetAsInteger(stored + 1);
        bool restored = false;
        timer.Ours([&] { restored = RestoreForm(form, path); });
        if (!restored || LastValue(form) != stored) {
            State.SkipWithError("the storage file did not restore");
            break;
        }
        timer.Peer([&] { benchmark::DoNotOptimize(ReadAll(path)); });
        timer.Next(State);
    }
    timer.Report(State);
}

constexpr int MemoryCount = 100000;

// The peak memory of restoring 100,000 settings, beyond what the process holds
// before (the widgets, and for each side the settings it has in memory):
// our compound file against the peer's own file, into the same spin boxes.
void BM_StorageMemory(benchmark::State &State)
{
    static BenchForm *form = nullptr;
    const QMetaProperty value = hxbench::SpinValueProperty();
    const QString oursPath = Folder->filePath(QStringLiteral("memory.stg"));
    const QString peerPath = Folder->filePath(QStringLiteral("memory.bin"));
    if (!form) {
        form = BoundForm(MemoryCount).release();
        form->Change(SavedSeed(1));
        SaveForm(*form, oursPath);
        PeerSave(*form, value, peerPath);
        form->Change(ScrambledSeed(1));
    }
    long ours = 0;
    long peer = 0;
    for (auto _ : State) {
        ours = hxbench::PeakGrowthKiB([&] {
            if (!RestoreForm(*form, oursPath) || !Restored(*form, 1))
                ::_exit(1);
        });
        peer = hxbench::PeakGrowthKiB([&] {
            if (!PeerRestore(*form, value, peerPath) || !Restored(*form, 1))
                ::_exit(1);
        });
        State.SetIterationTime(1);
    }
    if (ours < 0 || peer < 0)
        State.SkipWithError("the memory of a restore could not be measured");
    // At least a page each, so that a side that fits in pages the process
    // already has does not make the other's figure infinitely worse.
    ours = std::max(ours, 4L);
    peer = std::max(peer, 4L);
    State.counters["ours_us"] = double(ours);
    State.counters["peer_us"] = double(peer);
    State.counters["ratio"] = double(ours) / double(peer);
    // What each side's file holds explains much of its figure.
    State.counters["ours file KiB_n"] = double(QFileInfo(oursPath).size()) / 1024;
    State.counters["peer file KiB_n"] = double(QFileInfo(peerPath).size()) / 1024;
}

// How much of the save's ratio is the size of what reaches the disk: a file
// of our compound file's bytes replaced against one of the peer's, with the
// steps both saves take (write, sync, rename, folder sync), nothing made.
void BM_StorageSaveFloor(benchmark::State &State)
{
    const auto form = BoundForm(int(State.range(0)));
    const QMetaProperty value = hxbench::SpinValueProperty();
    const QString oursPath = Folder->filePath(QStringLiteral("floor.stg"));
    const QString peerPath = Folder->filePath(QStringLiteral("floor.bin"));
    form->Change(SavedSeed(NextRound()));
    if (!SaveForm(*form, oursPath) || !PeerSave(*form, value, peerPath)) {
        State.SkipWithError("a save failed");
        return;
    }
    hxbench::TimeReplacing(State, Folder->path(), ReadAll(oursPath), ReadAll(peerPath));
}

BENCHMARK(BM_StorageSave)->Arg(1000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StorageSaveFloor)->Arg(1000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StorageRestore)->Arg(1000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StorageRestoreGeneral)->Arg(1000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StorageMemory)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    if (!hxbench::Initialize(&argc, argv))
        return 1;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    Folder = &folder;
    return hxbench::RunWithTable({
        {"BM_StorageSave/1000/manual_time",
         "compound file, save of 1,000 settings vs QDataStream + QSaveFile + folder sync", 1.5},
        {"BM_StorageSaveFloor/1000/manual_time",
         "  its part in the disk: replacing a file of our file's size vs the peer's", 0},
        {"BM_StorageRestore/1000/manual_time",
         "compound file, restore of 1,000 bound settings vs readAll + QDataStream + "
         "QMetaProperty",
         1.2},
        {"BM_StorageRestoreGeneral/1000/manual_time",
         "compound file, restore of 1,000 settings without widgets vs readAll of our file", 10.0},
        {"BM_StorageMemory/iterations:1/manual_time",
         "compound file, peak memory beyond the widgets restoring 100,000 settings vs "
         "QDataStream",
         2.0, "KiB"},
    });
}
