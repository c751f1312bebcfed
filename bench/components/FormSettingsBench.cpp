// Save and restore of a form with N bound settings through the settings
// stream, QSettings (IniFormat) and a plain QDataStream, in one run, followed
// by the ratios; and the automatic restore of a 20-setting form at load.

#include "registry/Registry.h"
#include "THxFormSettings.h"
#include "THxSetting.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <QApplication>
#include <QBuffer>
#include <QDataStream>
#include <QMap>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QWidget>

using namespace HxSetting;

namespace {

// A form "BenchForm" with Count spin boxes, each bound to one setting.
class BenchForm : public QWidget
{
public:
    explicit BenchForm(int Count, THxSaveLocationType Location = hxslStream)
    {
        setObjectName("BenchForm");
        QStringList list;
        for (int i = 0; i < Count; ++i) {
            auto *spin = new QSpinBox(this);
            spin->setObjectName(QString("Spin%1").arg(i));
            spin->setRange(0, 1 << 30);
            spins.append(spin);
            list << QString() << spin->objectName() + ".Value" << QString() << "False";
        }
        settings = new THxFormSettings(this);
        settings->setObjectName("fstBench");
        settings->setCompanyName("HxBench");
        settings->setSaveLocation(Location);
        settings->setFormSaveOpt({});
        settings->setSettings(list);
    }
    ~BenchForm() override { settings->AssignSaveLocation(hxslStream); }

    void Change(int Seed)
    {
        for (int i = 0; i < spins.size(); ++i)
            spins.at(i)->setValue(Seed + i + 1);
    }

    QList<QSpinBox *> spins;
    THxFormSettings *settings;
};

void BM_HxStreamSave(benchmark::State &state)
{
    BenchForm form(int(state.range(0)));
    form.settings->Loaded();
    form.Change(7);
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    for (auto _ : state) {
        buffer.seek(0);
        form.settings->SaveToStream(&buffer);
    }
    state.SetComplexityN(state.range(0));
}

void BM_HxStreamRestore(benchmark::State &state)
{
    BenchForm form(int(state.range(0)));
    form.settings->Loaded();
    form.Change(7);
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    form.settings->SaveToStream(&buffer);
    for (auto _ : state) {
        buffer.seek(0);
        form.settings->RestoreFromStream(&buffer);
    }
    state.SetComplexityN(state.range(0));
}

void BM_QSettingsSave(benchmark::State &state)
{
    BenchForm form(int(state.range(0)));
    form.Change(7);
    QTemporaryDir dir;
    const QString file = dir.filePath("bench.ini");
    for (auto _ : state) {
        QSettings ini(file, QSettings::IniFormat);
        ini.beginGroup("BenchForm");
        for (QSpinBox *spin : std::as_const(form.spins))
            ini.setValue(spin->objectName() + "_Value", spin->value());
        ini.endGroup();
        ini.sync();
    }
    state.SetComplexityN(state.range(0));
}

void BM_QSettingsRestore(benchmark::State &state)
{
    BenchForm form(int(state.range(0)));
    form.Change(7);
    QTemporaryDir dir;
    const QString file = dir.filePath("bench.ini");
    {
        QSettings ini(file, QSettings::IniFormat);
        ini.beginGroup("BenchForm");
        for (QSpinBox *spin : std::as_const(form.spins))
            ini.setValue(spin->objectName() + "_Value", spin->value());
    }
    for (auto _ : state) {
        QSettings ini(file, QSettings::IniFormat);
        ini.beginGroup("BenchForm");
        for (QSpinBox *spin : std::as_const(form.spins))
            spin->setValue(ini.value(spin->objectName() + "_Value").toInt());
    }
    state.SetComplexityN(state.range(0));
}

void BM_QDataStreamSave(benchmark::State &state)
{
    BenchForm form(int(state.range(0)));
    form.Change(7);
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    for (auto _ : state) {
        buffer.seek(0);
        QDataStream out(&buffer);
        for (QSpinBox *spin : std::as_const(form.spins))
            out << spin->objectName() << qint32(spin->value());
    }
    state.SetComplexityN(state.range(0));
}

void BM_QDataStreamRestore(benchmark::State &state)
{
    BenchForm form(int(state.range(0)));
    form.Change(7);
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    {
        QDataStream out(&buffer);
        for (QSpinBox *spin : std::as_const(form.spins))
            out << spin->objectName() << qint32(spin->value());
    }
    for (auto _ : state) {
        buffer.seek(0);
        QDataStream in(&buffer);
        QString name;
        qint32 value = 0;
        for (QSpinBox *spin : std::as_const(form.spins)) {
            in >> name >> value;
            spin->setValue(value);
        }
    }
    state.SetComplexityN(state.range(0));
}

// What a form pays when it loads: the initial values and the restore from
// the registry, for 20 stored settings.
void BM_LoadRestore20(benchmark::State &state)
{
    {
        BenchForm stored(20, hxslStream);
        stored.settings->Loaded();
        stored.Change(3);
        stored.settings->SaveToRegistry();
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto form = std::make_unique<BenchForm>(20, hxslRegistry);
        state.ResumeTiming();
        form->settings->Loaded();
        state.PauseTiming();
        benchmark::DoNotOptimize(form->spins.at(19)->value());
        form.reset();
        state.ResumeTiming();
    }
}

// Its two parts: the initial values alone, and the registry restore alone.
void BM_LoadGather20(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto form = std::make_unique<BenchForm>(20, hxslStream);
        state.ResumeTiming();
        form->settings->Loaded();
        state.PauseTiming();
        form.reset();
        state.ResumeTiming();
    }
}

void BM_RegistryRestore20(benchmark::State &state)
{
    BenchForm form(20, hxslStream);
    form.settings->Loaded();
    for (auto _ : state)
        form.settings->RestoreFromRegistry();
}

#define HX_SIZES ->Arg(10)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN)
BENCHMARK(BM_HxStreamSave) HX_SIZES;
BENCHMARK(BM_QSettingsSave) HX_SIZES;
BENCHMARK(BM_QDataStreamSave) HX_SIZES;
BENCHMARK(BM_HxStreamRestore) HX_SIZES;
BENCHMARK(BM_QSettingsRestore) HX_SIZES;
BENCHMARK(BM_QDataStreamRestore) HX_SIZES;
BENCHMARK(BM_LoadRestore20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadGather20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RegistryRestore20)->Unit(benchmark::kMicrosecond);

// Keeps each run's time per iteration so that the ratios can be printed.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &Runs) override
    {
        for (const Run &run : Runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                times[QString::fromStdString(run.benchmark_name())] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(Runs);
    }
    QMap<QString, double> times;
};

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nRatios (settings stream time / peer time):\n");
    for (const char *op : {"Save", "Restore"})
        for (int n : {10, 1000, 10000}) {
            const double hx = reporter.times.value(QString("BM_HxStream%1/%2").arg(op).arg(n));
            const double ini = reporter.times.value(QString("BM_QSettings%1/%2").arg(op).arg(n));
            const double raw = reporter.times.value(QString("BM_QDataStream%1/%2").arg(op).arg(n));
            if (hx > 0 && ini > 0 && raw > 0)
                std::printf("  %-7s N=%-6d  vs QSettings %6.2f   vs QDataStream %6.2f\n", op, n,
                            hx / ini, hx / raw);
        }
    benchmark::Shutdown();
    return 0;
}
