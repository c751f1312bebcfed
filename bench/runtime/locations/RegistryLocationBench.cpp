// The registry location through the form path, SaveToRegistry and
// RestoreFromRegistry of a form whose 1,000 spin boxes each keep one value in
// a key of their own, next to QSettings with an INI file doing the same for
// the same widgets, in one loop. Both sides sync as often: a registry flush
// syncs the hive file and its folder, QSettings its lock file and its file;
// the counts are checked and shown. The pair runs once with
// syncing and once with syncing switched off for both sides. Every round
// saves values that differ from the last ones, and every restore reads its
// file from disk into widgets that hold other values. Then the cost of a
// store that holds much besides: the save of a 100-setting form into a hive
// with 100,000 values of other programs, against the same save into an empty
// hive, and the least any save of files of those two sizes takes.

#include "BenchForm.h"
#include "FileReplace.h"
#include "hx/Registry.h"
#include "PairBench.h"
#include "SyncSwitch.h"
#include "THxFormSettings.h"

#include <memory>
#include <QApplication>
#include <QFile>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <string>

using namespace HxSetting;
using hxbench::BenchForm;

namespace {

// Each benchmark gets a config folder of its own, so that no hive holds what
// another benchmark wrote.
std::unique_ptr<QTemporaryDir> UseNewConfigHome()
{
    auto home = std::make_unique<QTemporaryDir>();
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home->path()));
    hx::TRegistry::ReloadHives();
    return home;
}

// Rounds go on across the runs Google Benchmark makes, so that no save ever
// writes what the file already holds.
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

// The peer's groups, one per spin box as ours has a key per component, made
// once so that its time does not hold the making of them.
QStringList PeerGroups(const BenchForm &Form)
{
    QStringList groups;
    for (QSpinBox *spin : Form.Spins)
        groups.append(QStringLiteral("Software/HxBench/BenchForm/") + spin->objectName());
    return groups;
}

void PeerSave(const QString &File, const QStringList &Groups, const BenchForm &Form,
              const QMetaProperty &Value)
{
    QSettings settings(File, QSettings::IniFormat);
    for (qsizetype i = 0; i < Groups.size(); ++i) {
        settings.beginGroup(Groups.at(i));
        settings.setValue(QStringLiteral("Value"), Value.read(Form.Spins.at(i)));
        settings.endGroup();
    }
} // written and synced here

void PeerRestore(const QString &File, const QStringList &Groups, const BenchForm &Form,
                 const QMetaProperty &Value)
{
    QSettings settings(File, QSettings::IniFormat);
    for (qsizetype i = 0; i < Groups.size(); ++i) {
        settings.beginGroup(Groups.at(i));
        const QVariant stored = settings.value(QStringLiteral("Value"));
        if (stored.isValid())
            Value.write(Form.Spins.at(i), QVariant(stored.toInt()));
        settings.endGroup();
    }
}

constexpr int FormCount = 1000;

void BM_RegistryForm(benchmark::State &State)
{
    const bool sync = State.range(0) != 0;
    const auto home = UseNewConfigHome();
    BenchForm ours(FormCount, hxslRegistry);
    ours.Settings->Loaded();
    BenchForm peer(FormCount, hxslRegistry);
    const QStringList groups = PeerGroups(peer);
    const QMetaProperty value = hxbench::SpinValueProperty();
    const QString ini = home->filePath(QStringLiteral("bench.ini"));
    hxbench::SetSyncEnabled(sync);
    hxbench::PairTimer timer;
    long oursSyncs = 0;
    long peerSyncs = 0;
    for (auto _ : State) {
        const int round = NextRound();
        ours.Change(SavedSeed(round));
        long syncs = hxbench::SyncCount();
        timer.Ours([&] { ours.Settings->SaveToRegistry(); }, "save");
        oursSyncs += hxbench::SyncCount() - syncs;
        // The restore reads the file again, as a new process would.
        hx::TRegistry::ReloadHives();
        ours.Change(ScrambledSeed(round));
        syncs = hxbench::SyncCount();
        timer.Ours([&] { ours.Settings->RestoreFromRegistry(); }, "restore");
        oursSyncs += hxbench::SyncCount() - syncs;

        peer.Change(SavedSeed(round));
        syncs = hxbench::SyncCount();
        timer.Peer([&] { PeerSave(ini, groups, peer, value); }, "save");
        peerSyncs += hxbench::SyncCount() - syncs;
        // QSettings keeps parsed files per name: a fresh name makes it read.
        const QString copy = home->filePath(QStringLiteral("read-%1.ini").arg(round));
        QFile::copy(ini, copy);
        peer.Change(ScrambledSeed(round));
        syncs = hxbench::SyncCount();
        timer.Peer([&] { PeerRestore(copy, groups, peer, value); }, "restore");
        peerSyncs += hxbench::SyncCount() - syncs;
        QFile::remove(copy);
        timer.Next(State);
        if (!Restored(ours, round) || !Restored(peer, round)) {
            State.SkipWithError("a restore did not bring back the saved values");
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
    hxbench::SetSyncEnabled(true);
    timer.Report(State);
    State.counters["syncs per round_n"] =
        benchmark::Counter(double(oursSyncs), benchmark::Counter::kAvgIterations);
}

constexpr int OthersCount = 100000;
constexpr int LargeStoreFormCount = 100;

// The hive of HKEY_LOCAL_MACHINE filled with the values of other programs,
// read again from its file as a program that starts reads it.
void FillOthers()
{
    {
        hx::TRegistry others(hx::HKEY_LOCAL_MACHINE);
        for (int i = 0; i < OthersCount; ++i) {
            if (i % 100 == 0) {
                others.CloseKey();
                others.OpenKey(QStringLiteral("Software\\Other%1\\Program\\Window%2")
                                   .arg(i / 10000)
                                   .arg(i / 100),
                               true);
            }
            others.WriteInteger(QStringLiteral("Value%1").arg(i % 100), i);
        }
        others.CloseKey();
        others.Flush();
    }
    hx::TRegistry::ReloadHives();
}

std::unique_ptr<BenchForm> LargeStoreForm(THxRootKeyType Root)
{
    auto made = std::make_unique<BenchForm>(LargeStoreFormCount, hxslRegistry);
    made->Settings->setRegistryRootKey(Root);
    made->Settings->Loaded();
    return made;
}

// The save of a 100-setting form into the hive of HKEY_LOCAL_MACHINE, which
// holds 100,000 values of other programs, against the same save of a form
// like it into the empty hive of HKEY_CURRENT_USER. Both hives are read
// before the loop, as a program has read its hive by the time it saves.
void BM_RegistryLargeStore(benchmark::State &State)
{
    const auto home = UseNewConfigHome();
    FillOthers();
    const auto large = LargeStoreForm(hxrkLocalMachine);
    const auto empty = LargeStoreForm(hxrkCurrentUser);
    hxbench::PairTimer timer;
    for (auto _ : State) {
        const int round = NextRound();
        large->Change(SavedSeed(round));
        timer.Ours([&] { large->Settings->SaveToRegistry(); });
        empty->Change(SavedSeed(round));
        timer.Peer([&] { empty->Settings->SaveToRegistry(); });
        timer.Next(State);
    }
    timer.Report(State);
    // The other programs' values are all still there.
    hx::TRegistry::ReloadHives();
    hx::TRegistry check(hx::HKEY_LOCAL_MACHINE);
    if (!check.OpenKey(QStringLiteral("Software\\Other9\\Program\\Window999"), false) ||
        check.ReadInteger(QStringLiteral("Value99")) != OthersCount - 1)
        State.SkipWithError("the other programs' values did not survive the saves");
}

// What the row above cannot go below while each hive is one file that every
// save replaces whole: replacing a file of the large hive's bytes against one
// of the small hive's, with the steps a hive's save takes (write, sync,
// rename, folder sync), without making the text.
void BM_RegistryLargeStoreFloor(benchmark::State &State)
{
    const auto home = UseNewConfigHome();
    FillOthers();
    for (const THxRootKeyType root : {hxrkLocalMachine, hxrkCurrentUser}) {
        const auto form = LargeStoreForm(root);
        form->Change(SavedSeed(NextRound()));
        form->Settings->SaveToRegistry();
    }
    const QString hives = home->filePath(QStringLiteral("hxsettings"));
    const auto bytesOf = [&](const char *Root) {
        QFile file(hives + u'/' + QLatin1String(Root) + QStringLiteral(".reg"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    hxbench::TimeReplacing(State, home->path(), bytesOf("HKEY_LOCAL_MACHINE"),
                           bytesOf("HKEY_CURRENT_USER"));
}

BENCHMARK(BM_RegistryForm)
    ->ArgName("sync")
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RegistryLargeStore)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RegistryLargeStoreFloor)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    if (!hxbench::Initialize(&argc, argv))
        return 1;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const auto home = UseNewConfigHome();
    QApplication app(argc, argv);
    return hxbench::RunWithTable({
        {"BM_RegistryForm/sync:1/manual_time",
         "registry, form save + restore of 1,000 settings vs QSettings INI, same syncs", 1.0},
        {"BM_RegistryForm/sync:0/manual_time", "registry, the same with syncing off on both sides",
         0.8},
        {"BM_RegistryLargeStore/manual_time",
         "registry, save of a 100-setting form, 100,000 other values in the hive vs none", 1.5},
        {"BM_RegistryLargeStoreFloor/manual_time",
         "  its floor: replacing a file of the large hive's size vs the small one's", 0},
    });
}
