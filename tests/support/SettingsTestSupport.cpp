#include "SettingsTestSupport.h"

#include "hx/Registry.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

namespace HxTest {

namespace {

// Every hive of a test program lives in a folder of its own.
class TempConfigEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        qputenv("XDG_CONFIG_HOME", FDir.path().toUtf8());
        hx::TRegistry::ReloadHives();
    }

private:
    QTemporaryDir FDir;
};

const auto *const Environment = ::testing::AddGlobalTestEnvironment(new TempConfigEnvironment);

} // namespace

ErrorLog::ErrorLog()
{
    FPrevious = HxSetting::SetErrorHandler(
        [this](QObject *, const QString &Message) { Messages.append(Message); });
}

ErrorLog::~ErrorLog()
{
    HxSetting::SetErrorHandler(FPrevious);
}

} // namespace HxTest
