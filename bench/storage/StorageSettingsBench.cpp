// Saving and restoring N settings into one structured storage file, next to writing
// and reading the same bytes in a plain file (QFile) and in an atomically replaced one
// (QSaveFile, which syncs as a storage commit does). The cost per setting should not
// grow with N.
#include "storage/Storage.h"
#include "THxSetting.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <vector>

using HxSetting::THxSetting;

namespace {

constexpr quint32 CreateMode = hx::STGM_CREATE | hx::STGM_READWRITE | hx::STGM_SHARE_EXCLUSIVE;
constexpr quint32 OpenMode = hx::STGM_READWRITE | hx::STGM_SHARE_EXCLUSIVE;

QTemporaryDir &Folder()
{
    static QTemporaryDir Dir;
    return Dir;
}

// General settings holding integers: each stores as one stream of 8 bytes.
std::vector<std::unique_ptr<THxSetting>> MakeSettings(int Count)
{
    std::vector<std::unique_ptr<THxSetting>> Settings;
    for (int I = 0; I < Count; ++I) {
        auto S = std::make_unique<THxSetting>();
        S->SetName(QStringLiteral("Setting%1").arg(I));
        S->SetAsInteger(I);
        Settings.push_back(std::move(S));
    }
    return Settings;
}

// The bytes the settings' streams hold, laid end to end.
QByteArray SameBytes(int Count)
{
    QByteArray Bytes;
    for (int I = 0; I < Count; ++I) {
        const qint32 Record[2] = {2, I};
        Bytes.append(reinterpret_cast<const char *>(Record), sizeof(Record));
    }
    return Bytes;
}

void SaveToStorageFile(benchmark::State &State)
{
    const auto Settings = MakeSettings(int(State.range(0)));
    const QString Path = Folder().filePath("save.stg");
    for (auto _ : State) {
        hx::IStoragePtr Root;
        if (hx::FAILED(hx::StgCreateDocfile(Path, CreateMode, Root)))
            State.SkipWithError("cannot create the storage file");
        for (const auto &S : Settings)
            S->SaveToStorage(Root);
        Root.reset(); // commits
    }
    State.SetComplexityN(State.range(0));
}

void RestoreFromStorageFile(benchmark::State &State)
{
    const auto Settings = MakeSettings(int(State.range(0)));
    const QString Path = Folder().filePath("restore.stg");
    {
        hx::IStoragePtr Root;
        hx::StgCreateDocfile(Path, CreateMode, Root);
        for (const auto &S : Settings)
            S->SaveToStorage(Root);
    }
    for (auto _ : State) {
        hx::IStoragePtr Root;
        if (hx::FAILED(hx::StgOpenStorage(Path, OpenMode, Root)))
            State.SkipWithError("cannot open the storage file");
        for (const auto &S : Settings)
            S->RestoreFromStorage(Root);
        benchmark::DoNotOptimize(Settings.back()->Value().VInteger);
    }
    State.SetComplexityN(State.range(0));
}

void WritePlainFile(benchmark::State &State)
{
    const QByteArray Bytes = SameBytes(int(State.range(0)));
    const QString Path = Folder().filePath("plain.bin");
    for (auto _ : State) {
        QFile File(Path);
        File.open(QIODevice::WriteOnly | QIODevice::Truncate);
        File.write(Bytes);
    }
    State.SetComplexityN(State.range(0));
}

void WriteAtomicFile(benchmark::State &State)
{
    const QByteArray Bytes = SameBytes(int(State.range(0)));
    const QString Path = Folder().filePath("atomic.bin");
    for (auto _ : State) {
        QSaveFile File(Path);
        File.open(QIODevice::WriteOnly);
        File.write(Bytes);
        File.commit();
    }
    State.SetComplexityN(State.range(0));
}

void ReadPlainFile(benchmark::State &State)
{
    const QString Path = Folder().filePath("plain-read.bin");
    {
        QFile File(Path);
        File.open(QIODevice::WriteOnly | QIODevice::Truncate);
        File.write(SameBytes(int(State.range(0))));
    }
    for (auto _ : State) {
        QFile File(Path);
        File.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(File.readAll());
    }
    State.SetComplexityN(State.range(0));
}

} // namespace

BENCHMARK(SaveToStorageFile)->Arg(10)->Arg(100)->Arg(1000)->Complexity(benchmark::oN);
BENCHMARK(WriteAtomicFile)->Arg(10)->Arg(100)->Arg(1000)->Complexity(benchmark::oN);
BENCHMARK(WritePlainFile)->Arg(10)->Arg(100)->Arg(1000)->Complexity(benchmark::oN);
BENCHMARK(RestoreFromStorageFile)->Arg(10)->Arg(100)->Arg(1000)->Complexity(benchmark::oN);
BENCHMARK(ReadPlainFile)->Arg(10)->Arg(100)->Arg(1000)->Complexity(benchmark::oN);

BENCHMARK_MAIN();
