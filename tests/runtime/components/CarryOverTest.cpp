// Settings that survive an upgrade: with CarryOver, the first restore of a new
// SoftwareVersion starts from the newest older version kept in the registry.

#include "ComponentsTestSupport.h"
#include "hx/Registry.h"
#include "THxAppSettings.h"
#include "THxSettings_p.h"

#include <gtest/gtest.h>
#include <memory>
#include <QBuffer>
#include <QMetaProperty>
#include <QUiLoader>

using namespace HxSetting;
using namespace ComponentsTest;

namespace {

// A form of one version of the program "Ledger" of Company, with a counter
// and the spin box kept, as it comes up at the start of that version.
struct VersionForm
{
    VersionForm(const QString &Company, const QString &Version, bool CarryOver = true)
        : form(hxslRegistry, AllOptions, "LedgerForm")
    {
        form.fstMain->setCompanyName(Company);
        form.fstMain->setSoftwareName("Ledger");
        form.fstMain->setSoftwareVersion(Version);
        form.fstMain->setCarryOver(CarryOver);
        form.BindControls();
        form.fstMain->AddSetting("Counter");
        form.fstMain->Loaded();
    }
    int Counter() const { return form.fstMain->GetSetting("Counter")->GetAsInteger(); }
    // The user's run: new values, saved when the version's run ends.
    void SaveRun(int Counter, int Spin)
    {
        form.fstMain->GetSetting("Counter")->SetAsInteger(Counter);
        form.SpinBox1->setValue(Spin);
        form.fstMain->SaveToRegistry();
    }
    TestForm form;
};

QString Key(const QString &Company, const QString &Version, const QString &Leaf = "LedgerForm")
{
    return "Software\\" + Company + "\\Ledger\\" + Version + "\\" + Leaf;
}

// Every value under Key, with the keys below it, as "path=type:hex" lines.
QStringList Contents(const QString &Key)
{
    QStringList lines;
    hx::TRegistry registry;
    if (!registry.OpenKey("\\" + Key, false))
        return lines;
    QStringList names;
    registry.GetValueNames(names);
    for (const QString &name : std::as_const(names)) {
        quint32 type = 0;
        QByteArray data;
        registry.ReadRawData(name, type, data);
        lines << name + "=" + QString::number(type) + ":" + QString::fromLatin1(data.toHex());
    }
    QStringList keys;
    registry.GetKeyNames(keys);
    for (const QString &key : std::as_const(keys))
        for (const QString &line : Contents(Key + "\\" + key))
            lines << key + "\\" + line;
    return lines;
}

void Write(const QString &Key, const QString &Name, qint32 Value)
{
    hx::TRegistry registry;
    registry.OpenKey("\\" + Key, true);
    registry.WriteInteger(Name, Value);
}

} // namespace

TEST(CarryOver, VersionsCompareAsNumbersPartByPart)
{
    const struct
    {
        const char *A;
        const char *B;
        int Order;
    } cases[] = {
        {"1.9", "1.10", -1},
        {"1.10", "1.9", 1},
        {"2", "10", -1},
        {"1.9", "1.9", 0},
        {"1.09", "1.9", 0},
        {"1.9", "1.9.1", -1},
        {"1.10", "1.9.9", 1},
        {"2.0", "10.0", -1},
        {"1.0beta", "1.0rc", -1},
        {"alpha", "beta", -1},
        {"Beta", "beta", 0},
        {"1.x", "1.10", 1},
        {"", "1", -1},
        {"99999999999999999999", "1", 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CompareSoftwareVersions(c.A, c.B), c.Order) << c.A << " vs " << c.B;
}

// 1.2, then 1.9, then 1.10: each new version starts where the newest older
// one left off, "1.10" being newer than "1.9"; the older keys stay as they
// were, and a version that has values of its own takes nothing again.
TEST(CarryOver, ThreeVersionsEachStartFromTheNewestOlderOne)
{
    const QString company = "HxTestCarryThree";
    {
        VersionForm v12(company, "1.2");
        EXPECT_EQ(v12.Counter(), 0) << "nothing older";
        v12.SaveRun(12, 20);
    }
    // A newer version than the one started stays out of it.
    Write(Key(company, "2.0"), "Counter", 200);
    {
        VersionForm v19(company, "1.9");
        EXPECT_EQ(v19.Counter(), 12);
        EXPECT_EQ(v19.form.SpinBox1->value(), 20);
        v19.SaveRun(19, 30);
    }
    const QStringList kept12 = Contents(Key(company, "1.2"));
    const QStringList kept19 = Contents(Key(company, "1.9"));
    {
        VersionForm v110(company, "1.10");
        EXPECT_EQ(v110.Counter(), 19) << "1.9 is the newest version before 1.10, not 1.2";
        EXPECT_EQ(v110.form.SpinBox1->value(), 30);
        EXPECT_EQ(Contents(Key(company, "1.10")), kept19) << "copied with the stored types";
        v110.SaveRun(110, 40);
    }
    EXPECT_EQ(Contents(Key(company, "1.2")), kept12);
    EXPECT_EQ(Contents(Key(company, "1.9")), kept19);

    // Once 1.10 has values, a later change of 1.9 does not reach it.
    Write(Key(company, "1.9"), "Counter", 999);
    VersionForm again(company, "1.10");
    EXPECT_EQ(again.Counter(), 110);
    EXPECT_EQ(again.form.SpinBox1->value(), 40);
}

TEST(CarryOver, OffByDefaultAndThenNothingIsCopied)
{
    const QString company = "HxTestCarryOff";
    {
        VersionForm v1(company, "1.0");
        v1.SaveRun(5, 6);
    }
    TestForm fresh(hxslRegistry, AllOptions, "LedgerForm");
    EXPECT_FALSE(fresh.fstMain->GetCarryOver());
    VersionForm v2(company, "2.0", false);
    EXPECT_EQ(v2.Counter(), 0);
    EXPECT_TRUE(Contents(Key(company, "2.0")).isEmpty());
}

// An older version whose key is there but empty is passed over; a version
// kept under another program's or another form's key is not looked at.
TEST(CarryOver, TheNewestOlderVersionThatHasValues)
{
    const QString company = "HxTestCarryEmpty";
    Write(Key(company, "1.1"), "Counter", 11);
    {
        hx::TRegistry registry;
        registry.OpenKey("\\" + Key(company, "1.5"), true);
    }
    Write(Key(company, "1.6", "OtherForm"), "Counter", 16);
    Write("Software\\" + company + "\\Journal\\1.7\\LedgerForm", "Counter", 17);
    VersionForm v2(company, "2");
    EXPECT_EQ(v2.Counter(), 11);
}

TEST(CarryOver, WithoutAVersionNothingIsCopied)
{
    const QString company = "HxTestCarryNoVersion";
    Write(Key(company, "1.0"), "Counter", 10);
    VersionForm unversioned(company, "");
    EXPECT_EQ(unversioned.Counter(), 0);
}

TEST(CarryOver, TheApplicationComponentCarriesItsValuesOver)
{
    const QString company = "HxTestCarryApp";
    Write(Key(company, "3.9", "AppSettings"), "Theme", 3);
    Write(Key(company, "3.10", "LedgerForm"), "Left", 10); // a form's key, not the application's
    QWidget form;
    form.setObjectName("MainForm");
    auto *app = new THxAppSettings(&form);
    app->setObjectName("apsMain");
    app->setCompanyName(company);
    app->setSoftwareName("Ledger");
    app->setSoftwareVersion("3.10");
    app->setCarryOver(true);
    app->AddSetting("Theme");
    app->Loaded();
    EXPECT_EQ(app->GetSetting("Theme")->GetAsInteger(), 3);
    EXPECT_FALSE(Contents(Key(company, "3.10", "AppSettings")).isEmpty());
    EXPECT_EQ(Contents(Key(company, "3.9", "AppSettings")).size(), 1);
}

// The property is designable, so Designer shows it and writes it into the form
// file, where a form loader reads it back.
TEST(CarryOver, ShownInDesignerAndReadFromTheFormFile)
{
    for (const QMetaObject *meta :
         {&THxFormSettings::staticMetaObject, &THxAppSettings::staticMetaObject}) {
        const QMetaProperty property = meta->property(meta->indexOfProperty("CarryOver"));
        ASSERT_TRUE(property.isValid()) << meta->className();
        EXPECT_TRUE(property.isDesignable() && property.isStored() && property.isWritable());
    }
    QByteArray ui = R"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>CarryForm</class>
 <widget class="QWidget" name="CarryForm">
  <widget class="HxSetting::THxFormSettings" name="fstMain">
   <property name="SoftwareVersion"><string notr="true">1.10</string></property>
   <property name="CarryOver"><bool>true</bool></property>
  </widget>
 </widget>
</ui>
)";
    class Loader : public QUiLoader
    {
    public:
        QWidget *createWidget(const QString &className, QWidget *parent,
                              const QString &name) override
        {
            if (className != "HxSetting::THxFormSettings")
                return QUiLoader::createWidget(className, parent, name);
            auto *widget = new THxFormSettings(parent);
            widget->setObjectName(name);
            return widget;
        }
    } loader;
    QBuffer buffer(&ui);
    buffer.open(QIODevice::ReadOnly);
    std::unique_ptr<QWidget> form(loader.load(&buffer));
    ASSERT_TRUE(form) << loader.errorString().toStdString();
    auto *settings = form->findChild<THxFormSettings *>("fstMain");
    ASSERT_TRUE(settings);
    EXPECT_TRUE(settings->GetCarryOver());
}
