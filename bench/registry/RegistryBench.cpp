// Saving and restoring N values through TRegistry, next to QSettings with an
// INI file doing the same, in one loop. Both sides are equally durable: a
// TRegistry save syncs the file and its folder, and QSettings, which syncs
// only the file, gets the folder sync added. Every iteration writes values
// that differ from the last ones, and every restore reads its file from disk.

#include "hx/Registry.h"
#include "PairBench.h"

#include <fcntl.h>
#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <unistd.h>

namespace {

QTemporaryDir *ConfigHome = nullptr;

// The names of value i of a form, made once so that neither side's time holds
// the making of them: ten values per component key, numbers and texts mixed.
struct Names
{
    explicit Names(int Count)
    {
        for (int i = 0; i < Count; ++i) {
            Keys.append(QStringLiteral("Software\\Acme\\Bench\\Form1\\Comp%1").arg(i / 10));
            Groups.append(QStringLiteral("Form1/Comp%1").arg(i / 10));
            Values.append(QStringLiteral("Value%1").arg(i % 10));
        }
    }
    // The texts of one round.
    void MakeTexts(int Round)
    {
        Texts.clear();
        for (int i = 0; i < Keys.size(); ++i)
            Texts.append(QStringLiteral("text %1 of round %2").arg(i).arg(Round));
    }
    QStringList Keys;
    QStringList Groups;
    QStringList Values;
    QStringList Texts;
};

// Rounds go on across the runs Google Benchmark makes of one benchmark, so
// that no save ever writes what the file already holds.
int NextRound()
{
    static int round = 0;
    return ++round;
}

void SaveRegistry(const Names &N, int Round)
{
    hx::TRegistry registry;
    for (int i = 0; i < N.Keys.size(); ++i) {
        registry.OpenKey(N.Keys.at(i), true);
        if (i % 2)
            registry.WriteString(N.Values.at(i), N.Texts.at(i));
        else
            registry.WriteInteger(N.Values.at(i), i + Round);
        registry.CloseKey();
    }
    registry.Flush();
}

qint64 RestoreRegistry(const Names &N)
{
    qint64 sum = 0;
    hx::TRegistry registry;
    for (int i = 0; i < N.Keys.size(); ++i) {
        registry.OpenKey(N.Keys.at(i), false);
        if (i % 2)
            sum += registry.ReadString(N.Values.at(i)).size();
        else
            sum += registry.ReadInteger(N.Values.at(i));
        registry.CloseKey();
    }
    return sum;
}

void SyncFolder(const QString &Folder)
{
    const int fd = ::open(QFile::encodeName(Folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

void SaveSettings(const QString &File, const Names &N, int Round)
{
    {
        QSettings settings(File, QSettings::IniFormat);
        for (int i = 0; i < N.Keys.size(); ++i) {
            settings.beginGroup(N.Groups.at(i));
            if (i % 2)
                settings.setValue(N.Values.at(i), N.Texts.at(i));
            else
                settings.setValue(N.Values.at(i), i + Round);
            settings.endGroup();
        }
    } // written and synced here
    SyncFolder(ConfigHome->path());
}

qint64 RestoreSettings(const QString &File, const Names &N)
{
    qint64 sum = 0;
    QSettings settings(File, QSettings::IniFormat);
    for (int i = 0; i < N.Keys.size(); ++i) {
        settings.beginGroup(N.Groups.at(i));
        if (i % 2)
            sum += settings.value(N.Values.at(i)).toString().size();
        else
            sum += settings.value(N.Values.at(i)).toInt();
        settings.endGroup();
    }
    return sum;
}

void BM_SaveRestore(benchmark::State &State)
{
    const int count = int(State.range(0));
    Names names(count);
    const QString ini = ConfigHome->filePath(QStringLiteral("bench.ini"));
    hxbench::PairTimer timer;
    for (auto _ : State) {
        const int round = NextRound();
        names.MakeTexts(round);
        timer.Ours([&] { SaveRegistry(names, round); }, "save");
        // The restore reads the file again, as a new process would.
        hx::TRegistry::ReloadHives();
        qint64 ours = 0;
        timer.Ours([&] { ours = RestoreRegistry(names); }, "restore");

        timer.Peer([&] { SaveSettings(ini, names, round); }, "save");
        // QSettings keeps parsed files per name: a fresh name makes it read.
        const QString copy = ConfigHome->filePath(QStringLiteral("read-%1.ini").arg(round));
        QFile::copy(ini, copy);
        qint64 peer = 0;
        timer.Peer([&] { peer = RestoreSettings(copy, names); }, "restore");
        QFile::remove(copy);
        timer.Next(State);
        if (ours != peer)
            State.SkipWithError("the two sides read different values");
    }
    timer.Report(State);
    State.SetComplexityN(count);
}

BENCHMARK(BM_SaveRestore)
    ->Arg(10)
    ->Arg(1000)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    ConfigHome = &home;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
    hx::TRegistry::ReloadHives();
    return hxbench::RunWithTable(
        &argc, argv,
        {
            {"BM_SaveRestore/1000/manual_time",
             "registry location, save + restore of 1,000 values vs QSettings INI + folder sync",
             0.5},
        });
}
