// One setting: its fields, its value in each kind, and the conversions between the kinds.

#include "THxSetting.h"

#include "core/CommaText.h"
#include "core/DateTime.h"
#include "core/FloatText.h"
#include "core/VariantText.h"
#include "HxSettingMessages_p.h"
#include "rtti/PropertyAccess.h"
#include "THxSetting_p.h"

#include <cmath>
#include <limits>

namespace HxSetting {

namespace {

// Holds a setting's value in FValue as a kind plus the payload field for that kind, and converts
// it on demand. Each typed setter replaces kind and payload and then calls WriteBack, which passes
// the value to the bound property; each typed getter calls Refresh first, which reads the
// property, and then switches on the kind it finds. Flags in the private part keep the two
// directions from triggering each other. Only the text kinds tested here use VText, so setters
// release the text before they change the kind. FInitValue is the separate baseline that
// ValueHasChanged compares with.
bool IsTextKind(THxSmallVariantType Type)
{
    return Type == hxsvString || Type == hxsvVariant || Type == hxsvStrings;
}

// The text up to its first NUL, as a zero-terminated buffer keeps it.
QByteArray UpToNul(const QByteArray &Text)
{
    // indexOf gives -1 when there is no NUL, and the text is then kept whole; the bytes "ab", NUL,
    // "c" become "ab".
    const qsizetype nul = Text.indexOf('\0');
    return nul < 0 ? Text : Text.left(nul);
}

// Truncation toward zero; values outside the 32-bit range saturate.
qint32 Truncate(long double Value)
{
    // NaN compares false with both limits below, so without this test it would reach the cast,
    // whose result is undefined for it.
    if (std::isnan(Value))
        return 0;
    // The limits are tested before the cast because converting an out-of-range float is undefined;
    // 3000000000 gives 2147483647.
    if (Value >= static_cast<long double>(std::numeric_limits<qint32>::max()))
        return std::numeric_limits<qint32>::max();
    if (Value <= static_cast<long double>(std::numeric_limits<qint32>::min()))
        return std::numeric_limits<qint32>::min();
    return qint32(Value);
}

} // namespace

// The two boolean texts are fetched once, at construction. ValueText writes them and GetAsBoolean
// compares with them, so a boolean turned into text by this setting reads back as the same
// boolean.
THxSettingPrivate::THxSettingPrivate(THxSetting *Public)
    : q_ptr(Public), FTrueText(hx::BooleanName(true)), FFalseText(hx::BooleanName(false))
{
}

THxSetting::THxSetting(QObject *AOwner) : QObject(AOwner), d_hx(new THxSettingPrivate(this)) {}

THxSetting::~THxSetting()
{
    Q_D(THxSetting);
    ClearValue();
    if (IsTextKind(d->FInitValue.VType)) {
        d->FInitValue.VText.clear();
        d->FInitValue.VType = hxsvNA;
    }
}

void THxSetting::ReleaseString()
{
    Q_D(THxSetting);
    if (IsTextKind(d->FValue.VType))
        d->FValue.VText.clear();
}

void THxSetting::ClearValue()
{
    Q_D(THxSetting);
    // Must come before the kind is reset: ReleaseString looks at the kind to decide whether there
    // is text to free.
    ReleaseString();
    d->FValue.VType = hxsvNA;
}

// --- fields --------------------------------------------------------------

QString THxSetting::GetName() const
{
    return d_func()->FName;
}

void THxSetting::SetName(const QString &Value)
{
    d_func()->FName = Value;
    // The unique name is made from Name and BoundProperty, so a change to either one drops the
    // remembered name.
    d_func()->ForgetUniqueName();
}

QString THxSetting::GetBoundProperty() const
{
    return d_func()->FBoundProperty;
}

void THxSetting::SetBoundProperty(const QString &Value)
{
    d_func()->FBoundProperty = Value;
    d_func()->ForgetUniqueName();
    d_func()->ForgetTarget();
}

QString THxSetting::GetRelAppSetting() const
{
    return d_func()->FRelAppSetting;
}

void THxSetting::SetRelAppSetting(const QString &Value)
{
    d_func()->FRelAppSetting = Value;
}

bool THxSetting::GetEncrypted() const
{
    return d_func()->FEncrypted;
}

void THxSetting::SetEncrypted(bool Value)
{
    d_func()->FEncrypted = Value;
}

// Gives a reference to the live value without a Refresh, so it may lag behind the bound property,
// and a later setter changes what the caller sees. Copy it to keep it.
const THxSmallVariant &THxSetting::Value() const
{
    return d_func()->FValue;
}

const THxSmallVariant &THxSetting::InitValue() const
{
    return d_func()->FInitValue;
}

void THxSetting::AssignValue(const THxSmallVariant &Value)
{
    d_func()->FValue = Value;
}

void THxSetting::SetValueType(THxSmallVariantType Type)
{
    // The payload is left as it is and nothing is written to the property. Moving from a text kind
    // to another kind this way would strand the text, since ReleaseString would then skip it.
    d_func()->FValue.VType = Type;
}

QObject *THxSetting::Component() const
{
    return d_func()->FComponent;
}

// --- value model ---------------------------------------------------------

bool THxSetting::ValueHasChanged() const
{
    Q_D(const THxSetting);
    // Comes first, so a general setting counts as changed even when it holds no value.
    if (d->FBoundProperty.isEmpty())
        return true;
    // With no known baseline, a value of any kind other than hxsvNA counts as changed.
    if (d->FInitUnknown)
        return d->FValue.VType != hxsvNA;
    // Differing kinds count as unchanged: a value whose initial value was never
    // gathered is not written.
    if (d->FValue.VType != d->FInitValue.VType)
        return false;
    switch (d->FValue.VType) {
    case hxsvString:
    case hxsvVariant:
    case hxsvStrings:
        return d->FValue.VText != d->FInitValue.VText;
    case hxsvInteger:
        return d->FValue.VInteger != d->FInitValue.VInteger;
    case hxsvFloat:
    case hxsvDateTime:
        // An exact comparison without tolerance; a NaN differs even from itself and so counts as
        // changed.
        return d->FValue.VFloat != d->FInitValue.VFloat;
    case hxsvBoolean:
        return d->FValue.VBoolean != d->FInitValue.VBoolean;
    case hxsvNA:
        break;
    }
    return false;
}

// --- storing -------------------------------------------------------------

void THxSettingPrivate::WriteBack()
{
    // While FReadingProperty or FHoldWriteBack is set, a setter only stores the value, so a value
    // just read from the property is not echoed back into it.
    if (!FBoundProperty.isEmpty() && !FReadingProperty && !FHoldWriteBack)
        q_func()->SetProperty();
}

void THxSettingPrivate::Refresh()
{
    // Skipped while FWritingProperty is set, so a getter called during a write sees the value
    // being written and not the property's old one.
    if (!FBoundProperty.isEmpty() && !FWritingProperty)
        q_func()->GetProperty();
}

void THxSetting::SetAsBoolean(bool Value)
{
    Q_D(THxSetting);
    ReleaseString();
    d->FValue.VType = hxsvBoolean;
    d->FValue.VBoolean = Value ? 1 : 0;
    d->WriteBack();
}

void THxSetting::SetAsInteger(qint32 Value)
{
    Q_D(THxSetting);
    ReleaseString();
    d->FValue.VType = hxsvInteger;
    d->FValue.VInteger = Value;
    d->WriteBack();
}

void THxSetting::SetAsFloat(long double Value)
{
    Q_D(THxSetting);
    ReleaseString();
    d->FValue.VType = hxsvFloat;
    d->FValue.VFloat = Value;
    d->WriteBack();
}

void THxSetting::SetAsDateTime(double Value)
{
    Q_D(THxSetting);
    ReleaseString();
    d->FValue.VType = hxsvDateTime;
    d->FValue.VFloat = Value;
    d->WriteBack();
}

void THxSetting::SetAsString(const QString &Value)
{
    Q_D(THxSetting);
    ReleaseString();
    d->FValue.VType = hxsvString;
    // The text is cut at an embedded NUL after conversion to UTF-8, so anything behind it is lost
    // here.
    d->FValue.VText = UpToNul(Value.toUtf8());
    d->WriteBack();
}

void THxSetting::SetAsVariant(const QVariant &Value)
{
    Q_D(THxSetting);
    // Arrays are refused before anything is touched, so the held value survives the exception.
    if (hx::IsVariantArray(Value))
        throw EHxSettingException(Messages::AsVariantArrays());
    // SetAsString stores the text and already writes back once under hxsvString; the kind is
    // corrected afterwards and the value written again under its final kind.
    SetAsString(hx::VariantToText(Value));
    d->FValue.VType = hxsvVariant;
    d->WriteBack();
}

void THxSetting::SetAsStrings(const QStringList &Value)
{
    Q_D(THxSetting);
    // The list is packed into one comma text, which GetAsStrings unpacks again; the kind is what
    // tells it apart from a plain string.
    SetAsString(hx::ToCommaText(Value));
    d->FValue.VType = hxsvStrings;
    d->WriteBack();
}

// --- reading -------------------------------------------------------------

QString THxSettingPrivate::ValueText() const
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
    Q_D(THxSetting);
    // Has to precede the switch, because reading the property can replace both the kind and the
    // payload. This is also why the typed getters are not const.
    d->Refresh();
    switch (d->FValue.VType) {
    case hxsvNA:
        return false;
    case hxsvString:
    case hxsvVariant:
        // Compared byte for byte with the true text, so a text that differs only in case, or holds
        // a number, gives false.
        return d->FValue.VText == d->FTrueText.toUtf8();
    case hxsvInteger:
        return d->FValue.VInteger != 0;
    case hxsvFloat:
        // Anything but zero is true, so 0.4 is true here although GetAsInteger truncates it to 0.
        return d->FValue.VFloat != 0;
    case hxsvBoolean:
        return d->FValue.VBoolean != 0;
    case hxsvDateTime:
        throw EHxSettingException(Messages::AsBooleanFromDateTime());
    case hxsvStrings:
        throw EHxSettingException(Messages::AsBooleanFromStrings());
    }
    return false;
}

qint32 THxSetting::GetAsInteger()
{
    Q_D(THxSetting);
    d->Refresh();
    switch (d->FValue.VType) {
    case hxsvNA:
        return 0;
    case hxsvString:
    case hxsvVariant:
        return MyStringToInt(d->FValue.VText);
    case hxsvInteger:
        return d->FValue.VInteger;
    case hxsvFloat:
        return Truncate(d->FValue.VFloat);
    case hxsvBoolean:
        return d->FValue.VBoolean;
    case hxsvDateTime:
        throw EHxSettingException(Messages::AsIntegerFromDateTime());
    case hxsvStrings:
        throw EHxSettingException(Messages::AsIntegerFromStrings());
    }
    return 0;
}

long double THxSetting::GetAsFloat()
{
    Q_D(THxSetting);
    d->Refresh();
    switch (d->FValue.VType) {
    case hxsvNA:
        return 0;
    case hxsvString:
    case hxsvVariant:
        return MyStringToFloat(d->FValue.VText);
    case hxsvInteger:
        return d->FValue.VInteger;
    case hxsvFloat:
    case hxsvDateTime:
        // A date-time passes as its day count: 1.5 stands for noon on 31 December 1899.
        return d->FValue.VFloat;
    case hxsvBoolean:
        return d->FValue.VBoolean == 1 ? 1.0L : 0.0L;
    case hxsvStrings:
        throw EHxSettingException(Messages::AsFloatFromStrings());
    }
    return 0;
}

QString THxSetting::GetAsString()
{
    Q_D(THxSetting);
    d->Refresh();
    return d->ValueText();
}

double THxSetting::GetAsDateTime()
{
    Q_D(THxSetting);
    d->Refresh();
    switch (d->FValue.VType) {
    case hxsvNA:
        return 0;
    case hxsvString:
    case hxsvVariant:
        return hx::TextToDateTime(QString::fromUtf8(d->FValue.VText));
    case hxsvFloat:
    case hxsvDateTime:
        // A plain float is accepted as a day count, unlike an integer, which raises. Narrowing to
        // double may drop digits.
        return double(d->FValue.VFloat);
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
    Q_D(THxSetting);
    d->Refresh();
    switch (d->FValue.VType) {
    case hxsvNA:
        // An empty string and not an invalid QVariant, so callers get a string even when no value
        // is held.
        return QVariant(QStringLiteral(""));
    case hxsvString:
    case hxsvVariant:
    case hxsvStrings:
        return QVariant(QString::fromUtf8(d->FValue.VText));
    case hxsvInteger:
        return QVariant(int(d->FValue.VInteger));
    case hxsvFloat:
    case hxsvDateTime:
        return QVariant(double(d->FValue.VFloat));
    case hxsvBoolean:
        return QVariant(d->FValue.VBoolean != 0);
    }
    return QVariant(QStringLiteral(""));
}

void THxSetting::GetAsStrings(QStringList &List)
{
    Q_D(THxSetting);
    d->Refresh();
    switch (d->FValue.VType) {
    // With no value held, List keeps whatever the caller had in it.
    case hxsvNA:
        break;
    case hxsvStrings:
        // A list value replaces the contents of List, whereas the single value below is appended
        // to them; pass an empty List to get the value alone.
        List = hx::FromCommaText(QString::fromUtf8(d->FValue.VText));
        break;
    default:
        List.append(d->ValueText());
        break;
    }
}

// --- text to number ------------------------------------------------------

long double THxSetting::MyStringToFloat(const QByteArray &Text)
{
    long double value = 0;
    // The result of the parse decides, not the variable, so a failed parse gives 0 whatever it
    // left in value.
    return hx::TextToFloat(UpToNul(Text), value) ? value : 0.0L;
}

qint32 THxSetting::MyStringToInt(const QByteArray &Text)
{
    // Goes through the float parse, so a text read as 2.9 gives 2 and one beyond the 32-bit range
    // saturates instead of failing.
    return Truncate(MyStringToFloat(Text));
}

} // namespace HxSetting
