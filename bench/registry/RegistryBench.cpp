// Saving and restoring N values through TRegistry, next to QSettings with an
// INI file doing the same in the same run. Prints both times and their ratio.

#include "registry/Registry.h"

#include <benchmark/benchmark.h>
#include <map>
#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <string>

namespace {

QTemporaryDir *ConfigHome = nullptr;

// Value i of a form: ten values per component key, numbers and texts mixed.
QString KeyOf(int I)
{
    return QStringLiteral("Software\\Acme\\Bench\\Form1\\Comp%1").arg(I / 10);
}
QString GroupOf(int I)
{
    return QStringLiteral("Form1/Comp%1").arg(I / 10);
}
QString NameOf(int I)
{
    return QStringLiteral("Value%1").arg(I % 10);
}
QString TextOf(int I, int Round)
{
    return QStringLiteral("text %1 of round %2").arg(I).arg(Round);
}

void SaveRegistry(int Count, int Round)
{
    hx::TRegistry registry;
    for (int i = 0; i < Count; ++i) {
        registry.OpenKey(KeyOf(i), true);
        if (i % 2)
            registry.WriteString(NameOf(i), TextOf(i, Round));
        else
            registry.WriteInteger(NameOf(i), i + Round);
        registry.CloseKey();
    }
}

void RestoreRegistry(int Count)
{
    hx::TRegistry registry;
    for (int i = 0; i < Count; ++i) {
        registry.OpenKey(KeyOf(i), false);
        if (i % 2)
            benchmark::DoNotOptimize(registry.ReadString(NameOf(i)));
        else
            benchmark::DoNotOptimize(registry.ReadInteger(NameOf(i)));
        registry.CloseKey();
    }
}

QString IniFile()
{
    return ConfigHome->filePath(QStringLiteral("bench.ini"));
}

void SaveSettings(int Count, int Round)
{
    QSettings settings(IniFile(), QSettings::IniFormat);
    for (int i = 0; i < Count; ++i) {
        settings.beginGroup(GroupOf(i));
        if (i % 2)
            settings.setValue(NameOf(i), TextOf(i, Round));
        else
            settings.setValue(NameOf(i), i + Round);
        settings.endGroup();
    }
}

void RestoreSettings(int Count)
{
    QSettings settings(IniFile(), QSettings::IniFormat);
    for (int i = 0; i < Count; ++i) {
        settings.beginGroup(GroupOf(i));
        if (i % 2)
            benchmark::DoNotOptimize(settings.value(NameOf(i)).toString());
        else
            benchmark::DoNotOptimize(settings.value(NameOf(i)).toInt());
        settings.endGroup();
    }
}

// Each round saves other data, so that both must really write their file.
void BM_Save_TRegistry(benchmark::State &State)
{
    const int count = int(State.range(0));
    int round = 0;
    for (auto _ : State)
        SaveRegistry(count, ++round);
    State.SetComplexityN(count);
}

void BM_Save_QSettings(benchmark::State &State)
{
    const int count = int(State.range(0));
    int round = 0;
    for (auto _ : State)
        SaveSettings(count, ++round);
    State.SetComplexityN(count);
}

// Each round reads the file from disk: the hive cache is dropped, and the
// INI file is replaced so that QSettings parses it again.
void BM_Restore_TRegistry(benchmark::State &State)
{
    const int count = int(State.range(0));
    hx::TRegistry::HiveFileName(hx::HKEY_CURRENT_USER);
    QFile::remove(hx::TRegistry::HiveFileName(hx::HKEY_CURRENT_USER));
    hx::TRegistry::ReloadHives();
    SaveRegistry(count, 0);
    for (auto _ : State) {
        State.PauseTiming();
        hx::TRegistry::ReloadHives();
        State.ResumeTiming();
        RestoreRegistry(count);
    }
    State.SetComplexityN(count);
}

void BM_Restore_QSettings(benchmark::State &State)
{
    const int count = int(State.range(0));
    QFile::remove(IniFile());
    SaveSettings(count, 0);
    const QString pristine = IniFile() + QStringLiteral(".copy");
    QFile::remove(pristine);
    QFile::copy(IniFile(), pristine);
    for (auto _ : State) {
        State.PauseTiming();
        QFile::remove(IniFile());
        QFile::copy(pristine, IniFile());
        State.ResumeTiming();
        RestoreSettings(count);
    }
    State.SetComplexityN(count);
}

#define HX_SIZES Arg(10)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN)
BENCHMARK(BM_Save_TRegistry)->HX_SIZES;
BENCHMARK(BM_Save_QSettings)->HX_SIZES;
BENCHMARK(BM_Restore_TRegistry)->HX_SIZES;
BENCHMARK(BM_Restore_QSettings)->HX_SIZES;

// Keeps each run's time per iteration, to print the pairs side by side.
class PairReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &Runs) override
    {
        for (const Run &run : Runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                Times[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(Runs);
    }
    std::map<std::string, double> Times;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    ConfigHome = &home;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
    hx::TRegistry::ReloadHives();

    benchmark::Initialize(&argc, argv);
    PairReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\n%-8s %7s %14s %14s %8s\n", "what", "values", "TRegistry", "QSettings", "ratio");
    for (const char *what : {"Save", "Restore"}) {
        for (int count : {10, 1000, 10000}) {
            const auto name = [&](const char *Peer) {
                return QStringLiteral("BM_%1_%2/%3").arg(what, Peer).arg(count).toStdString();
            };
            const auto ours = reporter.Times.find(name("TRegistry"));
            const auto theirs = reporter.Times.find(name("QSettings"));
            if (ours == reporter.Times.end() || theirs == reporter.Times.end())
                continue;
            std::printf("%-8s %7d %11.1f us %11.1f us %8.2f\n", what, count, ours->second / 1000,
                        theirs->second / 1000, ours->second / theirs->second);
        }
    }
    benchmark::Shutdown();
    return 0;
}
