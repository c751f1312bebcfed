// Published-property access on its own: how each property type is sorted into
// a kind, and how reads and writes keep to the property's own type.

#include "rtti/PropertyAccess.h"

#include <gtest/gtest.h>
#include <memory>
#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QSize>

using hx::TypeKind;

namespace {

// Carries properties of the different types under test. Nearly all are bound straight to a public
// field, so a test can write through the property and look at the field, or set the field and read
// the property. Style goes through accessors instead, and Fixed has no WRITE, which makes it the
// read-only case. Q_OBJECT in a source file needs the .moc include at the end.
class Sample : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Position MEMBER m_int)
    Q_PROPERTY(uint Count MEMBER m_uint)
    Q_PROPERTY(short Small MEMBER m_short)
    Q_PROPERTY(ushort Port MEMBER m_ushort)
    Q_PROPERTY(char Letter MEMBER m_char)
    Q_PROPERTY(signed char Offset MEMBER m_schar)
    Q_PROPERTY(uchar Level MEMBER m_uchar)
    Q_PROPERTY(QChar Wide MEMBER m_qchar)
    Q_PROPERTY(char16_t Unit MEMBER m_char16)
    Q_PROPERTY(Alignment Align MEMBER m_align)
    Q_PROPERTY(bool Checked MEMBER m_bool)
    Q_PROPERTY(double Ratio MEMBER m_double)
    Q_PROPERTY(float Scale MEMBER m_float)
    Q_PROPERTY(QDateTime Stamp MEMBER m_stamp)
    Q_PROPERTY(QDate Day MEMBER m_day)
    Q_PROPERTY(QTime Clock MEMBER m_clock)
    Q_PROPERTY(QString Text MEMBER m_text)
    Q_PROPERTY(QByteArray Bytes MEMBER m_bytes)
    Q_PROPERTY(Styles Style READ style WRITE setStyle)
    Q_PROPERTY(QObject *Link MEMBER m_link)
    Q_PROPERTY(QStringList Lines MEMBER m_lines)
    Q_PROPERTY(QVariant Data MEMBER m_data)
    Q_PROPERTY(qint64 Big MEMBER m_big)
    Q_PROPERTY(QColor Color MEMBER m_color)
    Q_PROPERTY(QSize Extent MEMBER m_size)
    Q_PROPERTY(int Fixed READ fixed)

public:
    // The values count up from 0, so taCenter is 2, the ordinal the tests write and look up.
    enum Alignment { taLeftJustify, taRightJustify, taCenter };
    Q_ENUM(Alignment)
    // Members of other values than one bit take no part in the set.
    enum Style { None = 0, Bold = 0x1, Italic = 0x2, BoldItalic = 0x3, Strike = 0x10 };
    // Styles is a QFlags over Style; Q_FLAG puts the member names into the meta-object, where
    // GetSetMembers can find them.
    Q_DECLARE_FLAGS(Styles, Style)
    Q_FLAG(Styles)

    int fixed() const { return 7; }
    Styles style() const { return m_style; }
    void setStyle(Styles Value) { m_style = Value; }

    int m_int = 0;
    uint m_uint = 0;
    short m_short = 0;
    ushort m_ushort = 0;
    char m_char = 0;
    signed char m_schar = 0;
    uchar m_uchar = 0;
    QChar m_qchar;
    char16_t m_char16 = 0;
    Alignment m_align = taLeftJustify;
    bool m_bool = false;
    double m_double = 0;
    float m_float = 0;
    QDateTime m_stamp;
    QDate m_day;
    QTime m_clock;
    QString m_text;
    QByteArray m_bytes;
    Styles m_style;
    QObject *m_link = nullptr;
    QStringList m_lines;
    QVariant m_data;
    // Eight bytes wide: the tests expect this type among the Text kinds, not among the Integer
    // ones.
    qint64 m_big = 0;
    QColor m_color;
    QSize m_size;
};

// Looks a property up by name for the tests. The check is not fatal: a misspelt name is reported
// with its text, and the test goes on with an invalid info.
hx::PropInfo Prop(const Sample &S, const char *Name)
{
    const hx::PropInfo info = hx::GetPropInfo(&S, QString::fromLatin1(Name));
    EXPECT_TRUE(info.IsValid()) << Name;
    return info;
}

} // namespace

TEST(PropertyAccess, EveryPropertyTypeHasItsKind)
{
    // The less obvious rows: bool counts as an enumeration, the three date and time types as
    // Float, QByteArray as String like QString, and qint64 falls to Text beside QColor and QSize.
    const struct
    {
        const char *name;
        TypeKind kind;
    } cases[] = {
        {"Position", TypeKind::Integer},
        {"Count", TypeKind::Integer},
        {"Small", TypeKind::Integer},
        {"Port", TypeKind::Integer},
        {"Letter", TypeKind::Integer},
        {"Offset", TypeKind::Integer},
        {"Level", TypeKind::Integer},
        {"Wide", TypeKind::WideChar},
        {"Unit", TypeKind::WideChar},
        {"Align", TypeKind::Enumeration},
        {"Checked", TypeKind::Enumeration},
        {"Ratio", TypeKind::Float},
        {"Scale", TypeKind::Float},
        {"Stamp", TypeKind::Float},
        {"Day", TypeKind::Float},
        {"Clock", TypeKind::Float},
        {"Text", TypeKind::String},
        {"Bytes", TypeKind::String},
        {"Style", TypeKind::Set},
        {"Link", TypeKind::Class},
        {"Lines", TypeKind::StringList},
        {"Data", TypeKind::Variant},
        {"Big", TypeKind::Text},
        {"Color", TypeKind::Text},
        {"Extent", TypeKind::Text},
    };
    Sample s;
    // Both kinds are cast to int so that a mismatch prints as two plain numbers, with the
    // property's name after them.
    for (const auto &c : cases)
        EXPECT_EQ(int(Prop(s, c.name).Kind()), int(c.kind)) << c.name;
}

TEST(PropertyAccess, NamesMatchWithoutRegardToCase)
{
    Sample s;
    // The info reports the name as it was declared, not as it was asked for.
    EXPECT_EQ(hx::GetPropInfo(&s, "pOSITION").Name(), "Position");
    EXPECT_EQ(hx::GetPropInfo(&s, "objectname").Name(), "objectName") << "inherited";
    EXPECT_FALSE(hx::GetPropInfo(&s, "Nothing").IsValid());
    // An empty name and a null object both give an invalid info, so callers can test IsValid()
    // once after the lookup.
    EXPECT_FALSE(hx::GetPropInfo(&s, QString()).IsValid());
    EXPECT_FALSE(hx::GetPropInfo(nullptr, "Position").IsValid());
}

TEST(PropertyAccess, OrdinalsKeepThePropertyOwnType)
{
    Sample s;
    // Each row writes a 64-bit number and reads it back through the property's type. 70000 is
    // 0x11170, and a short keeps 0x1170, which is 4464. 4000000000 is above the largest int, so
    // Count must come back unsigned, while Offset must keep the sign of -1. 0x12 is Italic (0x2)
    // with Strike (0x10).
    const struct
    {
        const char *name;
        qint64 written;
        qint64 read;
    } cases[] = {
        {"Position", -5, -5},   {"Count", 4000000000, 4000000000},
        {"Small", 70000, 4464}, // the low two bytes
        {"Port", 65535, 65535}, {"Offset", -1, -1},
        {"Level", 200, 200},    {"Wide", 0xe4, 0xe4},
        {"Align", 2, 2},        {"Checked", 1, 1},
        {"Style", 0x12, 0x12},
    };
    for (const auto &c : cases) {
        const hx::PropInfo info = Prop(s, c.name);
        EXPECT_TRUE(hx::SetOrdProp(&s, info, c.written)) << c.name;
        EXPECT_EQ(hx::GetOrdProp(&s, info), c.read) << c.name;
    }
    // The fields are checked directly too: a wrong conversion on writing could be undone by the
    // same one on reading.
    EXPECT_EQ(s.m_qchar, QChar(u'\u00e4'));
    EXPECT_EQ(s.m_align, Sample::taCenter);
    EXPECT_TRUE(s.m_bool);
}

TEST(PropertyAccess, WritesOfAnotherKindOrToReadOnlyPropertiesAreRefused)
{
    Sample s;
    s.m_text = QStringLiteral("kept");
    // The setters go by the property's kind and do not convert: the number 1 is not turned into
    // text, nor the text "1" into a number.
    EXPECT_FALSE(hx::SetOrdProp(&s, Prop(s, "Text"), 1));
    EXPECT_FALSE(hx::SetFloatProp(&s, Prop(s, "Text"), 1));
    EXPECT_FALSE(hx::SetStrProp(&s, Prop(s, "Position"), "1"));
    EXPECT_FALSE(hx::SetStringListProp(&s, Prop(s, "Text"), {"a"}));
    EXPECT_FALSE(hx::SetVariantProp(&s, Prop(s, "Text"), QVariant(QStringLiteral("x"))));
    // Fixed is an int, so its kind would fit; it is refused because it has no WRITE.
    EXPECT_FALSE(hx::SetOrdProp(&s, Prop(s, "Fixed"), 1));
    // An invalid info is refused like a wrong kind, so a failed lookup can be passed on without
    // harm to the object.
    EXPECT_FALSE(hx::SetOrdProp(&s, hx::GetPropInfo(&s, "Nothing"), 1));
    EXPECT_EQ(s.m_text, "kept");
    EXPECT_EQ(hx::GetOrdProp(&s, Prop(s, "Fixed")), 7);
    // QObject::setProperty adds a dynamic property when the name is unknown; a refused write must
    // not leave one behind.
    EXPECT_TRUE(s.dynamicPropertyNames().isEmpty()) << "no property made up for a name";
}

// The whole part counts days from 30 December 1899 and the fraction is the share of a day gone by:
// 45351 is 29 February 2024, and 0.75 is 0.75 * 24 = 18 hours. QDate takes the day part here,
// QTime the fraction, and QDateTime both.
TEST(PropertyAccess, DateTimesAreDateTimeNumbers)
{
    Sample s;
    EXPECT_TRUE(hx::SetFloatProp(&s, Prop(s, "Day"), 45351));
    EXPECT_EQ(s.m_day, QDate(2024, 2, 29));
    EXPECT_TRUE(hx::SetFloatProp(&s, Prop(s, "Clock"), 0.75L));
    EXPECT_EQ(s.m_clock, QTime(18, 0));
    EXPECT_TRUE(hx::SetFloatProp(&s, Prop(s, "Stamp"), 45351.5L));
    EXPECT_EQ(s.m_stamp, QDateTime(QDate(2024, 2, 29), QTime(12, 0)));
    // Exact equality holds because a half has an exact binary form; a fraction such as 0.1 would
    // need a tolerance.
    EXPECT_EQ(hx::GetFloatProp(&s, Prop(s, "Stamp")), 45351.5L);
    EXPECT_TRUE(hx::SetFloatProp(&s, Prop(s, "Scale"), 0.5L));
    EXPECT_EQ(s.m_float, 0.5f);
}

TEST(PropertyAccess, TextsAreUtf8Bytes)
{
    Sample s;
    // The literal is split before the "e" because a hex escape takes in as many hex digits as
    // follow: unsplit, \x9f and e would be read as \x9fe.
    EXPECT_TRUE(hx::SetStrProp(&s, Prop(s, "Text"),
                               "Gr\xc3\xbc\xc3\x9f"
                               "e"));
    EXPECT_EQ(s.m_text, QStringLiteral("Grüße"));
    EXPECT_EQ(hx::GetStrProp(&s, Prop(s, "Text")), QByteArray("Gr\xc3\xbc\xc3\x9f"
                                                              "e"));
    // 0xff is not valid UTF-8 and the second byte is zero, so this shows that a QByteArray
    // property takes the bytes as they are, by length and without decoding. The explicit 2 keeps
    // the zero in the array.
    EXPECT_TRUE(hx::SetStrProp(&s, Prop(s, "Bytes"), QByteArray("\xff\x00", 2)));
    EXPECT_EQ(s.m_bytes, QByteArray("\xff\x00", 2));
    EXPECT_TRUE(hx::SetStringListProp(&s, Prop(s, "Lines"), {"a b", "c"}));
    EXPECT_EQ(hx::GetStringListProp(&s, Prop(s, "Lines")), QStringList({"a b", "c"}));
}

TEST(PropertyAccess, EnumerationNamesAndValues)
{
    Sample s;
    const hx::PropInfo align = Prop(s, "Align");
    EXPECT_EQ(hx::GetEnumName(align, 2), "taCenter");
    EXPECT_EQ(hx::GetEnumName(align, 9), QString());
    // Enumeration names are matched without regard to case, as property names are.
    EXPECT_EQ(hx::GetEnumValue(align, "TACENTER"), 2);
    // A miss is -1 from GetEnumValue, a number that an enumeration could also hold;
    // FindEnumValue's result tests false instead.
    EXPECT_EQ(hx::GetEnumValue(align, "taNowhere"), -1);
    EXPECT_FALSE(hx::FindEnumValue(align, "taNowhere"));

    // A bool property acts as an enumeration of two names, False for 0 and True for 1; other words
    // for yes are not taken.
    const hx::PropInfo checked = Prop(s, "Checked");
    EXPECT_EQ(hx::GetEnumName(checked, 0), "False");
    EXPECT_EQ(hx::GetEnumName(checked, 1), "True");
    EXPECT_EQ(hx::GetEnumValue(checked, "true"), 1);
    EXPECT_EQ(hx::GetEnumValue(checked, "yes"), -1);
}

TEST(PropertyAccess, SetMembersAreTheSingleBitsByOrdinal)
{
    Sample s;
    const QList<hx::SetMember> members = hx::GetSetMembers(Prop(s, "Style"));
    // Fatal, since the lines below index three members. Of the five enumerators None has no bit
    // and BoldItalic has two, so both drop out.
    ASSERT_EQ(members.size(), 3);
    EXPECT_EQ(members[0].Ordinal, 0);
    EXPECT_EQ(members[0].Name, "Bold");
    EXPECT_EQ(members[1].Ordinal, 1);
    EXPECT_EQ(members[1].Name, "Italic");
    // The ordinal is the bit's position, not its value or its place in the list: Strike is 0x10,
    // which is 1 << 4.
    EXPECT_EQ(members[2].Ordinal, 4);
    EXPECT_EQ(members[2].Name, "Strike");
    EXPECT_TRUE(hx::GetSetMembers(Prop(s, "Align")).isEmpty());
}

TEST(PropertyAccess, ObjectsAndVariants)
{
    Sample s;
    QObject linked;
    EXPECT_EQ(hx::GetObjectProp(&s, Prop(s, "Link")), nullptr);
    s.m_link = &linked;
    EXPECT_EQ(hx::GetObjectProp(&s, Prop(s, "Link")), &linked);
    // A property of another kind reads as null, the same answer as an empty link, so a caller who
    // must tell them apart has to look at the kind.
    EXPECT_EQ(hx::GetObjectProp(&s, Prop(s, "Position")), nullptr);

    EXPECT_TRUE(hx::SetVariantProp(&s, Prop(s, "Data"), QVariant(3.5)));
    EXPECT_EQ(hx::GetVariantProp(&s, Prop(s, "Data")), QVariant(3.5));
    // GetVariantProp does not wrap other kinds: a string property gives an invalid QVariant, not
    // its text.
    EXPECT_EQ(hx::GetVariantProp(&s, Prop(s, "Text")), QVariant());
}

TEST(PropertyAccess, FindComponentTakesTheFirstNamedDescendant)
{
    QObject form;
    // The children belong to the form or to one another, so the form's destructor frees what the
    // test has not deleted. Both objects named like "Edit1" lie at the same depth, and the one
    // under the earlier parent must win.
    auto *panel = new QObject(&form);
    panel->setObjectName("Panel1");
    auto *unnamed = new QObject(&form);
    auto *deep = new QObject(panel);
    deep->setObjectName("Edit1");
    auto *later = new QObject(unnamed);
    later->setObjectName("EDIT1");

    EXPECT_EQ(hx::FindComponent(&form, "edit1"), deep) << "depth first, in creation order";
    EXPECT_EQ(hx::FindComponent(&form, "Panel1"), panel);
    EXPECT_EQ(hx::FindComponent(&form, "Missing"), nullptr);
    // An empty name finds nothing, though the tree holds an object whose name is empty.
    EXPECT_EQ(hx::FindComponent(&form, QString()), nullptr);
    EXPECT_EQ(hx::FindComponent(nullptr, "Edit1"), nullptr);

    // An index scope answers the same, and a renamed or deleted object is
    // looked up afresh.
    hx::ComponentIndexScope scope(&form);
    EXPECT_EQ(hx::FindComponent(&form, "EDIT1"), deep);
    deep->setObjectName("Renamed");
    // With deep renamed, the walk's next object of that name takes over, so the index must not
    // remember the old answer.
    EXPECT_EQ(hx::FindComponent(&form, "Edit1"), later);
    EXPECT_EQ(hx::FindComponent(&form, "renamed"), deep);
    // Deleting the object takes it out of its parent, and no object of that name is left for the
    // index to return.
    delete later;
    EXPECT_EQ(hx::FindComponent(&form, "Edit1"), nullptr);
}

#include "PropertyAccessTest.moc"
