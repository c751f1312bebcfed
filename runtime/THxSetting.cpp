/*
 * Keeps one value tagged with its kind and converts it on demand to the type a caller asks for,
 * optionally tied to a bound property. The numeric and string setters drop old text, set the kind,
 * store the value and end in WriteBack; variants and string lists are first turned into text and
 * take the string path. The getters call Refresh first, so a bound setting consults its property
 * before the conversion switches on the kind. Conversions without a sensible meaning throw
 * EHxSettingException, while an unset value reads as zero, false or similar. ValueHasChanged
 * compares the value with the initial one.
 */
#include "THxSetting.h"

#include "core/CommaText.h"
#include "core/DateTime.h"
#include "core/FloatText.h"
#include "core/VariantText.h"
#include "HxSettingMessages.h"
#include "rtti/PropertyAccess.h"

#include <cmath>
#include <limits>

namespace HxSetting {

namespace {

bool IsTextKind(THxSmallVariantType Type)
{
    // These are the kinds whose content lives in VText; the others use VInteger, VFloat or
    // VBoolean.
    return Type == hxsvString || Type == hxsvVariant || Type == hxsvStrings;
}

// The text up to its first NUL, as a zero-terminated buffer keeps it.
QByteArray UpToNul(const QByteArray &Text)
{
    const qsizetype nul = Text.indexOf('\0');
    return nul < 0 ? Text : Text.left(nul);
}

// Truncation toward zero; values outside the 32-bit range saturate.
qint32 Truncate(long double Value)
{
    // NaN has to be caught first: it fails both range comparisons below, and converting it to an
    // integer is undefined. Examples: 2.9 gives 2, -2.9 gives -2, and 3e9 gives 2147483647.
    if (std::isnan(Value))
        return 0;
    if (Value >= static_cast<long double>(std::numeric_limits<qint32>::max()))
        return std::numeric_limits<qint32>::max();
    if (Value <= static_cast<long double>(std::numeric_limits<qint32>::min()))
        return std::numeric_limits<qint32>::min();
    return qint32(Value);
}

} // namespace

// The two texts serve both directions: ValueText emits them for a boolean, and GetAsBoolean
// compares stored text with FTrueText.
THxSetting::THxSetting(QObject *AOwner)
    : QObject(AOwner), FTrueText(hx::BooleanName(true)), FFalseText(hx::BooleanName(false))
{
}

THxSetting::~THxSetting()
{
    ClearValue();
    if (IsTextKind(FInitValue.VType)) {
        FInitValue.VText.clear();
        FInitValue.VType = hxsvNA;
    }
}

// Tests the old kind, so it must run before VType is overwritten; otherwise stale text would stay
// behind a numeric value. It leaves VType alone, and the caller sets the new one.
void THxSetting::ReleaseString()
{
    if (IsTextKind(FValue.VType))
        FValue.VText.clear();
}

void THxSetting::ClearValue()
{
    ReleaseString();
    FValue.VType = hxsvNA;
}

bool THxSetting::ValueHasChanged() const
{
    // Without a bound property there is no initial value to compare with, so the setting always
    // counts as changed.
    if (FBoundProperty.isEmpty())
        return true;
    // Differing kinds count as unchanged: a value whose initial value was never
    // gathered is not written.
    if (FValue.VType != FInitValue.VType)
        return false;
    switch (FValue.VType) {
    case hxsvString:
    case hxsvVariant:
    case hxsvStrings:
        // Text is compared byte by byte, so a difference in case alone is a change.
        return FValue.VText != FInitValue.VText;
    case hxsvInteger:
        return FValue.VInteger != FInitValue.VInteger;
    case hxsvFloat:
    case hxsvDateTime:
        // Exact comparison without a tolerance; dates share VFloat with floats.
        return FValue.VFloat != FInitValue.VFloat;
    case hxsvBoolean:
        return FValue.VBoolean != FInitValue.VBoolean;
    case hxsvNA:
        break;
    }
    return false;
}

// --- storing -------------------------------------------------------------

void THxSetting::WriteBack()
{
    // While FReadingProperty is set, a setter only updates the held value, so that reading the
    // property does not write it again.
    if (!FBoundProperty.isEmpty() && !FReadingProperty)
        SetProperty();
}

// The reverse guard: while FWritingProperty is set, getters convert the value already held instead
// of calling GetProperty in the middle of the write. Because of this call the getters cannot be
// const.
void THxSetting::Refresh()
{
    if (!FBoundProperty.isEmpty() && !FWritingProperty)
        GetProperty();
}

void THxSetting::SetAsBoolean(bool Value)
{
    ReleaseString();
    FValue.VType = hxsvBoolean;
    // Exactly 1 or 0: ValueText and GetAsFloat test for 1, whereas GetAsBoolean tests for
    // non-zero.
    FValue.VBoolean = Value ? 1 : 0;
    WriteBack();
}

void THxSetting::SetAsInteger(qint32 Value)
{
    ReleaseString();
    FValue.VType = hxsvInteger;
    FValue.VInteger = Value;
    WriteBack();
}

void THxSetting::SetAsFloat(long double Value)
{
    ReleaseString();
    FValue.VType = hxsvFloat;
    FValue.VFloat = Value;
    WriteBack();
}

void THxSetting::SetAsDateTime(double Value)
{
    ReleaseString();
    FValue.VType = hxsvDateTime;
    FValue.VFloat = Value;
    WriteBack();
}

void THxSetting::SetAsString(const QString &Value)
{
    ReleaseString();
    FValue.VType = hxsvString;
    // Anything after an embedded NUL is dropped, so "ab", NUL, "cd" is kept as "ab".
    FValue.VText = UpToNul(Value.toUtf8());
    WriteBack();
}

void THxSetting::SetAsVariant(const QVariant &Value)
{
    // Checked before anything is stored, so a refused array leaves the old value in place.
    if (hx::IsVariantArray(Value))
        throw EHxSettingException(Messages::AsVariantArrays());
    SetAsString(hx::VariantToText(Value));
    // SetAsString has tagged the value hxsvString and written it back under that kind, so the kind
    // is corrected here and written back again. Only text is kept: GetAsVariant later returns a
    // string, whatever type came in.
    FValue.VType = hxsvVariant;
    WriteBack();
}

void THxSetting::SetAsStrings(const QStringList &Value)
{
    // The list is held as a single comma text, which GetAsStrings splits again.
    SetAsString(hx::ToCommaText(Value));
    FValue.VType = hxsvStrings;
    WriteBack();
}

// --- reading -------------------------------------------------------------

QString THxSetting::ValueText() const
{
    switch (FValue.VType) {
    case hxsvNA:
        return QString();
    case hxsvString:
    case hxsvVariant:
    case hxsvStrings:
        return QString::fromUtf8(FValue.VText);
    case hxsvInteger:
        return QString::number(FValue.VInteger);
    case hxsvFloat:
        return hx::FloatToText(FValue.VFloat);
    case hxsvBoolean:
        return FValue.VBoolean == 1 ? FTrueText : FFalseText;
    case hxsvDateTime:
        return hx::DateTimeToText(double(FValue.VFloat));
    }
    return QString();
}

bool THxSetting::GetAsBoolean()
{
    Refresh();
    switch (FValue.VType) {
    case hxsvNA:
        return false;
    case hxsvString:
    case hxsvVariant:
        // Exact match on the bytes; any other text, even one differing only in case, reads as
        // false.
        return FValue.VText == FTrueText.toUtf8();
    case hxsvInteger:
        return FValue.VInteger != 0;
    case hxsvFloat:
        return FValue.VFloat != 0;
    case hxsvBoolean:
        return FValue.VBoolean != 0;
    case hxsvDateTime:
        throw EHxSettingException(Messages::AsBooleanFromDateTime());
    case hxsvStrings:
        throw EHxSettingException(Messages::AsBooleanFromStrings());
    }
    return false;
}

qint32 THxSetting::GetAsInteger()
{
    Refresh();
    switch (FValue.VType) {
    case hxsvNA:
        return 0;
    case hxsvString:
    case hxsvVariant:
        // Goes through the float parser, so text that parses as 12.7 yields 12 and unreadable text
        // yields 0.
        return MyStringToInt(FValue.VText);
    case hxsvInteger:
        return FValue.VInteger;
    case hxsvFloat:
        return Truncate(FValue.VFloat);
    case hxsvBoolean:
        return FValue.VBoolean;
    case hxsvDateTime:
        throw EHxSettingException(Messages::AsIntegerFromDateTime());
    case hxsvStrings:
        throw EHxSettingException(Messages::AsIntegerFromStrings());
    }
    return 0;
}

long double THxSetting::GetAsFloat()
{
    Refresh();
    switch (FValue.VType) {
    case hxsvNA:
        return 0;
    case hxsvString:
    case hxsvVariant:
        return MyStringToFloat(FValue.VText);
    case hxsvInteger:
        return FValue.VInteger;
    case hxsvFloat:
    case hxsvDateTime:
        return FValue.VFloat;
    case hxsvBoolean:
        return FValue.VBoolean == 1 ? 1.0L : 0.0L;
    case hxsvStrings:
        throw EHxSettingException(Messages::AsFloatFromStrings());
    }
    return 0;
}

QString THxSetting::GetAsString()
{
    Refresh();
    return ValueText();
}

double THxSetting::GetAsDateTime()
{
    Refresh();
    switch (FValue.VType) {
    case hxsvNA:
        return 0;
    case hxsvString:
    case hxsvVariant:
        return hx::TextToDateTime(QString::fromUtf8(FValue.VText));
    case hxsvFloat:
    case hxsvDateTime:
        // A float is taken as a date value unchanged, whereas an integer is refused below.
        return double(FValue.VFloat);
    case hxsvBoolean:
        throw EHxSettingException(Messages::AsDateTimeFromBoolean());
    case hxsvInteger:
        throw EHxSettingException(Messages::AsDateTimeFromInteger());
    case hxsvStrings:
        throw EHxSettingException(Messages::AsDateTimeFromStrings());
    }
    return 0;
}

QVariant THxSetting::GetAsVariant()
{
    Refresh();
    switch (FValue.VType) {
    case hxsvNA:
        // An unset value still gives a valid QVariant of string type, not an invalid one.
        return QVariant(QStringLiteral(""));
    case hxsvString:
    case hxsvVariant:
    case hxsvStrings:
        return QVariant(QString::fromUtf8(FValue.VText));
    case hxsvInteger:
        return QVariant(int(FValue.VInteger));
    case hxsvFloat:
    case hxsvDateTime:
        return QVariant(double(FValue.VFloat));
    case hxsvBoolean:
        return QVariant(FValue.VBoolean != 0);
    }
    return QVariant(QStringLiteral(""));
}

// The effect on List depends on the kind: a string list replaces its content, an unset value
// leaves it untouched, and any other kind appends one entry. A list holding "a" becomes "a", "5"
// for the integer 5.
void THxSetting::GetAsStrings(QStringList &List)
{
    Refresh();
    switch (FValue.VType) {
    case hxsvNA:
        break;
    case hxsvStrings:
        List = hx::FromCommaText(QString::fromUtf8(FValue.VText));
        break;
    default:
        List.append(ValueText());
        break;
    }
}

// --- text to number ------------------------------------------------------

long double THxSetting::MyStringToFloat(const QByteArray &Text)
{
    long double value = 0;
    // A failed parse gives 0, whatever the parser may have left in value.
    return hx::TextToFloat(UpToNul(Text), value) ? value : 0.0L;
}

qint32 THxSetting::MyStringToInt(const QByteArray &Text)
{
    return Truncate(MyStringToFloat(Text));
}

} // namespace HxSetting
