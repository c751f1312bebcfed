// A form's bound settings through the settings stream, next to the Qt code a
// developer would write by hand for the same job, in one loop: a QDataStream of
// the same values, read from and written to the same spin boxes through a
// QMetaProperty looked up once. Then the automatic restore of a 20-setting
// form when it loads, next to the floor of that job: the 20 stored values
// applied through cached QMetaProperty writes. And how the time per setting
// grows with the size of the form.

#include "BenchForm.h"
#include "PairBench.h"
#include "THxFormSettings.h"

#include <memory>
#include <QApplication>
#include <QBuffer>
#include <QDataStream>
#include <QTemporaryDir>
#include <vector>

using namespace HxSetting;
using hxbench::BenchForm;

namespace {

// The peer's save: one name and one number per spin box.
void PeerSave(QBuffer &Buffer, const BenchForm &Form, const QMetaProperty &Value)
{
    Buffer.seek(0);
    QDataStream out(&Buffer);
    for (QSpinBox *spin : Form.Spins)
        out << spin->objectName() << qint32(Value.read(spin).toInt());
}

void PeerRestore(QBuffer &Buffer, const BenchForm &Form, const QMetaProperty &Value)
{
    Buffer.seek(0);
    QDataStream in(&Buffer);
    QString name;
    qint32 number = 0;
    for (QSpinBox *spin : Form.Spins) {
        in >> name >> number;
        Value.write(spin, QVariant(number));
    }
}

// The spin boxes hold values other than those they had when the form loaded,
// so every setting is written; the restore reads back what the save wrote.
void BM_StreamSaveRestore(benchmark::State &State)
{
    const int count = int(State.range(0));
    BenchForm ours(count);
    ours.Settings->Loaded();
    ours.Change(7);
    BenchForm peer(count);
    peer.Change(7);
    const QMetaProperty value = hxbench::SpinValueProperty();
    QBuffer oursBuffer;
    oursBuffer.open(QIODevice::ReadWrite);
    QBuffer peerBuffer;
    peerBuffer.open(QIODevice::ReadWrite);
    hxbench::PairTimer timer;
    for (auto _ : State) {
        timer.Ours(
            [&] {
                oursBuffer.seek(0);
                ours.Settings->SaveToStream(&oursBuffer);
            },
            "save");
        timer.Ours(
            [&] {
                oursBuffer.seek(0);
                ours.Settings->RestoreFromStream(&oursBuffer);
            },
            "restore");
        timer.Peer([&] { PeerSave(peerBuffer, peer, value); }, "save");
        timer.Peer([&] { PeerRestore(peerBuffer, peer, value); }, "restore");
        timer.Next(State);
    }
    if (ours.Spins.last()->value() != peer.Spins.last()->value())
        State.SkipWithError("the restored values differ");
    timer.Report(State);
}

// Time per setting of a 10,000-setting form against that of a 100-setting
// form saved and restored a hundred times, so both move as many settings.
void BM_StreamScaling(benchmark::State &State)
{
    BenchForm large(10000);
    large.Settings->Loaded();
    BenchForm small(100);
    small.Settings->Loaded();
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    const auto saveRestore = [&buffer](BenchForm &Form) {
        buffer.seek(0);
        Form.Settings->SaveToStream(&buffer);
        buffer.seek(0);
        Form.Settings->RestoreFromStream(&buffer);
    };
    large.Change(7);
    small.Change(7);
    hxbench::PairTimer timer;
    for (auto _ : State) {
        timer.Ours([&] { saveRestore(large); });
        timer.Peer([&] {
            for (int i = 0; i < 100; ++i)
                saveRestore(small);
        });
        timer.Next(State);
    }
    timer.Report(State);
}

// The same for the hand-written peer: how much of the growth is the widgets'
// own, as the caches stop holding a form of 10,000 spin boxes.
void BM_StreamScalingPeer(benchmark::State &State)
{
    BenchForm large(10000);
    BenchForm small(100);
    large.Change(7);
    small.Change(7);
    const QMetaProperty value = hxbench::SpinValueProperty();
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    const auto saveRestore = [&](BenchForm &Form) {
        PeerSave(buffer, Form, value);
        PeerRestore(buffer, Form, value);
    };
    hxbench::PairTimer timer;
    for (auto _ : State) {
        timer.Ours([&] { saveRestore(large); });
        timer.Peer([&] {
            for (int i = 0; i < 100; ++i)
                saveRestore(small);
        });
        timer.Next(State);
    }
    timer.Report(State);
}

constexpr int LoadCount = 20;

// What a form pays when it loads with 20 values stored in the registry,
// against applying those 20 values by hand.
void BM_LoadRestore(benchmark::State &State)
{
    std::vector<int> stored;
    {
        BenchForm form(LoadCount, hxslStream);
        form.Settings->Loaded();
        form.Change(3);
        form.Settings->SaveToRegistry();
        for (QSpinBox *spin : form.Spins)
            stored.push_back(spin->value());
    }
    const QMetaProperty value = hxbench::SpinValueProperty();
    hxbench::PairTimer timer;
    for (auto _ : State) {
        // Each side gets a form made just before its turn, as warm in the
        // caches as the other's.
        auto ours = std::make_unique<BenchForm>(LoadCount, hxslRegistry);
        timer.Ours([&] { ours->Settings->Loaded(); });
        auto peer = std::make_unique<BenchForm>(LoadCount, hxslRegistry);
        timer.Peer([&] {
            for (int i = 0; i < LoadCount; ++i)
                value.write(peer->Spins.at(i), QVariant(stored[size_t(i)]));
        });
        timer.Next(State);
        if (ours->Spins.last()->value() != peer->Spins.last()->value())
            State.SkipWithError("the restored values differ");
    }
    timer.Report(State);
}

BENCHMARK(BM_StreamSaveRestore)->Arg(100)->Arg(1000)->Arg(10000)->UseManualTime();
BENCHMARK(BM_StreamScaling)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StreamScalingPeer)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadRestore)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QApplication app(argc, argv);
    return hxbench::RunWithTable(
        &argc, argv,
        {
            {"BM_StreamSaveRestore/1000/manual_time",
             "stream location, save + restore of 1,000 bound settings vs QDataStream + "
             "QMetaProperty",
             2.0},
            {"BM_LoadRestore/manual_time",
             "automatic restore at load of a 20-setting form vs 20 QMetaProperty writes", 1.5},
            {"BM_StreamScaling/manual_time",
             "stream location, time per setting at 10,000 vs at 100", 1.5},
            {"BM_StreamScalingPeer/manual_time",
             "for comparison: the peer's own time per setting at 10,000 vs at 100", 0},
        });
}
