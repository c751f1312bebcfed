/*
 * Carries a recent-file list from one form to a second form of the same name, once for each kind
 * of location. One Location object serves both calls, so what the first form wrote outlives that
 * form in a buffer, a temporary file, a hash or the registry. The test parameter supplies a
 * factory and a name, and Prepare builds the company name from the latter. Both forms have to go
 * through Prepare, because the second one looks for its values under the key the first one used.
 */
#include "hx/Storage.h"
#include "MruAppTestSupport.h"
#include "THxSetting.h"

#include <gtest/gtest.h>
#include <QBuffer>
#include <QHash>
#include <QTemporaryDir>

using namespace HxSetting;
using namespace MruAppTest;

namespace {

// Saves one component and restores another through one location.
class Location
{
public:
    virtual ~Location() = default;
    virtual void Save(THxFormSettings *Settings) = 0;
    virtual void Restore(THxFormSettings *Settings) = 0;
};

// Holds no data of its own: the two calls meet through the company name that Prepare gives to both
// forms.
class RegistryLocation : public Location
{
public:
    void Save(THxFormSettings *Settings) override { Settings->SaveToRegistry(); }
    void Restore(THxFormSettings *Settings) override { Settings->RestoreFromRegistry(); }
};

class StreamLocation : public Location
{
public:
    StreamLocation() { FBuffer.open(QIODevice::ReadWrite); }
    void Save(THxFormSettings *Settings) override
    {
        // A second save through the same object overwrites from the start instead of appending.
        FBuffer.seek(0);
        Settings->SaveToStream(&FBuffer);
    }
    void Restore(THxFormSettings *Settings) override
    {
        // Saving leaves the position behind the last byte written, so without this the restore
        // would start reading at the end.
        FBuffer.seek(0);
        Settings->RestoreFromStream(&FBuffer);
    }

private:
    QBuffer FBuffer;
};

class StorageLocation : public Location
{
public:
    void Save(THxFormSettings *Settings) override
    {
        hx::IStoragePtr storage;
        // A failed assertion returns from Save alone; the test body goes on and fails again at its
        // own checks.
        ASSERT_TRUE(hx::SUCCEEDED(hx::StgCreateDocfile(
            File(), hx::STGM_CREATE | hx::STGM_READWRITE | hx::STGM_SHARE_EXCLUSIVE, storage)));
        Settings->SaveToStorage(storage);
    }
    void Restore(THxFormSettings *Settings) override
    {
        hx::IStoragePtr storage;
        ASSERT_TRUE(hx::SUCCEEDED(
            hx::StgOpenStorage(File(), hx::STGM_READWRITE | hx::STGM_SHARE_EXCLUSIVE, storage)));
        Settings->RestoreFromStorage(storage);
    }

private:
    QString File() const { return FDir.filePath("mru.stg"); }
    // Removed with its contents when the location is destroyed, so the file lasts from the save to
    // the restore of one test.
    QTemporaryDir FDir;
};

// The application keeps the values itself, here as comma-free string lists.
class UserLocation : public Location
{
public:
    void Save(THxFormSettings *Settings) override
    {
        // The connection lasts for this call only, as the lambda holds a pointer to the location
        // and the form outlives the call.
        const auto connection = QObject::connect(Settings, &THxSettings::OnUserSave, Settings,
                                                 [this](QObject *, THxSetting *setting) {
                                                     QStringList list;
                                                     setting->GetAsStrings(list);
                                                     FStore.insert(setting->GetName(), list);
                                                 });
        Settings->SaveToUser();
        QObject::disconnect(connection);
    }
    void Restore(THxFormSettings *Settings) override
    {
        const auto connection = QObject::connect(Settings, &THxSettings::OnUserRestore, Settings,
                                                 [this](QObject *, THxSetting *setting) {
                                                     const QStringList list =
                                                         FStore.value(setting->GetName());
                                                     // QHash gives an empty list for a name that was
                                                     // never stored. Such a setting, like one stored
                                                     // empty, keeps the value it has.
                                                     if (!list.isEmpty())
                                                         setting->SetAsStrings(list);
                                                 });
        Settings->RestoreFromUser();
        QObject::disconnect(connection);
    }

private:
    QHash<QString, QStringList> FStore;
};

struct LocationCase
{
    const char *Name;
    // A factory rather than an object, so that each test starts with an empty buffer, directory or
    // hash.
    std::function<std::unique_ptr<Location>()> Make;
};

class MRUInEveryLocation : public ::testing::TestWithParam<LocationCase>
{
protected:
    // Each case keeps its registry values under a key of its own.
    void Prepare(MenuForm &Form)
    {
        Form.fstMain->setCompanyName(QStringLiteral("HxMruTest%1").arg(GetParam().Name));
        Form.fstMain->setMRUMenuItem("mnuFile");
        Form.fstMain->Loaded();
    }
};

TEST_P(MRUInEveryLocation, TheListSurvivesTrimmedToItsLength)
{
    const std::unique_ptr<Location> location = GetParam().Make();
    // Ampersand, backslash, quotes and comma are in the first four paths, the ones that survive
    // the trimming, so a location that splits or escapes them wrongly is noticed.
    const QStringList six = {"/f/1.txt",     "C:\\Data\\2.txt",
                             "/f/3 & 4.txt", "/f/\"quoted\",comma.txt",
                             "/f/5.txt",     "/f/6.txt"};
    {
        MenuForm form("MruForm");
        Prepare(form);
        AddAll(form.fstMain, six);
        location->Save(form.fstMain);
        EXPECT_EQ(form.fstMain->MRUList(), six.mid(0, 4)); // trimmed on capture
    }
    // The saving form is gone by now, so the list can come from the location alone.
    MenuForm other("MruForm");
    Prepare(other);
    location->Restore(other.fstMain);
    EXPECT_EQ(other.fstMain->MRUList(), six.mid(0, 4));
    EXPECT_EQ(other.Captions(), (QStringList{"&1 /f/1.txt", "&2 C:\\Data\\2.txt",
                                             "&3 /f/3 && 4.txt", "&4 /f/\"quoted\",comma.txt"}));
    EXPECT_EQ(other.CountTagged(46358), 1);
}

TEST_P(MRUInEveryLocation, ARestoredEmptyListLeavesTheListInMemory)
{
    const std::unique_ptr<Location> location = GetParam().Make();
    {
        MenuForm form("MruEmptyForm");
        Prepare(form);
        location->Save(form.fstMain);
    }
    MenuForm other("MruEmptyForm");
    Prepare(other);
    // Entered after loading and before the restore: the empty list that was saved must not wipe it
    // out.
    AddAll(other.fstMain, {"/f/kept.txt"});
    location->Restore(other.fstMain);
    EXPECT_EQ(other.fstMain->MRUList(), QStringList{"/f/kept.txt"});
    EXPECT_EQ(other.Captions(), QStringList{"&1 /f/kept.txt"});
}

INSTANTIATE_TEST_SUITE_P(
    Locations, MRUInEveryLocation,
    ::testing::Values(LocationCase{"Registry", [] { return std::make_unique<RegistryLocation>(); }},
                      LocationCase{"Stream", [] { return std::make_unique<StreamLocation>(); }},
                      LocationCase{"Storage", [] { return std::make_unique<StorageLocation>(); }},
                      LocationCase{"User", [] { return std::make_unique<UserLocation>(); }}),
    [](const ::testing::TestParamInfo<LocationCase> &Info) {
        // GoogleTest accepts letters, digits and underscores here, and the names must differ from
        // each other.
        return std::string(Info.param.Name);
    });

} // namespace
