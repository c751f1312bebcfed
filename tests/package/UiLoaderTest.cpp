// QUiLoader in an application: it builds the components through the
// package's plugin, which Designer has not started in this process.

#include "HxSetting.h"

#include <gtest/gtest.h>
#include <memory>
#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QUiLoader>

using namespace HxSetting;

namespace {

// A file that cannot be opened fails the running test under its name but does not end it: the
// function goes on, and the caller gets an empty string.
QString Fixture(const char *Name)
{
    QFile file(QStringLiteral(HX_PACKAGE_TEST_DIR "/") + QLatin1String(Name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << Name;
    return QString::fromUtf8(file.readAll());
}

class PluginPath : public ::testing::Environment
{
public:
    void SetUp() override { QCoreApplication::addLibraryPath(QStringLiteral(HX_PLUGIN_BUILD_DIR)); }
};

// Registered while the statics are set up, so that the path is added before the first test runs
// and before a QUiLoader collects its plugin folders. GoogleTest owns the environment and deletes
// it, hence the bare new.
const ::testing::Environment *const ThePluginPath =
    ::testing::AddGlobalTestEnvironment(new PluginPath);

QStringList *CapturedWarnings = nullptr;

void CaptureWarnings(QtMsgType Type, const QMessageLogContext &, const QString &Message)
{
    // The comparison goes by the numbers of QtMsgType: debug messages (0) are dropped, warnings
    // (1) and critical messages (2) are kept, and so are info messages, which Qt numbers 4.
    if (CapturedWarnings && Type >= QtWarningMsg)
        CapturedWarnings->append(Message);
}

} // namespace

// QUiLoader builds the components through the same plugin: at run time, not
// designing, with every property of the file, the hidden list included.
TEST(Package, QUiLoaderBuildsRunTimeComponentsThroughThePackage)
{
    QUiLoader loader;
    QStringList warnings;
    CapturedWarnings = &warnings;
    const QtMessageHandler previous = qInstallMessageHandler(CaptureWarnings);
    QByteArray text = Fixture("DesignForm.ui").toUtf8();
    QBuffer buffer(&text);
    buffer.open(QIODevice::ReadOnly);
    std::unique_ptr<QWidget> form(loader.load(&buffer));
    // The handler and the pointer go back before the first ASSERT, which may leave the test:
    // CapturedWarnings must not outlive the local list it points to.
    qInstallMessageHandler(previous);
    CapturedWarnings = nullptr;
    ASSERT_TRUE(form) << loader.errorString().toStdString();
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'\n').toStdString();
    auto *fst = form->findChild<THxFormSettings *>("fstMain");
    auto *app = form->findChild<THxAppSettings *>("appMain");
    ASSERT_TRUE(fst && app);
    EXPECT_FALSE(fst->IsDesigning());
    EXPECT_FALSE(app->IsDesigning());
    EXPECT_EQ(fst->Form(), form.get());
    EXPECT_EQ(fst->GetRegistryRootKey(), hxrkLocalMachine);
    EXPECT_EQ(fst->GetFormSaveOpt(), THxFormSaveOpt(hxfsLeft | hxfsHeight));
    EXPECT_EQ(fst->GetSaveLocation(), hxslStorage);
    EXPECT_EQ(fst->GetMRUDisplay(), hxmdAbbPath);
    EXPECT_EQ(app->GetSaveLocation(), hxalUser);
    ASSERT_EQ(fst->Settings().size(), 2);
    EXPECT_EQ(fst->Settings().at(1)->GetBoundProperty(), QString("CheckBox1.checked"));
    EXPECT_EQ(fst->Settings().at(0)->parent(), form.get());
    EXPECT_EQ(app->Settings().size(), 1);
}
