// TRegistry on hives in a temporary config folder, within one process.

#include "ExpectRaises.h"
#include "registry/HiveFile.h"
#include "registry/RegFileWriter.h"
#include "registry/RegistryHive.h"
#include "registry/RegistryValueData.h"
#include "RegistryFixture.h"

#include <memory>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace hx;

namespace {

// Gives the text of the ERegistryException that Action raises, so that a test can compare the
// wording and not just the fact of an error.
QString Message(const std::function<void()> &Action)
{
    return RaisedMessage<ERegistryException>(Action);
}

} // namespace

using RegistryTest = RegistryFixture;

TEST_F(RegistryTest, NamesAreCaseInsensitiveAndCasePreserving)
{
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey("Software\\Acme\\Ledger", true));
    registry.WriteInteger("Left", 10);
    registry.CloseKey();

    // The path is found in any case, but CurrentPath below reports the spelling used when the key
    // was created, not the one asked for here.
    ASSERT_TRUE(registry.OpenKey("SOFTWARE\\acme\\LEDGER", false));
    EXPECT_EQ(registry.CurrentPath(), "Software\\Acme\\Ledger");
    EXPECT_EQ(registry.ReadInteger("LEFT"), 10);
    registry.WriteInteger("left", 11); // overwrites, keeps the first spelling
    QStringList names;
    registry.GetValueNames(names);
    // A single name shows that writing "left" changed the existing value and added no second one.
    EXPECT_EQ(names, QStringList{"Left"});
    EXPECT_EQ(registry.ReadInteger("Left"), 11);
    // The leading backslash makes the path count from the root although Ledger is the open key.
    EXPECT_TRUE(registry.KeyExists("\\software"));
    registry.CloseKey();
    ASSERT_TRUE(registry.OpenKey("software", false));
    // The list still holds "Left" from the call above, so the check below also shows that
    // GetKeyNames replaces the old content.
    registry.GetKeyNames(names);
    EXPECT_EQ(names, QStringList{"Acme"});
}

TEST_F(RegistryTest, ResolvesKeysFromTheOpenKeyOrTheRoot)
{
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey("A", true));
    // One backslash at the end is dropped: the key is named "B", and no empty level follows it.
    ASSERT_TRUE(registry.OpenKey("B\\", true)); // below A
    EXPECT_EQ(registry.CurrentPath(), "A\\B");
    ASSERT_TRUE(registry.OpenKey("\\C", true)); // from the root
    EXPECT_EQ(registry.CurrentPath(), "C");
    EXPECT_TRUE(registry.KeyExists("\\A\\B"));
    EXPECT_FALSE(registry.KeyExists("A")) << "C has no sub-key A";

    // Refused are an empty name between two backslashes, a path of backslashes alone, and names
    // holding a tab or a line break. Passing true shows that creation is refused too, not just the
    // lookup.
    for (const char *bad : {"x\\\\y", "\\\\\\", "a\tb", "a\nb"}) {
        EXPECT_FALSE(registry.OpenKey(bad, true)) << bad;
        EXPECT_EQ(registry.CurrentPath(), "C") << "a failed open keeps the open key";
    }
    EXPECT_FALSE(registry.OpenKey("\\Missing", false));

    // The registry's limits: names of up to 255 characters, up to 512 levels,
    // also when counted from the open key.
    EXPECT_TRUE(registry.OpenKey(QString(255, u'n'), true));
    // One character over the limit. The failed call leaves the 255-character key open, and the
    // level count below builds on that.
    EXPECT_FALSE(registry.OpenKey(QString(256, u'n'), true));
    // C is level 1 and the 255-character key level 2, so 510 more levels reach exactly 512.
    QStringList levels(510, QStringLiteral("k"));
    ASSERT_TRUE(registry.OpenKey(levels.join(u'\\'), true)); // with C\\n...: 512 levels
    // This would be level 513. The path itself is one level long, so the check must add the depth
    // of the open key.
    EXPECT_FALSE(registry.OpenKey("k", true));
    EXPECT_FALSE(registry.KeyExists("k"));
    ASSERT_TRUE(registry.OpenKey("\\C", false));
    // An empty path means the key that is open, or the root when none is, as the second call shows
    // after CloseKey.
    EXPECT_TRUE(registry.OpenKey("", false)) << "the open key itself";
    registry.CloseKey();
    EXPECT_TRUE(registry.OpenKey("", false)) << "the root";
    EXPECT_EQ(registry.CurrentPath(), "");
}

TEST_F(RegistryTest, ReadsRaiseForAnotherStoredType)
{
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey("Types", true));
    registry.WriteString("S", "text");
    registry.WriteExpandString("E", "%HOME%");
    registry.WriteInteger("I", -5);
    const char bytes[] = {1, 2, 3};
    registry.WriteBinaryData("B", bytes, 3);
    // A multi-string has no rd constant of its own, so its type reads as rdUnknown, just as a
    // missing value's does. GetDataSize tells the two apart, since it gives -1 only for the
    // missing one.
    registry.WriteRawData("M", REG_MULTI_SZ, RegValueData::FromString("a"));

    EXPECT_EQ(registry.GetDataType("S"), rdString);
    EXPECT_EQ(registry.GetDataType("E"), rdExpandString);
    EXPECT_EQ(registry.GetDataType("I"), rdInteger);
    EXPECT_EQ(registry.GetDataType("B"), rdBinary);
    EXPECT_EQ(registry.GetDataType("M"), rdUnknown);
    EXPECT_EQ(registry.GetDataType("none"), rdUnknown);
    // "text" and its terminator are 5 UTF-16 units of 2 bytes, which makes 10.
    EXPECT_EQ(registry.GetDataSize("S"), 10) << "UTF-16 with its terminator";
    EXPECT_EQ(registry.GetDataSize("I"), 4);
    EXPECT_EQ(registry.GetDataSize("B"), 3);
    EXPECT_EQ(registry.GetDataSize("none"), -1);

    EXPECT_EQ(registry.ReadString("S"), "text");
    EXPECT_EQ(registry.ReadString("E"), "%HOME%") << "not expanded";
    // A missing string reads as empty, while a missing integer raises, as the table below shows.
    // Callers that must tell missing from empty need ValueExists or GetDataSize.
    EXPECT_EQ(registry.ReadString("none"), "");
    EXPECT_EQ(registry.ReadInteger("I"), -5);
    char buffer[8] = {};
    // The result is the number of bytes stored, 3, not the 8 the buffer has room for.
    EXPECT_EQ(registry.ReadBinaryData("B", buffer, 8), 3);
    EXPECT_EQ(QByteArray(buffer, 3), QByteArray(bytes, 3));
    // "a" with its terminator is 2 UTF-16 units, so 4 bytes. Only strings, expandable strings and
    // integers are refused by ReadBinaryData, as the table below lists.
    EXPECT_EQ(registry.ReadBinaryData("M", buffer, 8), 4) << "other types read as bytes";
    EXPECT_EQ(registry.ReadBinaryData("none", buffer, 8), 0);

    // Each entry holds one failing read and its exact message. A wrong type gives "Invalid data
    // type", while a missing integer or a buffer too small for the data (2 bytes for 3) gives
    // "Failed to get data".
    const struct
    {
        std::function<void()> Read;
        const char *Message;
    } raising[] = {
        {[&] { registry.ReadInteger("S"); }, "Invalid data type for 'S'"},
        {[&] { registry.ReadInteger("B"); }, "Invalid data type for 'B'"},
        {[&] { registry.ReadInteger("none"); }, "Failed to get data for 'none'"},
        {[&] { registry.ReadString("I"); }, "Invalid data type for 'I'"},
        {[&] { registry.ReadString("B"); }, "Invalid data type for 'B'"},
        {[&] { registry.ReadBinaryData("S", buffer, 8); }, "Invalid data type for 'S'"},
        {[&] { registry.ReadBinaryData("E", buffer, 8); }, "Invalid data type for 'E'"},
        {[&] { registry.ReadBinaryData("I", buffer, 8); }, "Invalid data type for 'I'"},
        {[&] { registry.ReadBinaryData("B", buffer, 2); }, "Failed to get data for 'B'"},
    };
    for (const auto &c : raising)
        EXPECT_EQ(Message(c.Read), c.Message);
}

TEST_F(RegistryTest, WritesWithoutAnOpenKeyRaise)
{
    TRegistry registry;
    // With no key open, a write raises and does not fall back to the root. The root has to be
    // opened by name to take values.
    EXPECT_EQ(Message([&] { registry.WriteString("Left", "x"); }), "Failed to set data for 'Left'");
    EXPECT_EQ(Message([&] { registry.WriteInteger("Left", 1); }), "Failed to set data for 'Left'");
    EXPECT_EQ(Message([&] { registry.WriteBinaryData("B", "x", 1); }),
              "Failed to set data for 'B'");
    ASSERT_TRUE(registry.OpenKey("K", true));
    // The name shown on one line, with the reason.
    EXPECT_EQ(Message([&] { registry.WriteString("two\nlines", "x"); }),
              "Failed to set data for 'two\\nlines': a value name cannot hold a line break or a "
              "zero character");
    // A null pointer with a size above zero is refused before anything is stored, as the check for
    // "B" after it shows.
    EXPECT_EQ(Message([&] { registry.WriteBinaryData("B", nullptr, 4); }),
              "Failed to set data for 'B'");
    EXPECT_FALSE(registry.ValueExists("B"));
    registry.CloseKey();
    // Unlike the writes, asking for a value or deleting one without an open key just returns
    // false.
    EXPECT_FALSE(registry.ValueExists("anything"));
    EXPECT_FALSE(registry.DeleteValue("anything"));
}

TEST_F(RegistryTest, DeletesKeysWithEverythingBelow)
{
    TRegistry registry;
    // Opening with true creates every missing level of the path, here three at once.
    ASSERT_TRUE(registry.OpenKey("Top\\Mid\\Low", true));
    registry.WriteInteger("v", 1);
    ASSERT_TRUE(registry.OpenKey("\\Top\\Mid2", true));
    ASSERT_TRUE(registry.OpenKey("\\Top", false));
    EXPECT_TRUE(registry.HasSubKeys());
    QStringList names;
    registry.GetKeyNames(names);
    EXPECT_EQ(names, (QStringList{"Mid", "Mid2"}));
    registry.CloseKey();

    // Deletion ignores case as lookup does, and it takes Low and its value along.
    EXPECT_TRUE(registry.DeleteKey("top\\mid"));
    EXPECT_FALSE(registry.KeyExists("Top\\Mid\\Low"));
    // Mid2 begins with the text "Mid" but is a sibling, so a deletion has to compare whole key
    // names and not just the start of the path.
    EXPECT_TRUE(registry.KeyExists("Top\\Mid2"));
    // Deleting a key that is already gone reports false and raises nothing.
    EXPECT_FALSE(registry.DeleteKey("Top\\Mid"));
    EXPECT_FALSE(registry.DeleteKey("")) << "the root stays";
    ASSERT_TRUE(registry.OpenKey("Top\\Mid2", false));
    EXPECT_FALSE(registry.HasSubKeys());
}

TEST_F(RegistryTest, ChangesAreSharedAtOnceAndSavedOnceOnRelease)
{
    {
        // The inner block sets the moment of release: both objects end at its closing brace, and
        // the file checks follow.
        TRegistry writer;
        ASSERT_TRUE(writer.OpenKey("Software\\Acme", true));
        for (int i = 0; i < 100; ++i)
            writer.WriteInteger(QString::number(i), i);
        // A second object sees the values although no file exists yet, because objects of one
        // process share the hive in memory.
        TRegistry reader;
        ASSERT_TRUE(reader.OpenKey("Software\\Acme", false));
        EXPECT_EQ(reader.ReadInteger("99"), 99);
        EXPECT_FALSE(QFile::exists(HivePath())) << "nothing written before release";
    }
    const QFileInfo file(HivePath());
    ASSERT_TRUE(file.exists());
    // Qt reports the rights of the file's owner and those of the current user separately, so both
    // sets appear. Group and others have none; the folder below adds only the execute right needed
    // to enter it.
    EXPECT_EQ(file.permissions(),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    EXPECT_EQ(QFileInfo(file.absolutePath()).permissions(), QFile::ReadOwner | QFile::WriteOwner |
                                                                QFile::ExeOwner | QFile::ReadUser |
                                                                QFile::WriteUser | QFile::ExeUser);
    EXPECT_EQ(file.absolutePath(), ConfigHome() + "/hxsettings");
    EXPECT_EQ(file.fileName(), "HKEY_CURRENT_USER.reg");
    // A root that nobody wrote to gets no file.
    EXPECT_FALSE(QFile::exists(HivePath(HKEY_LOCAL_MACHINE)));

    // Without this the reads below would be answered from memory and would say nothing about the
    // saved file.
    TRegistry::ReloadHives();
    TRegistry again;
    ASSERT_TRUE(again.OpenKey("Software\\Acme", false));
    EXPECT_EQ(again.ReadInteger("42"), 42);
    const QByteArray before = ReadHive();
    // Writing the value already stored must leave the file's text unchanged.
    again.WriteInteger("42", 42); // the same data
    again.Flush();
    EXPECT_EQ(ReadHive(), before);
}

// Objects of one process saving in another order than they wrote: every
// reader and the file keep the order of the writes.
TEST_F(RegistryTest, InterleavedObjectsKeepTheOrderOfTheirWrites)
{
    // Held by pointer so that the test can release it after second, the reverse of the order in
    // which the two began writing.
    auto first = std::make_unique<TRegistry>();
    ASSERT_TRUE(first->OpenKey("K", true));
    first->WriteInteger("v", 1);
    first->CloseKey();
    // The deletion is made before second creates the key, so in the order of writes the key must
    // remain.
    first->DeleteKey("Gone");
    {
        TRegistry second;
        ASSERT_TRUE(second.OpenKey("K", true));
        second.WriteInteger("v", 2);
        ASSERT_TRUE(second.OpenKey("\\Gone", true));
        second.WriteInteger("back", 3);
    }
    TRegistry reader;
    ASSERT_TRUE(reader.OpenKey("K", false));
    EXPECT_EQ(reader.ReadInteger("v"), 2);
    // If this release applied the older changes of first now, v would go back to 1 and Gone would
    // vanish. The fresh read from the file shows that neither happens.
    first.reset();
    TRegistry::ReloadHives();
    TRegistry fresh;
    ASSERT_TRUE(fresh.OpenKey("K", false));
    EXPECT_EQ(fresh.ReadInteger("v"), 2);
    EXPECT_TRUE(fresh.KeyExists("\\Gone"));
}

TEST_F(RegistryTest, RootsAreSeparateHives)
{
    TRegistry registry(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(registry.OpenKey("SOFTWARE\\Microsoft\\Windows\\CurrentVersion", true));
    registry.WriteString("RegisteredOrganization", "Corvandel");
    // Changing the root closes the open key but keeps the unsaved change to the other hive. The
    // Flush below still writes it to the file of the first root.
    registry.SetRootKey(HKEY_CURRENT_USER);
    EXPECT_FALSE(registry.HasCurrentKey());
    EXPECT_FALSE(registry.KeyExists("SOFTWARE"));
    registry.Flush();
    EXPECT_TRUE(ReadHive(HKEY_LOCAL_MACHINE).contains("\"RegisteredOrganization\"=\"Corvandel\""));
    // Asking the second root for a key, as KeyExists did above, creates no file for it.
    EXPECT_FALSE(QFile::exists(HivePath(HKEY_CURRENT_USER)));
}

// What another process saved meanwhile stays; this object's own changes,
// deletions included, go on top.
TEST_F(RegistryTest, SaveMergesIntoWhatOthersWrote)
{
    WriteHive("Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\K]\n"
              "\"Mine\"=\"old\"\n\"Gone\"=\"x\"\n");
    // Opening the key loads the first version of the file, so the version written below is news to
    // this object.
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey("K", false));
    registry.WriteString("Mine", "new");
    registry.DeleteValue("Gone");
    // This plays the other process. Its file still has the old "Mine" and "Gone" and adds a value
    // and a key.
    WriteHive("Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\K]\n"
              "\"Mine\"=\"old\"\n\"Gone\"=\"x\"\n\"Theirs\"=dword:00000007\n"
              "[HKEY_CURRENT_USER\\Other]\n");
    registry.Flush();
    // Only the pending changes are replayed on the newer file: "Mine" is set, "Gone" is removed
    // again, and the additions stay. Writing the whole tree from memory would have lost "Theirs"
    // and "Other".
    EXPECT_EQ(ReadHive(), "Windows Registry Editor Version 5.00\n\n"
                          "[HKEY_CURRENT_USER\\K]\n\"Mine\"=\"new\"\n\"Theirs\"=dword:00000007\n\n"
                          "[HKEY_CURRENT_USER\\Other]\n\n");
    EXPECT_EQ(registry.ReadInteger("Theirs"), 7) << "the view follows the file";
}

// Every save writes, byte for byte, what a fresh write of the keys the file
// is to hold gives: saves that take every pending change, saves that leave
// another object's later changes pending, and saves onto a file another
// process replaced meanwhile. After a save or a discard, the process sees
// the file with the changes still pending on top.
TEST_F(RegistryTest, EverySaveWritesTheTextOfAFreshWrite)
{
    // A change by our object or by another one of this process, both kept
    // until saved; a save of our object; a change another process saves;
    // the other object discarding its changes.
    enum Action { Ours, Held, Save, Theirs, Drop };
    // No name deletes the key, a negative number the value.
    struct Step
    {
        Action What;
        const char *Key = nullptr;
        const char *Name = nullptr;
        int Number = 0;
    };
    // The steps run in this order on one hive, and the test keeps its own model beside it. The
    // order matters: a deletion, for example, needs its key or value to exist by then, since the
    // deletions are expected to succeed.
    const Step steps[] = {
        {Theirs, "Software\\Acme", "a", 1},
        {Theirs, "Software\\Acme\\Sub", "b", 2},
        {Theirs, "Software\\Other", "c", 3},
        {Ours, "Software\\Acme", "a", 10},
        {Save},
        {Ours, "Software\\New", "n", 1},
        {Held, "Software\\Other", "c", 30},
        {Save},
        {Ours, "Software\\Acme\\Sub", "b", -1},
        {Save},
        {Theirs, "Software\\Other", "t", 7},
        {Held, "Software\\Acme", "h", 5},
        {Ours, "Software\\Acme\\Sub"},
        {Save},
        {Theirs, "Software\\Acme", "a", 11},
        {Ours, "Software\\New", "n", 2},
        {Save},
        {Ours, "Software\\Moved", "a", 11},
        {Ours, "Software\\Acme"},
        {Save},
        {Held, "Software\\New", "n", -1},
        {Ours, "Software\\Moved", "a", 12},
        {Theirs, "Software\\Other", "t", 8},
        {Held, "Software\\Moved", "h", 1},
        {Drop},
        {Save},
        {Ours, "Software\\Moved", "a", 13},
        {Drop},
        {Held, "Software\\Moved", "b", 2},
        {Save},
        {Drop},
        {Held, "Software\\Moved", "b", 3},
    };
    // Applies a step to a plain tree, which is how the model gets its expected content without
    // using TRegistry.
    const auto change = [](RegTree &Tree, const Step &S) {
        if (!S.Name)
            Tree.RemoveKey(S.Key);
        else if (S.Number < 0)
            Tree.RemoveValue(S.Key, S.Name);
        else
            Tree.SetValue(S.Key, RegValue{S.Name, REG_DWORD, RegValueData::FromDword(S.Number)});
    };
    // Makes the same change through a TRegistry. The open key is closed first, because a step's
    // path counts from the root and would otherwise be looked up below the key of the step before.
    const auto act = [](TRegistry &Registry, const Step &S) {
        Registry.CloseKey();
        if (!S.Name) {
            EXPECT_TRUE(Registry.DeleteKey(S.Key));
        } else {
            ASSERT_TRUE(Registry.OpenKey(S.Key, true));
            if (S.Number < 0)
                EXPECT_TRUE(Registry.DeleteValue(S.Name));
            else
                Registry.WriteInteger(S.Name, S.Number);
        }
    };
    // The first step writes the file directly, before any TRegistry has saved, so the folder must
    // already be there.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(HivePath()).absolutePath()));
    // What the file is to hold: at first the keys of other programs, more
    // than the changes of any save.
    RegTree file;
    for (int i = 0; i < 40; ++i)
        file.SetValue(QStringLiteral("Software\\Others\\Program%1").arg(i),
                      RegValue{"v", REG_DWORD, RegValueData::FromDword(quint32(i))});
    // Changes of both objects that are not yet in the file, in the order they were made.
    QList<Step> pending;
    // What the process should see: a copy of the file's tree with the pending changes replayed on
    // it.
    const auto seen = [&] {
        RegTree view = file;
        for (const Step &step : std::as_const(pending))
            change(view, step);
        return view;
    };
    auto ours = std::make_unique<TRegistry>();
    auto holder = std::make_unique<TRegistry>();
    for (const Step &step : steps) {
        switch (step.What) {
        case Ours:
        case Held:
            act(step.What == Ours ? *ours : *holder, step);
            pending.append(step);
            break;
        case Save: {
            // Our changes go out with every change made before them.
            ours->Flush();
            // Counts the pending changes up to and including the last of ours. With Held c=30 and
            // then Ours b=-1 pending, count is 2 and both go out. With Ours n=1 and then Held c=30
            // it is 1, and c=30 stays pending.
            qsizetype count = 0;
            for (qsizetype i = 0; i < pending.size(); ++i) {
                if (pending.at(i).What == Ours)
                    count = i + 1;
            }
            for (qsizetype i = 0; i < count; ++i)
                change(file, pending.at(i));
            pending.remove(0, count);
            EXPECT_TRUE(RegistryHive::ForRoot(HKEY_CURRENT_USER).Tree() == seen());
            break;
        }
        case Drop:
            holder->DiscardChanges();
            // Only the holder's changes disappear, wherever they stand in the list; ours keep
            // their order and go out with the next save.
            pending.removeIf([](const Step &S) { return S.What == Held; });
            EXPECT_TRUE(RegistryHive::ForRoot(HKEY_CURRENT_USER).Tree() == seen());
            break;
        // Another process is played by writing the file directly, past the hive in memory. The
        // pending list is left alone, since those changes are still to be applied on top.
        case Theirs: {
            change(file, step);
            HiveFile::Stamp stamp;
            QString error;
            ASSERT_TRUE(HiveFile::WriteAtomically(
                HivePath(), RegFileWriter::Write(file, HKEY_CURRENT_USER), stamp, error));
            break;
        }
        }
        // Checked after every step, so it also shows that a change or a discard alone does not
        // touch the file.
        EXPECT_EQ(ReadHive(), RegFileWriter::Write(file, HKEY_CURRENT_USER))
            << "after " << (step.Key ? step.Key : "a save") << " " << (step.Name ? step.Name : "");
    }
    // Releasing the objects saves what is still pending. After the last step that is the holder's
    // b=3, which the model now adds as well.
    ours.reset();
    holder.reset();
    for (const Step &step : std::as_const(pending))
        change(file, step);
    EXPECT_EQ(ReadHive(), RegFileWriter::Write(file, HKEY_CURRENT_USER));
}

TEST_F(RegistryTest, DamagedHiveIsReportedAndLeftAsItIs)
{
    // The bad number stands on the fourth line, counting the header and the blank line, and the
    // message must name that line.
    const QByteArray damaged = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\K]\n"
                               "\"a\"=dword:zz\n";
    WriteHive(damaged);
    TRegistry registry;
    // Even a call that may create the key raises, so a damaged file is never taken for an empty
    // hive and overwritten.
    const QString message = Message([&] { registry.OpenKey("K", true); });
    EXPECT_TRUE(message.contains(HivePath())) << message.toStdString();
    EXPECT_TRUE(message.contains("line 4")) << message.toStdString();
    EXPECT_EQ(Message([&] { registry.KeyExists("K"); }), message) << "every use reports it";
    EXPECT_EQ(ReadHive(), damaged);
}

TEST_F(RegistryTest, HiveDamagedBeforeASaveKeepsTheChanges)
{
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey("K", true));
    registry.WriteString("a", "1");
    const QByteArray damaged = "not a registry file\n";
    WriteHive(damaged);
    // The save reads the file again before it writes, finds it unreadable and raises, leaving the
    // file as it is.
    EXPECT_TRUE(Message([&] { registry.Flush(); }).contains("not a registry file"));
    EXPECT_EQ(ReadHive(), damaged);

    // Once the file is mended, the change still goes out.
    WriteHive("REGEDIT4\n\n[HKEY_CURRENT_USER\\Theirs]\n");
    // The failed Flush kept its change pending, so the same object can simply save again, and the
    // key now in the file is kept too.
    registry.Flush();
    EXPECT_TRUE(ReadHive().contains("[HKEY_CURRENT_USER\\K]\n\"a\"=\"1\""));
    EXPECT_TRUE(ReadHive().contains("[HKEY_CURRENT_USER\\Theirs]"));
}

TEST_F(RegistryTest, ReleaseThatCannotSaveHandsChangesOn)
{
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey("K", true));
        registry.WriteString("a", "1");
        // The file is damaged after the write but before the release, so the save at the closing
        // brace has to fail.
        WriteHive("[broken");
    } // the release reports the damage with a warning
    EXPECT_EQ(ReadHive(), "[broken");
    // An empty file counts as a hive without keys, so the next save can go ahead.
    WriteHive("");
    TRegistry next;
    ASSERT_TRUE(next.OpenKey("K", true));
    next.WriteString("b", "2");
    // "a" was written by an object that no longer exists. The hive kept the change, and this save
    // carries it along with "b".
    next.Flush();
    EXPECT_TRUE(ReadHive().contains("\"a\"=\"1\"\n\"b\"=\"2\""));
}

TEST_F(RegistryTest, HiveHoldingAnotherRootIsDamaged)
{
    // The text itself is well formed, but its key belongs to another root than the file, and this
    // is reported with the name of the foreign root.
    WriteHive("REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\K]\n");
    TRegistry registry;
    EXPECT_TRUE(Message([&] { registry.OpenKey("K", false); }).contains("HKEY_LOCAL_MACHINE"));
}

TEST_F(RegistryTest, HiveMayBeUtf16AsRegeditWritesIt)
{
    const QString text = QStringLiteral("\uFEFFWindows Registry Editor Version 5.00\r\n\r\n"
                                        "[HKEY_CURRENT_USER\\K]\r\n\"a\"=\"\u00e9\"\r\n");
    // Two bytes for each UTF-16 unit, in the machine's byte order. The U+FEFF at the start of the
    // text serves as the byte order mark.
    QByteArray bytes(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    WriteHive(bytes);
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey("K", false));
    EXPECT_EQ(registry.ReadString("a"), QStringLiteral("\u00e9"));
    registry.WriteString("b", "x");
    registry.Flush();
    // The text starts directly with the header, so the byte order mark is gone after the first
    // save along with the CRLF line ends.
    EXPECT_TRUE(ReadHive().startsWith("Windows Registry Editor Version 5.00\n\n"))
        << "saved as UTF-8 with LF";
}
