// A form's bound settings through the settings stream, next to the Qt code a
// developer would write by hand for the same job, in one loop: a QDataStream of
// the same values, read from and written to the same spin boxes through a
// QMetaProperty looked up once. Every round gives every spin box a new value
// before the save and another one before the restore, so that both sides
// write every value and the restore changes every widget back. Then the
// automatic restore of a 20-setting form when it loads, next to the floor of
// that job: the 20 stored values applied through cached QMetaProperty writes;
// how the time per setting grows with the size of the form, ours against the
// peer's own growth; and the peak memory of restoring 100,000 settings.

#include "BenchForm.h"
#include "MemoryPeak.h"
#include "PairBench.h"
#include "THxFormSettings.h"

#include <algorithm>
#include <chrono>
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

void OursSave(QBuffer &Buffer, BenchForm &Form)
{
    Buffer.seek(0);
    Form.Settings->SaveToStream(&Buffer);
}

void OursRestore(QBuffer &Buffer, BenchForm &Form)
{
    Buffer.seek(0);
    Form.Settings->RestoreFromStream(&Buffer);
}

// Seeds of the values of one round: those saved, and those the widgets hold
// when the restore begins. They differ in every spin box, and from the
// values of every other round.
int SavedSeed(int Round)
{
    return 2 * Round;
}
int ScrambledSeed(int Round)
{
    return 2 * Round + 1;
}

// The restore brought back what the save wrote.
bool Restored(const BenchForm &Form, int Round)
{
    const auto value = [&](qsizetype i) {
        return (SavedSeed(Round) + int(i) + 1) & ((1 << 30) - 1);
    };
    return Form.Spins.first()->value() == value(0) &&
           Form.Spins.last()->value() == value(Form.Spins.size() - 1);
}

// Rounds go on across the runs Google Benchmark makes, so that no save ever
// writes what the last one wrote.
int NextRound()
{
    static int round = 0;
    return ++round;
}

void BM_StreamSaveRestore(benchmark::State &State)
{
    const int count = int(State.range(0));
    BenchForm ours(count);
    ours.Settings->Loaded();
    BenchForm peer(count);
    const QMetaProperty value = hxbench::SpinValueProperty();
    QBuffer oursBuffer;
    oursBuffer.open(QIODevice::ReadWrite);
    QBuffer peerBuffer;
    peerBuffer.open(QIODevice::ReadWrite);
    hxbench::PairTimer timer;
    for (auto _ : State) {
        const int round = NextRound();
        ours.Change(SavedSeed(round));
        timer.Ours([&] { OursSave(oursBuffer, ours); }, "save");
        ours.Change(ScrambledSeed(round));
        timer.Ours([&] { OursRestore(oursBuffer, ours); }, "restore");
        peer.Change(SavedSeed(round));
        timer.Peer([&] { PeerSave(peerBuffer, peer, value); }, "save");
        peer.Change(ScrambledSeed(round));
        timer.Peer([&] { PeerRestore(peerBuffer, peer, value); }, "restore");
        timer.Next(State);
        if (!Restored(ours, round) || !Restored(peer, round)) {
            State.SkipWithError("a restore did not bring back the saved values");
            break;
        }
    }
    timer.Report(State);
}

// How the time per setting grows from a 100-setting form to a 10,000-setting
// one (the small form saved and restored a hundred times, so both move as many
// settings), ours against the peer's own growth in the same loop: the widgets'
// share of the growth, as the caches stop holding 10,000 spin boxes, falls on
// both alike.
void BM_StreamScaling(benchmark::State &State)
{
    BenchForm oursLarge(10000);
    oursLarge.Settings->Loaded();
    BenchForm oursSmall(100);
    oursSmall.Settings->Loaded();
    BenchForm peerLarge(10000);
    BenchForm peerSmall(100);
    const QMetaProperty value = hxbench::SpinValueProperty();
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    double times[4] = {}; // ours large, ours small, peer large, peer small
    const auto timed = [](double &Total, auto &&Work) {
        const auto start = std::chrono::steady_clock::now();
        Work();
        Total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    const auto ours = [&](BenchForm &Form, int Round, double &Total) {
        Form.Change(SavedSeed(Round));
        timed(Total, [&] { OursSave(buffer, Form); });
        Form.Change(ScrambledSeed(Round));
        timed(Total, [&] { OursRestore(buffer, Form); });
    };
    const auto peer = [&](BenchForm &Form, int Round, double &Total) {
        Form.Change(SavedSeed(Round));
        timed(Total, [&] { PeerSave(buffer, Form, value); });
        Form.Change(ScrambledSeed(Round));
        timed(Total, [&] { PeerRestore(buffer, Form, value); });
    };
    // Each of our runs sits next to the peer's run of the same form, which
    // goes first every other round: a burst of load on the machine falls on
    // both alike, and neither always finds the caches as the other left them.
    const auto pair = [&](BenchForm &Ours, BenchForm &Peer, int Round, double &OursTotal,
                          double &PeerTotal) {
        if (Round % 2 == 0) {
            ours(Ours, Round, OursTotal);
            peer(Peer, Round, PeerTotal);
        } else {
            peer(Peer, Round, PeerTotal);
            ours(Ours, Round, OursTotal);
        }
    };
    for (auto _ : State) {
        const double before = times[0] + times[1] + times[2] + times[3];
        const int round = NextRound();
        pair(oursLarge, peerLarge, round, times[0], times[2]);
        for (int i = 0; i < 100; ++i)
            pair(oursSmall, peerSmall, round, times[1], times[3]);
        State.SetIterationTime(times[0] + times[1] + times[2] + times[3] - before);
        if (!Restored(oursLarge, round) || !Restored(peerLarge, round)) {
            State.SkipWithError("a restore did not bring back the saved values");
            break;
        }
    }
    const double oursGrowth = times[1] > 0 ? times[0] / times[1] : 0;
    const double peerGrowth = times[3] > 0 ? times[2] / times[3] : 0;
    State.counters["ours_us"] =
        benchmark::Counter(times[0] * 1e6, benchmark::Counter::kAvgIterations);
    State.counters["peer_us"] =
        benchmark::Counter(times[2] * 1e6, benchmark::Counter::kAvgIterations);
    State.counters["ratio"] = peerGrowth > 0 ? oursGrowth / peerGrowth : 0;
    State.counters["ours growth_ratio"] = oursGrowth;
    State.counters["peer growth_ratio"] = peerGrowth;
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
    bool oursFirst = true;
    for (auto _ : State) {
        // Each side gets a form made just before its turn, as warm in the
        // caches as the other's. The side that goes first comes straight
        // after the last round's forms were taken down, which costs it more:
        // the two take turns at it.
        std::unique_ptr<BenchForm> ours;
        std::unique_ptr<BenchForm> peer;
        const auto oursTurn = [&] {
            ours = std::make_unique<BenchForm>(LoadCount, hxslRegistry);
            timer.Ours([&] { ours->Settings->Loaded(); });
        };
        const auto peerTurn = [&] {
            peer = std::make_unique<BenchForm>(LoadCount, hxslRegistry);
            timer.Peer([&] {
                for (int i = 0; i < LoadCount; ++i)
                    value.write(peer->Spins.at(i), QVariant(stored[size_t(i)]));
            });
        };
        if (oursFirst) {
            oursTurn();
            peerTurn();
        } else {
            peerTurn();
            oursTurn();
        }
        oursFirst = !oursFirst;
        timer.Next(State);
        if (ours->Spins.last()->value() != stored.back() ||
            peer->Spins.last()->value() != stored.back()) {
            State.SkipWithError("the restored values differ");
            break;
        }
    }
    timer.Report(State);
}

constexpr int MemoryCount = 100000;

// The peak memory of restoring 100,000 settings from a stream in memory, beyond
// what the process holds before (the widgets, the saved bytes): our container
// against the peer's QDataStream, into the same spin boxes.
void BM_StreamMemory(benchmark::State &State)
{
    static BenchForm *form = nullptr;
    static QBuffer *oursBytes = nullptr;
    static QBuffer *peerBytes = nullptr;
    const QMetaProperty value = hxbench::SpinValueProperty();
    if (!form) {
        form = new BenchForm(MemoryCount);
        form->Settings->Loaded();
        form->Change(SavedSeed(1));
        oursBytes = new QBuffer;
        oursBytes->open(QIODevice::ReadWrite);
        OursSave(*oursBytes, *form);
        peerBytes = new QBuffer;
        peerBytes->open(QIODevice::ReadWrite);
        PeerSave(*peerBytes, *form, value);
        form->Change(ScrambledSeed(1));
        // The events its widgets posted are delivered, as a program's event
        // loop would deliver them. Left queued for the rest of the program,
        // every object destroyed later would scan some 200,000 of them,
        // flushing the caches just before the next row's timed work.
        QCoreApplication::sendPostedEvents();
    }
    long ours = 0;
    long peer = 0;
    for (auto _ : State) {
        ours = hxbench::PeakGrowthKiB([&] {
            OursRestore(*oursBytes, *form);
            if (!Restored(*form, 1))
                ::_exit(1);
        });
        peer = hxbench::PeakGrowthKiB([&] {
            PeerRestore(*peerBytes, *form, value);
            if (!Restored(*form, 1))
                ::_exit(1);
        });
        State.SetIterationTime(1);
    }
    if (ours < 0 || peer < 0)
        State.SkipWithError("the memory of a restore could not be measured");
    // At least a page each: a peer that fits in pages the process already
    // has would otherwise make any figure of ours infinitely worse.
    ours = std::max(ours, 4L);
    peer = std::max(peer, 4L);
    State.counters["ours_us"] = double(ours);
    State.counters["peer_us"] = double(peer);
    State.counters["ratio"] = double(ours) / double(peer);
}

BENCHMARK(BM_StreamSaveRestore)->Arg(100)->Arg(1000)->Arg(10000)->UseManualTime();
// Each run holds several rounds: the ratio divides two growths, and a burst
// of load in one of a few rounds would move it by hundredths.
BENCHMARK(BM_StreamScaling)->UseManualTime()->MinTime(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadRestore)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StreamMemory)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    if (!hxbench::Initialize(&argc, argv))
        return 1;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QApplication app(argc, argv);
    return hxbench::RunWithTable({
        {"BM_StreamSaveRestore/1000/manual_time",
         "stream, save + restore of 1,000 bound settings, all changed, vs QDataStream + "
         "QMetaProperty",
         1.1},
        {"BM_LoadRestore/manual_time",
         "automatic restore at load of a 20-setting form vs 20 QMetaProperty writes", 1.25},
        {"BM_StreamScaling/min_time:2.000/manual_time",
         "stream, growth of the time per setting from 100 to 10,000, ours vs the peer's", 1.0},
        {"BM_StreamMemory/iterations:1/manual_time",
         "stream, peak memory beyond the widgets restoring 100,000 settings vs QDataStream", 2.0,
         "KiB"},
    });
}
