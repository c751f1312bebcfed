// Saves into a compound file on a full disk: each says that it failed, and
// the file keeps what it held.

#include "HxSettingExceptions.h"
#include "StorageTestSupport.h"
#include "THxFormSettings.h"
#include "THxSetting.h"
#include "THxStorage.h"

#include <cstdio>
#include <cstring>
#include <QLoggingCategory>
#include <QWidget>

using namespace StorageTest;
using HxSetting::THxStorage;

namespace {

const QByteArray Big(200 * 1024, 'b');

// Prints what the storage stand-in reports through its logging category.
void PrintStorageLog(QtMsgType, const QMessageLogContext &Context, const QString &Text)
{
    if (Context.category && std::strcmp(Context.category, "hx.storage") == 0)
        std::fprintf(stderr, "logged: %s\n", qPrintable(Text));
}

class FullDiskTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        hx::IStoragePtr Root;
        ASSERT_EQ(hx::StgCreateDocfile(FilePath(), Create, Root), hx::S_OK);
        PutStream(Root, QStringLiteral("Kept"), "old");
        ASSERT_EQ(Root->Commit(hx::STGC_DEFAULT), hx::S_OK);
        Before = ReadFile(FilePath());
    }
    // The file still holds only what it held before the failed save.
    bool Intact() const
    {
        hx::IStoragePtr Root;
        return ReadFile(FilePath()) == Before &&
               hx::StgOpenStorage(FilePath(), Open, Root) == hx::S_OK &&
               Listing(Root) == QStringList{QStringLiteral("Kept=6f6c64")};
    }
    // Ends the child of a death test: 0 when the file is intact.
    [[noreturn]] void Finish()
    {
        const bool Kept = Intact();
        Disk.Release();
        std::fflush(stderr);
        std::_Exit(Kept ? 0 : 1);
    }
    QString FilePath() const { return Disk.Folder() + QStringLiteral("/settings.stg"); }

    FullDisk Disk;
    QByteArray Before;
};

} // namespace

TEST_F(FullDiskTest, CommitReportsTheFailure)
{
    EXPECT_EXIT(
        {
            Disk.Enter();
            {
                THxStorage Storage(FilePath());
                Storage.OpenStream(QStringLiteral("A"), QStringLiteral("Big"), true);
                Storage.WriteBinary(Big.constData(), qint32(Big.size()));
                std::fprintf(stderr, "commit %s\n", Storage.Commit() ? "succeeded" : "failed");
            }
            Finish();
        },
        ::testing::ExitedWithCode(0), "(^|\n)commit failed\n");
}

// A release cannot raise: its failure goes to the logging category, once.
TEST_F(FullDiskTest, ReleaseWithoutCommitReportsTheFailure)
{
    EXPECT_EXIT(
        {
            qInstallMessageHandler(PrintStorageLog);
            Disk.Enter();
            {
                THxStorage Storage(FilePath());
                Storage.OpenStream(QStringLiteral("A"), QStringLiteral("Big"), true);
                Storage.WriteBinary(Big.constData(), qint32(Big.size()));
            }
            Finish();
        },
        ::testing::ExitedWithCode(0),
        "(^|\n)logged: Changes to the compound file \"[^\"]*settings.stg\" are lost: there is not "
        "enough space on the disk\n");
}

TEST_F(FullDiskTest, FormSettingsSaveRaisesWithTheFileAndTheCause)
{
    EXPECT_EXIT(
        {
            QWidget Form;
            Form.setObjectName(QStringLiteral("Form1"));
            auto *Settings = new HxSetting::THxFormSettings(&Form);
            Settings->AddSetting(QStringLiteral("Big"));
            Settings->GetSetting(QStringLiteral("Big"))->SetAsString(QString::fromLatin1(Big));
            hx::IStoragePtr Root;
            if (hx::StgOpenStorage(FilePath(), Open, Root) != hx::S_OK)
                std::_Exit(2);
            Disk.Enter();
            try {
                Settings->SaveToStorage(Root);
                std::fprintf(stderr, "saved\n");
            } catch (const HxSetting::EHxFormSettingsException &Error) {
                std::fprintf(stderr, "%s\n", qPrintable(Error.message()));
            }
            Root.reset();
            Finish();
        },
        ::testing::ExitedWithCode(0),
        "(^|\n)Unable to save the settings to the storage file \"[^\"]*settings.stg\": there is "
        "not "
        "enough space on the disk\n");
}
