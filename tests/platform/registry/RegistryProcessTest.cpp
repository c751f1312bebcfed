// Several processes on one hive: concurrent saves, and writers killed in the
// middle of a save.

#include "registry/HiveFile.h"
#include "RegistryFixture.h"

#include <memory>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <vector>

using namespace hx;

namespace {

// The helper program's path comes from the build. A separate process is needed because the tests
// kill it with SIGKILL, which would end the test run itself.
const QString Child = QStringLiteral(HX_REGISTRY_CHILD);
// The children get this count as an argument, so that SavedState can take any other number of
// values as an incomplete save.
constexpr int StateSize = 50;

// The label ("old", "A", ...) that every value of the saved state carries, or
// an empty text when the values are not all of one complete state.
QString SavedState()
{
    // Dropping the loaded hives makes the check read what is on disk, not what this process
    // remembers from its own saves.
    TRegistry::ReloadHives();
    TRegistry registry;
    // The texts in parentheses can't equal a label the tests use, so a failed check prints what
    // was found instead.
    if (!registry.OpenKey("Software\\State", false))
        return QStringLiteral("(no key)");
    QStringList names;
    registry.GetValueNames(names);
    if (names.size() != StateSize)
        return QStringLiteral("(%1 values)").arg(names.size());
    QString label = registry.ReadString("v0");
    // v0 holds the label and the single digit 0, so cutting one character gives the label: "s12_0"
    // becomes "s12_".
    label.chop(1);
    for (int i = 0; i < StateSize; ++i) {
        // With label "A", v37 must read "A37". A "B37" there means that two saves were mixed in
        // one file.
        if (registry.ReadString(QStringLiteral("v%1").arg(i)) != label + QString::number(i))
            return QStringLiteral("(mixed)");
    }
    return label;
}

// Writes the same values as the helper's save-state command, but from this process. It returns
// void because a gtest ASSERT needs that, and a failing ASSERT leaves only this function, not the
// calling test.
void SaveStateHere(const QString &State)
{
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey("Software\\State", true));
    for (int i = 0; i < StateSize; ++i)
        registry.WriteString(QStringLiteral("v%1").arg(i), State + QString::number(i));
    registry.Flush();
}

} // namespace

using RegistryProcessTest = RegistryFixture;

TEST_F(RegistryProcessTest, ConcurrentSavesLoseNothing)
{
    // 8 processes with 25 values each make 200 separate saves of one file. A save that wrote back
    // an outdated copy would drop values of the others and lower the final count.
    constexpr int Processes = 8, Values = 25;
    std::vector<std::unique_ptr<QProcess>> children;
    for (int p = 0; p < Processes; ++p) {
        children.push_back(std::make_unique<QProcess>());
        // Forwarding lets the error text a child prints before returning 1 show up in the test's
        // own output.
        children.back()->setProcessChannelMode(QProcess::ForwardedChannels);
        children.back()->start(
            Child, {"write-each", QStringLiteral("p%1_").arg(p), QString::number(Values)});
    }
    // Waiting starts only after the last child was started, so that their saves can overlap.
    for (auto &child : children) {
        ASSERT_TRUE(child->waitForFinished(120000));
        EXPECT_EQ(child->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child->exitCode(), 0);
    }
    TRegistry::ReloadHives();
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey("Software\\Concurrent", false));
    QStringList names;
    registry.GetValueNames(names);
    EXPECT_EQ(names.size(), Processes * Values);
    for (int p = 0; p < Processes; ++p) {
        for (int i = 0; i < Values; ++i) {
            const QString name = QStringLiteral("p%1_%2").arg(p).arg(i);
            ASSERT_TRUE(registry.ValueExists(name)) << name.toStdString();
            EXPECT_EQ(registry.ReadInteger(name), i);
        }
    }
    EXPECT_EQ(QDir(QFileInfo(HivePath()).absolutePath()).entryList(QDir::Files),
              (QStringList{"HKEY_CURRENT_USER.reg", "HKEY_CURRENT_USER.reg.lock"}))
        << "no temporary file is left, the lock file stays for the next save";
}

// A writer killed at each step of its save leaves the old file before the
// rename and the new one after it; the next save takes over its lock.
TEST_F(RegistryProcessTest, WriterKilledAtAnyStepLeavesOldOrNew)
{
    // Each step name is passed to the child, whose hook raises SIGKILL when the save reports that
    // name. Expected is the state the file must then hold.
    const struct
    {
        const char *Step;
        const char *Expected;
    } steps[] = {
        {"created", "old"}, {"written", "old"},       {"synced", "old"},
        {"renamed", "new"}, {"folder-synced", "new"},
    };
    for (const auto &step : steps) {
        // Without the file and the loaded hive, every case starts from "old" alone and not from
        // the "after" of the case before.
        QFile::remove(HivePath());
        TRegistry::ReloadHives();
        SaveStateHere("old");
        QProcess child;
        child.start(Child, {"save-state", "new", QString::number(StateSize), step.Step});
        ASSERT_TRUE(child.waitForFinished(60000));
        // A child that never reached the named step would exit normally, so this also proves that
        // the kill took place.
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit) << step.Step;
        EXPECT_EQ(SavedState(), step.Expected) << step.Step;

        SaveStateHere("after");
        EXPECT_EQ(SavedState(), "after") << step.Step;
    }
}

TEST_F(RegistryProcessTest, WriterKilledAtRandomTimesLeavesOneWholeState)
{
    // A kill may come before the child's first save is complete, and then this state is the one
    // that must be found.
    SaveStateHere("A");
    // The fixed seed repeats the same delays in each run, though the point of the save they hit
    // still depends on timing.
    QRandomGenerator random(7);
    for (int round = 0; round < 15; ++round) {
        QProcess child;
        child.start(Child, {"loop-states", QString::number(StateSize)});
        // The child prints "ready" before its first save, so the delay doesn't include the start
        // of the process.
        ASSERT_TRUE(child.waitForReadyRead(60000));
        QThread::usleep(random.bounded(1000, 40000));
        child.kill();
        ASSERT_TRUE(child.waitForFinished(60000));
        const QString state = SavedState();
        EXPECT_TRUE(state == "A" || state == "B") << state.toStdString();
    }
}

// Writers killed at random moments of their saves, over and over: after every
// kill the hive reads, holds one whole state no older than the last save its
// writer saw return, and the next save is not blocked. HX_KILL_ROUNDS sets the
// number of kills (scripts/kill-campaign.sh runs 1000).
TEST_F(RegistryProcessTest, KillCampaignLosesNothingAndBlocksNothing)
{
    const int rounds = qEnvironmentVariableIsSet("HX_KILL_ROUNDS")
                           ? qEnvironmentVariableIntValue("HX_KILL_ROUNDS")
                           : 25;
    // With a limited wait, a save stuck behind a dead writer's lock fails the test instead of
    // hanging it.
    HiveFile::SetLockTimeoutMs(5000);
    QRandomGenerator random(11);
    long next = 0;
    int acknowledged = 0;
    for (int round = 0; round < rounds; ++round) {
        QProcess child;
        child.start(Child, {"count-up", QString::number(next), QString::number(StateSize)});
        ASSERT_TRUE(child.waitForReadyRead(60000));
        QThread::usleep(random.bounded(0, 60000));
        child.kill();
        ASSERT_TRUE(child.waitForFinished(60000));
        // If the child was killed before it printed a number, the newest known save is the one
        // found in the round before.
        long lastAcknowledged = next - 1;
        const QList<QByteArray> lines = child.readAllStandardOutput().split('\n');
        for (const QByteArray &line : lines) {
            bool isNumber = false;
            // "ready" and the empty piece after the last line break are no numbers and are passed
            // over.
            const long n = line.toLong(&isNumber);
            if (isNumber) {
                lastAcknowledged = qMax(lastAcknowledged, n);
                ++acknowledged;
            }
        }

        QString state;
        try {
            state = SavedState();
        } catch (const ERegistryException &error) {
            FAIL() << "round " << round << ": " << error.what();
        }
        bool whole = state.startsWith(u's') && state.endsWith(u'_');
        // For "s12_" this takes the 2 characters from index 1, "12". The conversion also clears
        // whole if the middle is not a number.
        const long stored = whole ? state.mid(1, state.size() - 2).toLong(&whole) : -1;
        // A missing key is accepted only while no state has ever been found. Then stored is -1,
        // which equals next - 1, and the bounds below hold.
        ASSERT_TRUE(whole || (next == 0 && state == "(no key)"))
            << "round " << round << ": " << state.toStdString();
        // The child prints a number after its save returned. With 12 printed last, the file may
        // hold 12, or 13 if the kill fell between save and print; 11 would be a lost save.
        ASSERT_GE(stored, lastAcknowledged) << "round " << round << ": a saved state was lost";
        ASSERT_LE(stored, lastAcknowledged + 1) << "round " << round;
        // Going on after the stored number keeps labels unique, so an older state can't pass for a
        // newer one.
        next = stored + 1;

        // The next save must not wait for the killed writer.
        TRegistry probe;
        // The probe uses a key of its own and leaves the values under State alone.
        ASSERT_TRUE(probe.OpenKey("Software\\Probe", true));
        probe.WriteInteger("round", round);
        ASSERT_NO_THROW(probe.Flush()) << "round " << round;
    }
    HiveFile::SetLockTimeoutMs(0);
    TRegistry::ReloadHives();
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey("Software\\Probe", false));
    EXPECT_EQ(registry.ReadInteger("round"), rounds - 1);
    // QDir::System also lists entries that are not regular files, such as sockets and broken
    // links, so leftovers of that kind would be noticed too.
    EXPECT_EQ(QDir(QFileInfo(HivePath()).absolutePath()).entryList(QDir::Files | QDir::System),
              (QStringList{"HKEY_CURRENT_USER.reg", "HKEY_CURRENT_USER.reg.lock"}))
        << "killed writers leave nothing behind the next save";
    // Numbers run from 0 without gaps, so next is also the count of saved states.
    std::printf("%d kills, %ld states saved, %d saves acknowledged\n", rounds, next, acknowledged);
}
