/*
 * Checks how a setting bound to a dotted property path reads, writes and tracks a property of a
 * component on a form. The path is resolved from the setting's owner, and the property's value is
 * converted to or from the small variant that the setting holds. Read accessors refresh that held
 * value from the property first, and write accessors pass the new value on to the property, so
 * many tests compare the control with the setting. A path must be bound before either has a
 * property to work on.
 */
#include "hx/ConvertError.h"
#include "TestForm.h"
#include "THxSetting.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace HxSetting;

namespace {

// Gives every test its own form, so values set on a control do not leak into another test.
class Binding : public testing::Test
{
protected:
    // A setting owned by the form, bound to Path.
    THxSetting *Bind(const QString &Path)
    {
        // The form is passed as owner, both as the starting point for lookups and to delete the
        // setting, which is why no test deletes it.
        auto *s = new THxSetting(&f.form);
        s->SetBoundProperty(Path);
        return s;
    }
    THxSmallVariant Read(const QString &Path) { return Bind(Path)->GetPropertyValue(Path); }

    TestForm f;
};

} // namespace

TEST_F(Binding, ParsePropertyKeepsEmptyElements)
{
    // The old entry shows that the list is replaced, whereas THxStorage::ParsePathName appends.
    // "a..b." gives four elements, the second and the last of them empty.
    QStringList list{"stale"};
    THxSetting::ParseProperty(QStringLiteral("a..b."), list);
    EXPECT_EQ(list, (QStringList{"a", "", "b", ""}));
    THxSetting::ParseProperty(QString(), list);
    EXPECT_EQ(list, QStringList{""});
}

TEST_F(Binding, ReadsEachKind)
{
    f.upDown->setPosition(42);
    // Too large for a signed 32-bit integer, so it reads back wrapped: 4000000000 - 4294967296 =
    // -294967296.
    f.upDown->setCount(4000000000U);
    f.upDown->setLetter('Q');
    f.upDown->setWideLetter(QChar(0x263A));
    f.upDown->setAlign(TestControl::taCenter);
    f.checkBox->setChecked(true);
    f.upDown->setRatio(0.25);
    // Date-times become days since 30 December 1899 with the time as a fraction, so noon on this
    // day is 45351.5. A time alone is just the fraction: 6:00 is 0.25.
    f.upDown->setStamp(QDateTime(QDate(2024, 2, 29), QTime(12, 0), Qt::LocalTime));
    f.upDown->setClock(QTime(6, 0));
    f.upDown->setText(QStringLiteral("héllo"));
    f.upDown->setBytes(QByteArray("raw"));
    f.upDown->font()->setStyle(TestFont::FontStyles(TestFont::fsBold) | TestFont::fsItalic |
                               TestFont::fsStrikeOut);
    // The first line contains a space and is therefore quoted in the comma text, while "2" is not.
    f.memo->setLines({QStringLiteral("first line"), QStringLiteral("2")});
    f.upDown->setData(QVariant(17));

    // Each row gives a path, the variant type it must read as and the held value's text. Names
    // that lead nowhere and null objects give hxsvNA with an empty text and raise nothing.
    const struct
    {
        const char *path;
        THxSmallVariantType type;
        const char *text;
    } cases[] = {
        {"UpDown1.Position", hxsvInteger, "42"},
        {"Form1.UpDown1.Position", hxsvInteger, "42"},
        {"updown1.position", hxsvInteger, "42"}, // lookups ignore case
        {"UpDown1.Count", hxsvInteger, "-294967296"},
        {"UpDown1.Letter", hxsvInteger, "81"},
        {"UpDown1.WideLetter", hxsvInteger, "9786"},
        {"UpDown1.Align", hxsvString, "taCenter"},
        {"CheckBox1.Checked", hxsvString, "True"},
        {"UpDown1.Ratio", hxsvFloat, "0.25"},
        {"UpDown1.Stamp", hxsvFloat, "45351.5"}, // a date-time reads as a float
        {"UpDown1.Clock", hxsvFloat, "0.25"},
        {"UpDown1.Text", hxsvString, "héllo"},
        {"UpDown1.Bytes", hxsvString, "raw"},
        {"UpDown1.Font.Style", hxsvString, "fsBold,fsItalic,fsStrikeOut"},
        {"UpDown1.Font.Size", hxsvInteger, "8"},
        {"Memo1.Lines", hxsvStrings, "\"first line\",2"},
        {"UpDown1.Data", hxsvVariant, "17"},
        {"Edit1.Text", hxsvString, ""},   // a component on a panel
        {"UpDown1.Big", hxsvString, "5"}, // Qt's value types as their text forms
        {"UpDown1.Color", hxsvString, "#ffff0000"},
        {"UpDown1.NoFont.Size", hxsvNA, ""}, // null object
        {"UpDown1.Missing", hxsvNA, ""},
        {"Nothing.Position", hxsvNA, ""},
        {"form1.UpDown1.Position", hxsvNA, ""}, // owner's name compares case-sensitively
        {"Form1.objectName", hxsvString, "Form1"},
        {"UpDown1.Memo1.Lines", hxsvStrings, "\"first line\",2"}, // components from the owner
    };
    for (const auto &c : cases) {
        THxSetting *s = Bind(QString::fromUtf8(c.path));
        const THxSmallVariant v = s->GetPropertyValue(s->GetBoundProperty());
        EXPECT_EQ(v.VType, c.type) << c.path;
        // GetPropertyValue only returns the value, so it is stored here. The path is then cleared,
        // because GetAsString would otherwise read the property again and the conversion of the
        // held value would go untested.
        s->AssignValue(v);
        s->SetBoundProperty(QString()); // read the held value only
        EXPECT_EQ(s->GetAsString().toStdString(), c.text) << c.path;
    }
}

TEST_F(Binding, PathsThatRunOutOfElementsRaiseTheListError)
{
    // The path ends at a component or an object, with no element left to name a property. That
    // raises, unlike an unknown name, which reads as hxsvNA.
    EXPECT_THROW(Read(QStringLiteral("UpDown1")), hx::EListError);
    EXPECT_THROW(Read(QStringLiteral("UpDown1.Font")), hx::EListError);
    THxSetting *s = Bind(QStringLiteral("UpDown1.Font"));
    s->AssignValue({hxsvInteger, 0, 9, 0, {}});
    // The getter refreshes from the property first, and the exception leaves it before the held 9
    // is replaced.
    EXPECT_THROW(s->GetAsString(), hx::EListError);
    EXPECT_EQ(s->Value().VInteger, 9) << "the held value stays";
    s->SetBoundProperty(QStringLiteral("UpDown1.Position"));
    // A new form's position is 0. Had the failed read left refreshing switched off, the held 9
    // would come back.
    EXPECT_EQ(s->GetAsInteger(), 0) << "the guard flag was released";
}

TEST_F(Binding, UnownedSettingResolvesNothing)
{
    // Without an owner there is no form to search, so the read gives hxsvNA and the write below
    // reaches no control, yet neither raises.
    THxSetting s;
    s.SetBoundProperty(QStringLiteral("UpDown1.Position"));
    EXPECT_EQ(s.GetPropertyValue(s.GetBoundProperty()).VType, hxsvNA);
    s.SetAsInteger(5);
    EXPECT_EQ(f.upDown->position(), 0);
}

TEST(BindingWrite, WritesEachKind)
{
    // Each row assigns through the setting and reads the result from the control itself. Fractions
    // are cut toward zero: "12.7" gives 12 and -3.9 gives -3. Enumeration and set names ignore
    // case, and an unknown name in a set is skipped, so "FSITALIC,fsNone" gives 2. Values that do
    // not fit the property, such as "twelve" for a number or "yes" for a boolean, raise nothing.
    // The last row makes sure that an unknown name does not become a dynamic property, which
    // QObject::setProperty would create.
    const struct
    {
        const char *path;
        std::function<void(THxSetting &)> assign;
        std::function<QString(TestForm &)> result;
        const char *expected;
    } cases[] = {
        {"UpDown1.Position", [](THxSetting &s) { s.SetAsString("12.7"); },
         [](TestForm &f) { return QString::number(f.upDown->position()); }, "12"},
        {"UpDown1.Position", [](THxSetting &s) { s.SetAsString("twelve"); },
         [](TestForm &f) { return QString::number(f.upDown->position()); }, "0"},
        {"UpDown1.Position", [](THxSetting &s) { s.SetAsBoolean(true); },
         [](TestForm &f) { return QString::number(f.upDown->position()); }, "0"},
        {"UpDown1.Position", [](THxSetting &s) { s.SetAsFloat(-3.9L); },
         [](TestForm &f) { return QString::number(f.upDown->position()); }, "-3"},
        {"UpDown1.Letter", [](THxSetting &s) { s.SetAsInteger(66); },
         [](TestForm &f) { return QString(QLatin1Char(f.upDown->letter())); }, "B"},
        {"UpDown1.WideLetter", [](THxSetting &s) { s.SetAsInteger(0x263A); },
         [](TestForm &f) { return QString(f.upDown->wideLetter()); }, "\u263A"},
        {"UpDown1.Align", [](THxSetting &s) { s.SetAsString("TARIGHTJUSTIFY"); },
         [](TestForm &f) { return QString::number(f.upDown->align()); }, "1"},
        {"UpDown1.Align", [](THxSetting &s) { s.SetAsString("taNowhere"); },
         [](TestForm &f) { return QString::number(f.upDown->align()); }, "0"},
        {"CheckBox1.Checked", [](THxSetting &s) { s.SetAsString("true"); },
         [](TestForm &f) { return QString::number(f.checkBox->checked()); }, "1"},
        {"CheckBox1.Checked", [](THxSetting &s) { s.SetAsString("yes"); },
         [](TestForm &f) { return QString::number(f.checkBox->checked()); }, "0"},
        {"UpDown1.Ratio", [](THxSetting &s) { s.SetAsString("2.5"); },
         [](TestForm &f) { return QString::number(f.upDown->ratio()); }, "2.5"},
        {"UpDown1.Ratio", [](THxSetting &s) { s.SetAsDateTime(3); },
         [](TestForm &f) { return QString::number(f.upDown->ratio()); }, "0.5"},
        {"UpDown1.Stamp", [](THxSetting &s) { s.SetAsFloat(45351.5L); },
         [](TestForm &f) { return f.upDown->stamp().toString(Qt::ISODate); },
         "2024-02-29T12:00:00"},
        {"UpDown1.Day", [](THxSetting &s) { s.SetAsInteger(36526); },
         [](TestForm &f) { return f.upDown->day().toString(Qt::ISODate); }, "2000-01-01"},
        {"UpDown1.Clock", [](THxSetting &s) { s.SetAsString("0.75"); },
         [](TestForm &f) { return f.upDown->clock().toString(Qt::ISODate); }, "18:00:00"},
        {"UpDown1.Text", [](THxSetting &s) { s.SetAsInteger(-4); },
         [](TestForm &f) { return f.upDown->text(); }, "-4"},
        {"UpDown1.Bytes", [](THxSetting &s) { s.SetAsString("ü"); },
         [](TestForm &f) { return QString::fromLatin1(f.upDown->bytes().toHex()); }, "c3bc"},
        {"UpDown1.Font.Style", [](THxSetting &s) { s.SetAsString("FSITALIC,fsNone"); },
         [](TestForm &f) { return QString::number(f.upDown->font()->style()); }, "2"},
        {"UpDown1.Font.Style", [](THxSetting &s) { s.SetAsInteger(1); },
         [](TestForm &f) { return QString::number(f.upDown->font()->style()); }, "0"},
        {"UpDown1.Font.Style", [](THxSetting &s) { s.SetAsString(""); },
         [](TestForm &f) { return QString::number(f.upDown->font()->style()); }, "0"},
        {"UpDown1.Data", [](THxSetting &s) { s.SetAsInteger(9); },
         [](TestForm &f) { return QString::fromLatin1(f.upDown->data().typeName()); }, "int"},
        {"UpDown1.Big", [](THxSetting &s) { s.SetAsInteger(9); },
         [](TestForm &f) { return QString::number(f.upDown->big()); }, "9"},
        {"UpDown1.Color", [](THxSetting &s) { s.SetAsString("blue"); },
         [](TestForm &f) { return f.upDown->color().name(); }, "#0000ff"},
        {"UpDown1.Color", [](THxSetting &s) { s.SetAsString("no colour"); },
         [](TestForm &f) { return f.upDown->color().name(); }, "#ff0000"},
        {"UpDown1.ReadOnly", [](THxSetting &s) { s.SetAsInteger(1); },
         [](TestForm &f) { return QString::number(f.upDown->readOnly()); }, "7"},
        {"UpDown1.Nothing", [](THxSetting &s) { s.SetAsInteger(1); },
         [](TestForm &f) { return f.upDown->property("Nothing").isValid() ? "dynamic" : "none"; },
         "none"},
    };
    for (const auto &c : cases) {
        // A new form for each row, so that a row expecting an untouched default cannot see what an
        // earlier row wrote.
        TestForm fresh;
        auto *s = new THxSetting(&fresh.form);
        s->SetBoundProperty(QString::fromUtf8(c.path));
        c.assign(*s);
        EXPECT_EQ(c.result(fresh).toStdString(), c.expected) << c.path;
    }
}

TEST_F(Binding, StringListsReplaceOrAppend)
{
    f.memo->setLines({QStringLiteral("old")});
    THxSetting *s = Bind(QStringLiteral("Memo1.Lines"));
    // A single string is added to the list as one more line, while SetAsStrings below replaces the
    // whole list.
    s->SetAsString(QStringLiteral("added"));
    EXPECT_EQ(f.memo->lines(), (QStringList{"old", "added"}));
    s->SetAsStrings({QStringLiteral("a b"), QStringLiteral("c")});
    EXPECT_EQ(f.memo->lines(), (QStringList{"a b", "c"}));
    EXPECT_EQ(s->Value().VType, hxsvStrings);
}

TEST_F(Binding, WriteAccessorsWriteThePropertyOnceOrTwice)
{
    THxSetting *s = Bind(QStringLiteral("UpDown1.Text"));
    // Start counting after the binding; the counter then runs on through the test and is not reset
    // between calls.
    f.upDown->writes = 0;
    s->SetAsInteger(1);
    EXPECT_EQ(f.upDown->writes, 1);
    s->SetAsVariant(QVariant(QStringLiteral("v")));
    // The count goes from 1 to 3, and then to 5: SetAsVariant and SetAsStrings each write the
    // property twice, SetAsInteger once. A property setter with side effects sees both writes.
    EXPECT_EQ(f.upDown->writes, 3);
    s->SetAsStrings({QStringLiteral("x")});
    EXPECT_EQ(f.upDown->writes, 5);
    EXPECT_EQ(f.upDown->text(), "x");
}

TEST_F(Binding, ReadAccessorsRefreshFromTheProperty)
{
    THxSetting *s = Bind(QStringLiteral("UpDown1.Position"));
    f.upDown->setPosition(3);
    EXPECT_EQ(s->GetAsInteger(), 3);
    f.upDown->setPosition(4);
    EXPECT_EQ(s->GetAsString(), "4");
    // GetAsString converted a copy for its result: the held value was refreshed to 4 but is still
    // an integer.
    EXPECT_EQ(s->Value().VInteger, 4);
}

TEST_F(Binding, GatherInitValAndValueHasChanged)
{
    THxSetting *s = Bind(QStringLiteral("CheckBox1.Checked"));
    // Takes the starting value that ValueHasChanged later compares with. A boolean is held as a
    // string, as in the read table above.
    s->GatherInitVal();
    EXPECT_EQ(s->InitValue().VType, hxsvString);
    s->GetProperty();
    EXPECT_FALSE(s->ValueHasChanged());
    f.checkBox->setChecked(true);
    // Brings the new state of the check box into the held value before it is compared with the
    // starting value.
    s->GetProperty();
    EXPECT_TRUE(s->ValueHasChanged());
}

TEST_F(Binding, MakeIdentAndUniqueName)
{
    EXPECT_EQ(THxSetting::MakeIdent(QStringLiteral("CheckBox1.Checked")), "CheckBox1_Checked");
    EXPECT_EQ(THxSetting::MakeIdent(QStringLiteral("a b-c")), "a_b_c");
    // The two letters outside ASCII take two bytes each in UTF-8, which makes four underscores.
    EXPECT_EQ(THxSetting::MakeIdent(QStringLiteral("Grüße")), "Gr____e") << "one _ per byte";
    THxSetting *s = Bind(QStringLiteral("CheckBox1.Checked"));
    EXPECT_EQ(s->GetUniqueName(), "CheckBox1_Checked");
    s->SetName(QStringLiteral("Own Name"));
    // The setting's own name is appended without a separator, after being turned into an
    // identifier itself.
    EXPECT_EQ(s->GetUniqueName(), "CheckBox1_CheckedOwn_Name");
}

TEST_F(Binding, GrabComponentAndUpdatePropertyFollowARename)
{
    // While designing the setting belongs to a settings object on the form.
    auto *holder = new QObject(&f.form);
    auto *s = new THxSetting(holder);
    s->SetBoundProperty(QStringLiteral("UpDown1.Font.Style"));
    // Finds the component named by the first path element and remembers it, so that it can be
    // followed when its name changes.
    s->GrabComponent();
    EXPECT_EQ(s->Component(), f.upDown);
    f.upDown->setObjectName(QStringLiteral("Spinner"));
    // Only the first element is replaced by the component's present name; "Font.Style" stays as it
    // was.
    s->UpdateProperty();
    EXPECT_EQ(s->GetBoundProperty(), "Spinner.Font.Style");
    delete f.upDown;
    f.upDown = nullptr;
    // The setting notices that the component was deleted and returns null, not a dangling pointer.
    EXPECT_EQ(s->Component(), nullptr);
    s->UpdateProperty();
    // With no component left to ask for a name, the path keeps its last known text.
    EXPECT_EQ(s->GetBoundProperty(), "Spinner.Font.Style");

    // A path of one element cannot be read as a property, but it is enough to grab and follow a
    // component.
    s->SetBoundProperty(QStringLiteral("Memo1"));
    s->GrabComponent();
    f.memo->setObjectName(QStringLiteral("Notes"));
    s->UpdateProperty();
    EXPECT_EQ(s->GetBoundProperty(), "Notes");
}
