/*
 * Moves values between a setting and the Qt property its dotted path names. A path is split at its
 * dots and walked from the owner, through object-valued properties or components, until a property
 * with a plain value is reached; ReadProperty and WriteToProperty then convert by the property's
 * kind. GetProperty and SetProperty first try a cached target from ResolveTarget, which covers
 * short paths, and fall back to the full walk. The cache and the unique name derive from the bound
 * path and must be forgotten when it changes.
 */
#include "core/CommaText.h"
#include "core/ConvertError.h"
#include "core/FloatText.h"
#include "core/VariantText.h"
#include "rtti/ComponentIndex.h"
#include "rtti/PropertyAccess.h"
#include "THxFormSettings.h"
#include "THxSetting.h"
#include "THxSetting_p.h"

#include <QScopedValueRollback>

namespace HxSetting {

namespace {

// A walk that runs out of path elements meets the list's own index error.
const QString &FirstElement(const QStringList &List)
{
    // The returned reference points into the list, so callers must finish with it before they
    // remove the first element.
    if (List.isEmpty())
        throw hx::EListError(QStringLiteral("List index out of bounds (0)"));
    return List.first();
}

// Bit n of the set value stands for ordinal n; only ordinals 0 to 31 count.
QString SetToText(const hx::PropInfo &Prop, qint64 Value)
{
    // Names come out in the order of GetSetMembers. With members A, B and C at ordinals 0, 1 and
    // 2, the value 5 (binary 101) gives "A,C", and 0 gives an empty text.
    QStringList names;
    for (const hx::SetMember &member : hx::GetSetMembers(Prop))
        if (member.Ordinal <= 31 && (quint32(Value) >> member.Ordinal) & 1U)
            names.append(member.Name);
    return names.join(u',');
}

// The reverse of SetToText. Case is ignored, and items that match no member are skipped without an
// error, so a text with an unknown name still sets the members it does know.
qint64 TextToSet(const hx::PropInfo &Prop, const QString &Text)
{
    QStringList items = Text.split(u',');
    quint32 value = 0;
    for (const hx::SetMember &member : hx::GetSetMembers(Prop)) {
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (items.at(i).compare(member.Name, Qt::CaseInsensitive) == 0) {
                if (member.Ordinal <= 31)
                    value |= 1U << member.Ordinal;
                // Each member uses up the first item that matches it; a repeated name is left over
                // and has no effect. The break is needed as well, because the removal shifts the
                // later items.
                items.removeAt(i);
                break;
            }
        }
    }
    // Going through qint32 makes a set with bit 31 negative: 0x80000000 is returned as
    // -2147483648, not as 2147483648.
    return qint32(value);
}

THxSmallVariant TextValue(THxSmallVariantType Type, const QByteArray &Text)
{
    THxSmallVariant value;
    value.VType = Type;
    // The text ends at its first NUL byte, as a C string would: the five bytes "ab\0cd" are kept
    // as "ab".
    const qsizetype nul = Text.indexOf('\0');
    value.VText = nul < 0 ? Text : Text.left(nul);
    return value;
}

// A property that is not object-valued, read by its kind.
THxSmallVariant ReadProperty(QObject *Instance, const hx::PropInfo &Prop)
{
    THxSmallVariant result;
    switch (Prop.Kind()) {
    case hx::TypeKind::Integer:
    case hx::TypeKind::WideChar:
        result.VType = hxsvInteger;
        result.VInteger = qint32(hx::GetOrdProp(Instance, Prop));
        break;
    case hx::TypeKind::Enumeration:
        // Enumerations travel by name, not by ordinal; WriteToProperty turns the name back with
        // FindEnumValue. Sets are likewise held as member names.
        result =
            TextValue(hxsvString, hx::GetEnumName(Prop, hx::GetOrdProp(Instance, Prop)).toUtf8());
        break;
    case hx::TypeKind::Float:
        result.VType = hxsvFloat;
        result.VFloat = hx::GetFloatProp(Instance, Prop);
        break;
    case hx::TypeKind::String:
        result = TextValue(hxsvString, hx::GetStrProp(Instance, Prop));
        break;
    case hx::TypeKind::Set:
        result = TextValue(hxsvString, SetToText(Prop, hx::GetOrdProp(Instance, Prop)).toUtf8());
        break;
    case hx::TypeKind::StringList:
        // The lines are folded into one comma text, so a list fits the same text field as the
        // other kinds.
        result =
            TextValue(hxsvStrings, hx::ToCommaText(hx::GetStringListProp(Instance, Prop)).toUtf8());
        break;
    case hx::TypeKind::Variant:
        result =
            TextValue(hxsvVariant, hx::VariantToText(hx::GetVariantProp(Instance, Prop)).toUtf8());
        break;
    case hx::TypeKind::Class:
    case hx::TypeKind::Other:
        break;
    }
    return result;
}

} // namespace

// --- paths ---------------------------------------------------------------

void THxSetting::ParseProperty(const QString &Path, QStringList &List)
{
    // Empty parts are kept, so even an empty Path gives one (empty) element. Callers rely on this
    // when they call first() without a check.
    List = Path.split(u'.');
}

QString THxSetting::MakeIdent(const QString &Text)
{
    // Works on UTF-8 bytes, not characters: "Edit1.Text" becomes "Edit1_Text", and a letter that
    // takes two bytes in UTF-8 becomes two underscores. The result is therefore pure ASCII.
    const QByteArray bytes = Text.toUtf8();
    QString ident;
    ident.reserve(bytes.size());
    for (char byte : bytes) {
        const bool keep = (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
                          (byte >= 'a' && byte <= 'z');
        ident += keep ? QChar(QLatin1Char(byte)) : QChar(u'_');
    }
    return ident;
}

QString THxSetting::GetUniqueName() const
{
    return d_func()->UniqueName();
}

const QString &THxSettingPrivate::UniqueName() const
{
    // Built on first use and then kept in both forms. Code that changes FBoundProperty or FName
    // has to call ForgetUniqueName, or the old identifier stays in use.
    if (!FUniqueNameKnown) {
        FUniqueName = THxSetting::MakeIdent(FBoundProperty + FName);
        FUniqueNameUtf8 = FUniqueName.toUtf8();
        FUniqueNameKnown = true;
    }
    return FUniqueName;
}

const QByteArray &THxSettingPrivate::UniqueNameUtf8() const
{
    // Called for its side effect: it fills FUniqueNameUtf8 if the name has not been built yet.
    UniqueName();
    return FUniqueNameUtf8;
}

// --- reading -------------------------------------------------------------

THxSmallVariant THxSetting::GetPropertyValue(const QString &Path)
{
    QStringList list;
    ParseProperty(Path, list);
    // The owner's own name is optional: for an owner called Form1, "Form1.Edit1.Text" and
    // "Edit1.Text" lead to the same property. A path of just "Form1" leaves an empty list, for
    // which the walk raises the index error.
    if (Owner() && list.first() == Owner()->objectName())
        list.removeFirst();
    return GetObjectValue(list, Owner());
}

THxSmallVariant THxSetting::GetObjectValue(QStringList &List, QObject *Instance)
{
    THxSmallVariant result;
    if (!Instance)
        return result;
    const QString &element = FirstElement(List);
    const hx::PropInfo prop = hx::GetPropInfo(Instance, element);
    // Properties win over components of the same name. The component lookup starts again from
    // Owner(), not from the object reached so far.
    if (!prop.IsValid()) {
        // Not a property of the object reached so far: a component of the form.
        QObject *component = hx::FindComponent(Owner(), element);
        if (!component)
            return result;
        List.removeFirst();
        return GetObjectValue(List, component);
    }
    // The first property that is not object-valued ends the walk; path elements after it are not
    // looked at.
    if (prop.Kind() != hx::TypeKind::Class)
        return ReadProperty(Instance, prop);
    if (QObject *object = hx::GetObjectProp(Instance, prop)) {
        List.removeFirst();
        return GetObjectValue(List, object);
    }
    return result;
}

// --- writing -------------------------------------------------------------

void THxSetting::SetPropertyValue(const QString &Path)
{
    QStringList list;
    ParseProperty(Path, list);
    if (Owner() && list.first() == Owner()->objectName())
        list.removeFirst();
    SetObjectValue(list, Owner());
}

bool THxSettingPrivate::IsNumeric() const
{
    // Guards writes to integer and float properties: a text that does not parse as a number leaves
    // the property as it is. Booleans, dates and string lists do not count as numeric.
    switch (FValue.VType) {
    case hxsvInteger:
    case hxsvFloat:
        return true;
    case hxsvString:
    case hxsvVariant: {
        long double ignored = 0;
        return hx::TextToFloat(FValue.VText, ignored);
    }
    default:
        return false;
    }
}

void THxSetting::SetObjectValue(QStringList &List, QObject *Instance)
{
    Q_D(THxSetting);
    // A setting without a value must not overwrite the property, so hxsvNA ends the walk before
    // the path is even looked at.
    if (d->FValue.VType == hxsvNA || !Instance)
        return;
    const QString &element = FirstElement(List);
    const hx::PropInfo prop = hx::GetPropInfo(Instance, element);
    if (!prop.IsValid()) {
        if (QObject *component = hx::FindComponent(Owner(), element)) {
            List.removeFirst();
            SetObjectValue(List, component);
        }
        return;
    }
    if (prop.Kind() != hx::TypeKind::Class) {
        d->WriteToProperty(Instance, prop);
        return;
    }
    if (QObject *object = hx::GetObjectProp(Instance, prop)) {
        List.removeFirst();
        SetObjectValue(List, object);
    }
}

void THxSettingPrivate::WriteToProperty(QObject *Instance, const hx::PropInfo &Prop)
{
    Q_Q(THxSetting);
    switch (Prop.Kind()) {
    case hx::TypeKind::Integer:
    case hx::TypeKind::WideChar:
        if (IsNumeric())
            hx::SetOrdProp(Instance, Prop, q->GetAsInteger());
        break;
    case hx::TypeKind::Enumeration:
        // A name the enumeration does not know leaves the property unchanged.
        if (const auto value = hx::FindEnumValue(Prop, q->GetAsString()))
            hx::SetOrdProp(Instance, Prop, *value);
        break;
    case hx::TypeKind::Float:
        if (IsNumeric())
            hx::SetFloatProp(Instance, Prop, q->GetAsFloat());
        break;
    case hx::TypeKind::String:
        hx::SetStrProp(Instance, Prop, q->GetAsString().toUtf8());
        break;
    case hx::TypeKind::Set:
        if (FValue.VType == hxsvString)
            hx::SetOrdProp(Instance, Prop, TextToSet(Prop, q->GetAsString()));
        break;
    case hx::TypeKind::StringList: {
        // The list starts with the property's present lines, so whatever GetAsStrings does not
        // touch is written back as it was.
        QStringList lines = hx::GetStringListProp(Instance, Prop);
        q->GetAsStrings(lines);
        hx::SetStringListProp(Instance, Prop, lines);
        break;
    }
    case hx::TypeKind::Variant:
        hx::SetVariantProp(Instance, Prop, q->GetAsVariant());
        break;
    case hx::TypeKind::Class:
    case hx::TypeKind::Other:
        break;
    }
}

// --- the bound target ----------------------------------------------------

bool THxSettingPrivate::ResolveTarget()
{
    QObject *owner = q_func()->Owner();
    if (!owner)
        return false;
    // The index is looked up again only when the owner has changed or the remembered index is
    // gone.
    hx::ComponentIndex *index = FTarget.Owner == owner && FTarget.Index
                                    ? FTarget.Index.data()
                                    : hx::ComponentIndex::For(owner);
    const quint64 generation = index->Generation();
    // An unchanged generation means the earlier result still holds and the path need not be parsed
    // again.
    if (FTarget.Object && FTarget.Owner == owner && FTarget.Generation == generation)
        return true;
    // Cleared before the walk, so each failing return below leaves no stale target behind.
    FTarget = BoundTarget();
    // The walk's first steps, taken once: the owner's own name is dropped,
    // then a component of the owner unless the owner has a property of that
    // name, then the property.
    QStringList list;
    THxSetting::ParseProperty(FBoundProperty, list);
    if (list.first() == owner->objectName())
        list.removeFirst();
    QObject *instance = owner;
    if (list.size() == 2) {
        // The full walk would follow the owner's property here, not the component, so such a path
        // is left to it. Otherwise the two routes could reach different objects.
        if (hx::GetPropInfo(owner, list.first()).IsValid())
            return false;
        instance = hx::FindComponent(owner, list.first());
        if (!instance)
            return false;
        list.removeFirst();
    }
    // Covers "Text" and "Edit1.Text", with or without the owner's name in front. Longer paths pass
    // through objects that may be swapped at any time, so they are not cached.
    if (list.size() != 1)
        return false;
    const hx::PropInfo prop = hx::GetPropInfo(instance, list.first());
    if (!prop.IsValid() || prop.Kind() == hx::TypeKind::Class)
        return false;
    FTarget.Object = instance;
    FTarget.Prop = prop;
    FTarget.Owner = owner;
    FTarget.Index = index;
    // This is the number read before the walk; if the index changed meanwhile, the next call
    // resolves again.
    FTarget.Generation = generation;
    return true;
}

bool THxSettingPrivate::TargetResolves()
{
    if (FBoundProperty.isEmpty())
        return false;
    if (ResolveTarget())
        return true;
    QObject *owner = q_func()->Owner();
    if (!owner)
        return false;
    QStringList list;
    THxSetting::ParseProperty(FBoundProperty, list);
    if (list.first() == owner->objectName())
        list.removeFirst();
    QObject *instance = owner;
    // Follows the same steps as GetObjectValue but reads no value, and running out of elements
    // ends the loop instead of raising.
    while (!list.isEmpty()) {
        const hx::PropInfo prop = hx::GetPropInfo(instance, list.first());
        if (!prop.IsValid()) {
            instance = hx::FindComponent(owner, list.first());
            if (!instance)
                return false;
        } else if (prop.Kind() != hx::TypeKind::Class) {
            return true;
        } else {
            instance = hx::GetObjectProp(instance, prop);
            if (!instance)
                return false;
        }
        list.removeFirst();
    }
    // The path ended on an object, or was only the owner's name, so there is no value to read.
    return false;
}

// --- refresh and write-back ----------------------------------------------

void THxSetting::GetProperty()
{
    Q_D(THxSetting);
    if (d->FReadingProperty)
        return;
    // The flag turns a nested call into a no-op and is reset on every way out, exceptions
    // included.
    const QScopedValueRollback<bool> reading(d->FReadingProperty, true);
    // The replaced value goes only once the new one has been read: a walk that
    // raises leaves the held value as it was.
    if (d->FBoundProperty.isEmpty())
        return;
    d->FValue = d->ResolveTarget() ? ReadProperty(d->FTarget.Object, d->FTarget.Prop)
                                   : GetPropertyValue(d->FBoundProperty);
}

void THxSetting::SetProperty()
{
    Q_D(THxSetting);
    // Writing a property can emit change signals that lead back here; the nested call returns at
    // once.
    if (d->FWritingProperty)
        return;
    const QScopedValueRollback<bool> writing(d->FWritingProperty, true);
    if (d->FBoundProperty.isEmpty() || d->FValue.VType == hxsvNA)
        return;
    if (d->ResolveTarget())
        d->WriteToProperty(d->FTarget.Object, d->FTarget.Prop);
    else
        SetPropertyValue(d->FBoundProperty);
}

void THxSetting::GatherInitVal()
{
    Q_D(THxSetting);
    if (d->FBoundProperty.isEmpty())
        return;
    // Records whether the path led to a value at all, which FInitValue alone does not tell.
    d->FInitUnknown = !d->TargetResolves();
    d->FInitValue = d->ResolveTarget() ? ReadProperty(d->FTarget.Object, d->FTarget.Prop)
                                       : GetPropertyValue(d->FBoundProperty);
}

// --- design-time component tracking --------------------------------------

QObject *THxSettingPrivate::OwnerOwner() const
{
    QObject *owner = q_func()->Owner();
    if (!owner)
        return nullptr;
    // For a form component the search starts at the form it serves, whatever its parent is.
    if (auto *settings = qobject_cast<THxFormSettings *>(owner))
        return settings->Form();
    return owner->parent();
}

void THxSetting::GrabComponent()
{
    Q_D(THxSetting);
    // Remembers the component behind the path's first element, so that UpdateProperty can follow a
    // later rename. It ends up null when no component has that name.
    d->FComponent = nullptr;
    if (d->FBoundProperty.isEmpty())
        return;
    QStringList list;
    ParseProperty(d->FBoundProperty, list);
    d->FComponent = hx::FindComponent(d->OwnerOwner(), list.first());
}

void THxSetting::UpdateProperty()
{
    Q_D(THxSetting);
    if (!d->FComponent)
        return;
    QStringList list;
    ParseProperty(d->FBoundProperty, list);
    const QString name = d->FComponent->objectName();
    if (list.first() == name)
        return;
    // Only the first element changes: after Edit1 is renamed to Edit2, "Edit1.Text" becomes
    // "Edit2.Text".
    list.first() = name;
    d->FBoundProperty = list.join(u'.');
    // The identifier and the resolved target were both derived from the old path.
    d->ForgetUniqueName();
    d->ForgetTarget();
}

} // namespace HxSetting
