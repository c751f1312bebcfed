/*
 * Pins down how one THxSetting converts between the kinds of value it can hold, and which
 * conversions it refuses. The first test crosses a table of kinds with the six typed getters: a
 * fresh setting is filled by a kind's assign function, read by one getter, and the result or the
 * refusal is turned into text and compared. The other tests take single rules further, such as
 * text parsing, lists, refused variants, change detection and the published properties. The last
 * sends a range of QVariant types through SetAsVariant and back, twice.
 */
#include "ExpectRaises.h"
#include "hx/ConvertError.h"
#include "THxSetting.h"

#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <QDateTime>
#include <QMetaProperty>
#include <QSize>

using namespace HxSetting;

namespace {

// A general setting holding one value of each kind.
struct Held
{
    // Labels the failure trace; it takes no part in a comparison.
    const char *name;
    // Runs on a newly built setting. The NA entry does nothing, so that setting keeps the state it
    // was constructed with.
    std::function<void(THxSetting &)> assign;
};

// The order is part of the test: the expected arrays in ConversionTable are matched to these
// entries by index. A kind added here needs an entry at the same place in each of those arrays and
// a higher loop bound.
const Held kinds[] = {
    {"NA", [](THxSetting &) {}},
    {"String", [](THxSetting &s) { s.SetAsString(QStringLiteral("12.9")); }},
    {"Integer", [](THxSetting &s) { s.SetAsInteger(-7); }},
    {"Float", [](THxSetting &s) { s.SetAsFloat(-2.75L); }},
    {"Boolean", [](THxSetting &s) { s.SetAsBoolean(true); }},
    {"DateTime", [](THxSetting &s) { s.SetAsDateTime(45351.5); }},
    {"Variant", [](THxSetting &s) { s.SetAsVariant(QVariant(QStringLiteral("True"))); }},
    {"Strings",
     [](THxSetting &s) {
         // The space in the first item makes the text form quote it, so this list reads as "a b",c
         // with the quotes around a b.
         s.SetAsStrings({QStringLiteral("a b"), QStringLiteral("c")});
     }},
};

// Get must return something that converts to std::string. Other exception types, hx::EConvertError
// among those the tests meet, are left for the getter's own lambda to handle.
template <typename Get> std::string Outcome(const Held &held, Get get)
{
    THxSetting s;
    held.assign(s);
    try {
        return get(s);
    } catch (const EHxSettingException &e) {
        // The mark keeps a refusal apart from a value, so both fit in one table of expected texts.
        return std::string("! ") + e.what();
    }
}

std::string Str(const QString &s)
{
    return s.toStdString();
}

} // namespace

TEST(SettingValue, ConversionTable)
{
    // Numbers are true when not zero, here -7 and -2.75. The text "12.9" is false although it is a
    // number, while the variant holding the text "True" is true.
    const char *booleans[] = {"0", "0",
                              "1", "1",
                              "1", "! THxSetting.AsBoolean cannot convert from TDateTime type",
                              "1", "! THxSetting.AsBoolean cannot convert from TStrings type"};
    // Fractions are cut off toward zero: 12.9 gives 12 and -2.75 gives -2. The variant holding
    // "True" gives 0 here although it reads as true above, because its text is parsed as a number.
    const char *integers[] = {"0",  "12",
                              "-7", "-2",
                              "1",  "! THxSetting.AsInteger cannot convert from TDateTime type",
                              "0",  "! THxSetting.AsInteger cannot convert from TStrings type"};
    // A date-time is refused as an integer but allowed as a float, where it yields its day number
    // unchanged.
    const char *floats[] = {
        "0", "12.9",    "-7", "-2.75",
        "1", "45351.5", "0",  "! THxSetting.AsFloat cannot convert from TStrings type"};
    // The date-time 45351.5 is day 45351 plus half a day, hence noon on 29 February 2024.
    const char *strings[] = {"",     "12.9",     "-7", "-2.75", "True", "2024-02-29 12:00:00",
                             "True", "\"a b\",c"};
    // Two ways of failing are told apart: a kind that is refused outright, and text that is
    // accepted as a source but does not parse as a date-time. A float passes as it is, even when
    // negative.
    const char *dates[] = {"0",
                           "! conversion error",
                           "! THxSetting.AsDateTime cannot convert from Integer type",
                           "-2.75",
                           "! THxSetting.AsDateTime cannot convert from Boolean type",
                           "45351.5",
                           "! conversion error",
                           "! THxSetting.AsDateTime cannot convert from TStrings type"};
    // A date-time leaves as a plain double and a list as its quoted text, so the variant alone no
    // longer tells which kind it came from.
    const char *variants[] = {"QString:",  "QString:12.9",   "int:-7",       "double:-2.75",
                              "bool:true", "double:45351.5", "QString:True", "QString:\"a b\",c"};
    for (int k = 0; k < 8; ++k) {
        const Held &h = kinds[k];
        SCOPED_TRACE(h.name);
        EXPECT_EQ(Outcome(h, [](THxSetting &s) { return std::to_string(s.GetAsBoolean()); }),
                  booleans[k]);
        EXPECT_EQ(Outcome(h, [](THxSetting &s) { return std::to_string(s.GetAsInteger()); }),
                  integers[k]);
        // QString::number keeps six significant digits by default, just enough for 45351.5; a
        // sample with more digits would be rounded before the comparison.
        EXPECT_EQ(
            Outcome(h, [](THxSetting &s) { return Str(QString::number(double(s.GetAsFloat()))); }),
            floats[k]);
        EXPECT_EQ(Outcome(h, [](THxSetting &s) { return Str(s.GetAsString()); }), strings[k]);
        EXPECT_EQ(Outcome(h,
                          [](THxSetting &s) {
                              // Caught inside the getter and replaced by a fixed text, so the
                              // table checks that the conversion failed and not how the message is
                              // worded.
                              try {
                                  return Str(QString::number(s.GetAsDateTime()));
                              } catch (const hx::EConvertError &) {
                                  return std::string("! conversion error");
                              }
                          }),
                  dates[k]);
        EXPECT_EQ(Outcome(h,
                          [](THxSetting &s) {
                              const QVariant v = s.GetAsVariant();
                              // The type name goes in front because the text alone could not tell
                              // the int -7 from the string "-7".
                              return std::string(v.typeName()) + ":" + Str(v.toString());
                          }),
                  variants[k]);
    }
}

TEST(SettingValue, TextReadsAsBooleanAndNumber)
{
    THxSetting s;
    // Just the exact spelling "True" counts as true; "true" does not. Text that is no number gives
    // 0 without raising, and 1e20, far beyond a qint32, stops at its maximum, 2147483647.
    const struct
    {
        const char *text;
        bool boolean;
        qint32 integer;
    } cases[] = {{"True", true, 0},          {"true", false, 0}, {"12.9", false, 12},
                 {"-12.9", false, -12},      {"abc", false, 0},  {"", false, 0},
                 {"1e20", false, 2147483647}};
    for (const auto &c : cases) {
        s.SetAsString(QString::fromLatin1(c.text));
        EXPECT_EQ(s.Value().VType, hxsvString) << c.text;
        EXPECT_EQ(s.GetAsBoolean(), c.boolean) << c.text;
        EXPECT_EQ(s.GetAsInteger(), c.integer) << c.text;
    }
    // Truncation again, not rounding down, which would give -4.
    EXPECT_EQ(THxSetting::MyStringToInt("-3.99"), -3);
    EXPECT_EQ(THxSetting::MyStringToFloat("x"), 0.0L);
}

TEST(SettingValue, DateTimeTextReadsBack)
{
    THxSetting s;
    // A quarter day is 06:00:00, a whole second, and 45351.25 is exact in binary, so the value can
    // be compared for equality after its trip through text.
    s.SetAsDateTime(45351.25);
    const QString text = s.GetAsString();
    s.SetAsString(text);
    EXPECT_EQ(s.GetAsDateTime(), 45351.25);
}

TEST(SettingValue, EmbeddedNulEndsTheText)
{
    THxSetting s;
    // Joined from pieces because a QString built from one char literal would already stop at the
    // NUL, and the setting would never receive the five characters.
    s.SetAsString(QString("ab") + QChar(0) + "cd");
    EXPECT_EQ(s.GetAsString(), "ab");
}

TEST(SettingValue, GetAsStringsAppendsOrReplaces)
{
    THxSetting s;
    QStringList list{QStringLiteral("one")};
    s.GetAsStrings(list);
    EXPECT_EQ(list, QStringList{"one"}) << "hxsvNA leaves the list alone";
    s.SetAsInteger(5);
    // A single value is appended as its text, so what the caller's list held before stays in
    // front.
    s.GetAsStrings(list);
    EXPECT_EQ(list, (QStringList{"one", "5"}));
    s.SetAsStrings({QStringLiteral("x y"), QStringLiteral("z")});
    EXPECT_EQ(s.Value().VText, "\"x y\",z");
    // A setting that holds a list replaces the caller's content: "one" and "5" are gone
    // afterwards.
    s.GetAsStrings(list);
    EXPECT_EQ(list, (QStringList{"x y", "z"}));
    // An empty list is still a value and clears the target, unlike the unset setting at the start,
    // which left it alone.
    s.SetAsStrings({});
    s.GetAsStrings(list);
    EXPECT_TRUE(list.isEmpty());
}

TEST(SettingValue, VariantArraysAreRefusedAndChangeNothing)
{
    THxSetting s;
    // Gives the setting a known value, so that a refused assignment that had already altered the
    // kind or the number would show.
    s.SetAsInteger(3);
    for (const QVariant &array : {QVariant(QVariantList{1, 2}), QVariant(QStringList{"a"})}) {
        ExpectRaises<EHxSettingException>([&] { s.SetAsVariant(array); },
                                          "THxSetting.AsVariant cannot accept variant arrays");
        EXPECT_EQ(s.Value().VType, hxsvInteger);
        EXPECT_EQ(s.GetAsInteger(), 3);
    }
    // A QSize is no array and so fails with the conversion error instead of the array message. The
    // old integer must survive this failure too.
    EXPECT_THROW(s.SetAsVariant(QVariant::fromValue(QSize(1, 2))), hx::EConvertError);
    EXPECT_EQ(s.GetAsInteger(), 3);
    s.SetAsVariant(QVariant(12.5));
    // The setting records that it was given a variant, not that the variant held a double; compare
    // SetAsFloat, which has a kind of its own.
    EXPECT_EQ(s.Value().VType, hxsvVariant);
    EXPECT_EQ(s.GetAsString(), "12.5");
    s.SetAsString(QString());
    EXPECT_EQ(s.Value().VType, hxsvString) << "the empty text is a value";
}

TEST(SettingValue, ValueHasChanged)
{
    THxSetting general;
    EXPECT_TRUE(general.ValueHasChanged()) << "a general setting has always changed";

    THxSetting bound;
    // With a bound property the answer comes from comparing the held value with the property's.
    // Nothing here supplies an object called Nowhere, so that side has no value.
    bound.SetBoundProperty(QStringLiteral("Nowhere.Value"));
    EXPECT_FALSE(bound.ValueHasChanged()) << "both hxsvNA";
    bound.AssignValue({hxsvInteger, 0, 4, 0, {}});
    EXPECT_FALSE(bound.ValueHasChanged()) << "kinds differ: not changed";
}

TEST(SettingValue, PublishedProperties)
{
    THxSetting s;
    s.SetName(QStringLiteral("My Name"));
    s.SetBoundProperty(QStringLiteral("CheckBox1.Checked"));
    s.SetRelAppSetting(QStringLiteral("Shared"));
    s.SetEncrypted(true);
    EXPECT_EQ(s.property("Name").toString(), "My Name");
    EXPECT_EQ(s.property("BoundProperty").toString(), "CheckBox1.Checked");
    EXPECT_EQ(s.property("RelAppSetting").toString(), "Shared");
    EXPECT_TRUE(s.property("Encrypted").toBool());
    // Built from the bound property followed directly by the name, with the dot and the space
    // turned into underscores: CheckBox1_Checked, then My_Name.
    EXPECT_EQ(s.property("UniqueName").toString(), "CheckBox1_CheckedMy_Name");
    // The setting's name is kept apart from QObject's own objectName, which SetName leaves empty.
    EXPECT_TRUE(s.objectName().isEmpty());
    const QMetaObject *meta = s.metaObject();
    // Qt also reports an unknown property as not writable, so it is the reads above that show
    // these five exist.
    for (const char *name : {"Name", "BoundProperty", "RelAppSetting", "Encrypted", "UniqueName"})
        EXPECT_FALSE(meta->property(meta->indexOfProperty(name)).isWritable()) << name;
}

// A variant stored with SetAsVariant reads back, through the accessor of its
// value's kind, as the value it held: a Boolean setting passed through
// GetAsVariant and SetAsVariant stays true, a date-time stays that date-time.
TEST(SettingValue, EveryVariantTypeReadsBackThroughItsKind)
{
    const QDateTime moment(QDate(2024, 2, 29), QTime(13, 14, 15, 160));
    // Its date-time number: days since 30 December 1899, and the milliseconds into the day.
    const double Day = 45351;
    // 13:14:15.160 is 13*3600 + 14*60 + 15 = 47655 seconds and 160 ms, so 47655160 of the day's
    // 86400000 milliseconds.
    const double Time = 47655160.0 / 86400000;
    const auto asBoolean = [](THxSetting &s) { return QVariant(s.GetAsBoolean()); };
    const auto asInteger = [](THxSetting &s) { return QVariant(s.GetAsInteger()); };
    const auto asFloat = [](THxSetting &s) { return QVariant(double(s.GetAsFloat())); };
    const auto asDateTime = [](THxSetting &s) { return QVariant(s.GetAsDateTime()); };
    const auto asString = [](THxSetting &s) { return QVariant(s.GetAsString()); };
    const struct
    {
        const char *name;
        QVariant value;
        // Chosen to suit the value: 4000000000 does not fit a qint32 and is read as a float, and
        // the float row narrows its result because 0.1f and 0.1 differ as doubles.
        std::function<QVariant(THxSetting &)> read;
        // A date alone reads as the whole day number and a time alone as the fraction; an enum
        // reads as its key's name and an invalid variant as empty text.
        QVariant expected;
    } cases[] = {
        {"bool true", QVariant(true), asBoolean, QVariant(true)},
        {"bool false", QVariant(false), asBoolean, QVariant(false)},
        {"int", QVariant(-123456), asInteger, QVariant(-123456)},
        {"uint", QVariant(4000000000u), asFloat, QVariant(4000000000.0)},
        {"short", QVariant::fromValue<short>(-12), asInteger, QVariant(-12)},
        {"ushort", QVariant::fromValue<ushort>(65535), asInteger, QVariant(65535)},
        {"signed char", QVariant::fromValue<signed char>(-65), asInteger, QVariant(-65)},
        {"unsigned char", QVariant::fromValue<uchar>(200), asInteger, QVariant(200)},
        {"qlonglong", QVariant::fromValue<qlonglong>(-5), asInteger, QVariant(-5)},
        {"double", QVariant(0.1), asFloat, QVariant(0.1)},
        {"double huge", QVariant(-1.5e300), asFloat, QVariant(-1.5e300)},
        {"double inf", QVariant(std::numeric_limits<double>::infinity()), asFloat,
         QVariant(std::numeric_limits<double>::infinity())},
        {"float", QVariant(0.1f), [](THxSetting &s) { return QVariant(float(s.GetAsFloat())); },
         QVariant(0.1f)},
        {"QDateTime", QVariant(moment), asDateTime, QVariant(Day + Time)},
        {"QDate", QVariant(moment.date()), asDateTime, QVariant(Day)},
        {"QTime", QVariant(moment.time()), asDateTime, QVariant(Time)},
        {"QString", QVariant(QStringLiteral("a b")), asString, QVariant(QStringLiteral("a b"))},
        {"QByteArray", QVariant(QByteArray("bytes")), asString, QVariant(QStringLiteral("bytes"))},
        {"QChar", QVariant(QChar(u'\u00e4')), asString, QVariant(QStringLiteral("\u00e4"))},
        {"enum", QVariant::fromValue(Qt::Vertical), asString, QVariant(QStringLiteral("Vertical"))},
        {"invalid", QVariant(), asString, QVariant(QString())},
    };
    for (const auto &c : cases) {
        THxSetting s;
        s.SetAsVariant(c.value);
        EXPECT_EQ(c.read(s), c.expected) << c.name << ": " << s.GetAsString().toStdString();
        // And again after a trip through GetAsVariant.
        THxSetting copy;
        // The variant handed out may have another type than the one put in, as a date-time leaves
        // as a double, yet the same accessor must still find the same value.
        copy.SetAsVariant(s.GetAsVariant());
        EXPECT_EQ(c.read(copy), c.expected) << c.name;
    }
}
