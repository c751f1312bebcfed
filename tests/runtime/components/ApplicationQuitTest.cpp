// The application's quit hook belongs to the first component created in the
// process, so this program holds this one test alone.

#include "ComponentsTestSupport.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QTimer>

using namespace HxSetting;
using namespace ComponentsTest;

// Hidden forms get no Close at quit: only the quit hook saves, and only for
// the component that installed it.
TEST(ApplicationQuit, TheFirstComponentSavesAtQuitAndOnlyOnce)
{
    TestForm first(hxslUser, {});
    TestForm second(hxslUser, {}, "Form2");
    UserEventLog firstLog;
    firstLog.Attach(first.fstMain);
    UserEventLog secondLog;
    secondLog.Attach(second.fstMain);
    first.fstMain->Loaded();
    second.fstMain->Loaded();

    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QApplication::exec();
    EXPECT_EQ(firstLog.Saved, QStringList{"MRUList"});
    EXPECT_TRUE(secondLog.Saved.isEmpty());

    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QApplication::exec();
    EXPECT_EQ(firstLog.Saved, QStringList{"MRUList"});
    first.fstMain->AssignSaveLocation(hxslStream);
    second.fstMain->AssignSaveLocation(hxslStream);
}
