// A setting bound to a property: the path walk, and values read from and written to it.

#include "core/CommaText.h"
#include "core/FloatText.h"
#include "core/VariantText.h"
#include "hx/ConvertError.h"
#include "rtti/ComponentIndex.h"
#include "rtti/PropertyAccess.h"
#include "THxSetting.h"
#include "THxSetting_p.h"

#include <optional>
#include <QColor>
#include <QFont>
#include <QKeySequence>
#include <QRect>
#include <QScopedValueRollback>
#include <QUrl>

namespace HxSetting {

namespace {

// A walk that runs out of path elements meets the list's own index error.
const QString &FirstElement(const QStringList &List)
{
    // Raised as well for a path that names an object and stops there, such as the owner's name
    // alone: the walks below have then removed the last element and ask for one more.
    if (List.isEmpty())
        throw hx::EListError(QStringLiteral("List index out of bounds (0)"));
    // The result refers into List, so a caller must be done with it before it removes the first
    // element.
    return List.first();
}

// Bit n of the set value stands for ordinal n; only ordinals 0 to 31 count.
QString SetToText(const hx::PropInfo &Prop, qint64 Value)
{
    // With members of ordinals 0, 1 and 2, the value 5 (binary 101) gives the names of 0 and 2
    // with a comma between them. A value without a listed member gives the empty text.
    QStringList names;
    for (const hx::SetMember &member : hx::GetSetMembers(Prop))
        if (member.Ordinal <= 31 && (quint32(Value) >> member.Ordinal) & 1U)
            names.append(member.Name);
    return names.join(u',');
}

// The reverse of SetToText(). Names compare without regard to case but are not trimmed, so a blank
// after a comma makes an item match nothing. Items that name no member are passed over, and an
// empty text splits into one empty item, which gives 0.
qint64 TextToSet(const hx::PropInfo &Prop, const QString &Text)
{
    QStringList items = Text.split(u',');
    quint32 value = 0;
    for (const hx::SetMember &member : hx::GetSetMembers(Prop)) {
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (items.at(i).compare(member.Name, Qt::CaseInsensitive) == 0) {
                if (member.Ordinal <= 31)
                    value |= 1U << member.Ordinal;
                // A matched item is used up, which shortens the search for the members after it.
                // The break has to follow, since the index no longer fits the shortened list.
                items.removeAt(i);
                break;
            }
        }
    }
    // Ordinal 31 sets the sign bit: that member alone comes back as -2147483648. SetToText() casts
    // to quint32 again and finds the same bits.
    return qint32(value);
}

// Stored text ends at its first NUL, so the bytes "ab", NUL, "cd" are kept as "ab". Binary data
// has to pass through BytesToText() before it comes here.
THxSmallVariant TextValue(THxSmallVariantType Type, const QByteArray &Text)
{
    THxSmallVariant value;
    value.VType = Type;
    const qsizetype nul = Text.indexOf('\0');
    value.VText = nul < 0 ? Text : Text.left(nul);
    return value;
}

// The text forms of Qt's value types: Qt's own where it has one, the forms
// QSettings writes for sizes, points and rectangles. An invalid colour and an
// empty URL or key sequence are the empty text, which restores as no value.
QString ValueToText(const QVariant &Value)
{
    switch (Value.metaType().id()) {
    case QMetaType::QColor: {
        const QColor color = Value.value<QColor>();
        // HexArgb puts the alpha first and so keeps transparency: opaque red is "#ffff0000".
        return color.isValid() ? color.name(QColor::HexArgb) : QString();
    }
    case QMetaType::QFont:
        return Value.value<QFont>().toString();
    case QMetaType::QSize: {
        const QSize size = Value.toSize();
        return QStringLiteral("@Size(%1 %2)").arg(size.width()).arg(size.height());
    }
    case QMetaType::QPoint: {
        const QPoint point = Value.toPoint();
        return QStringLiteral("@Point(%1 %2)").arg(point.x()).arg(point.y());
    }
    case QMetaType::QRect: {
        const QRect rect = Value.toRect();
        return QStringLiteral("@Rect(%1 %2 %3 %4)")
            .arg(rect.x())
            .arg(rect.y())
            .arg(rect.width())
            .arg(rect.height());
    }
    case QMetaType::QUrl:
        return Value.toUrl().toString(QUrl::FullyEncoded);
    case QMetaType::QKeySequence:
        return Value.value<QKeySequence>().toString(QKeySequence::PortableText);
    // 64-bit integers go as decimal text because the integer member of the variant is filled
    // through a qint32 cast and would lose the upper half.
    case QMetaType::LongLong:
        return QString::number(Value.toLongLong());
    case QMetaType::ULongLong:
        return QString::number(Value.toULongLong());
    default:
        // A type without a text form gives the empty text. TextToValue() gives an invalid variant
        // for the same types, so writing such a setting back leaves the property alone.
        return QString();
    }
}

// The Count integers of "Tag(n n ...)", or nothing.
std::optional<QList<int>> TaggedNumbers(const QString &Text, QLatin1StringView Tag, int Count)
{
    if (!Text.startsWith(Tag) || !Text.endsWith(u')'))
        return std::nullopt;
    // Tag includes its opening bracket, so what lies between is the text less Tag and the closing
    // one. "@Size(30 20)" has 12 characters and its tag 6, which leaves the 5 of "30 20". Repeated
    // blanks between numbers do no harm.
    const QStringList parts =
        Text.mid(Tag.size(), Text.size() - Tag.size() - 1).split(u' ', Qt::SkipEmptyParts);
    if (parts.size() != Count)
        return std::nullopt;
    QList<int> numbers;
    for (const QString &part : parts) {
        bool ok = false;
        numbers.append(part.toInt(&ok));
        // One part that is no number, or is outside the range of int, rejects the whole text, so a
        // half-read rectangle is not returned.
        if (!ok)
            return std::nullopt;
    }
    return numbers;
}

// A variant of exactly Type from its text form; invalid when the text is not one.
QVariant TextToValue(const QMetaType &Type, const QString &Text)
{
    // The formats must stay in step with ValueToText(), case by case. An invalid variant tells
    // WriteToProperty() to leave the property unchanged.
    switch (Type.id()) {
    case QMetaType::QColor: {
        const QColor color(Text);
        return color.isValid() ? QVariant(color) : QVariant();
    }
    case QMetaType::QFont: {
        QFont font;
        return font.fromString(Text) ? QVariant(font) : QVariant();
    }
    case QMetaType::QSize:
        if (const auto n = TaggedNumbers(Text, QLatin1StringView("@Size("), 2))
            return QVariant(QSize(n->at(0), n->at(1)));
        return QVariant();
    case QMetaType::QPoint:
        if (const auto n = TaggedNumbers(Text, QLatin1StringView("@Point("), 2))
            return QVariant(QPoint(n->at(0), n->at(1)));
        return QVariant();
    case QMetaType::QRect:
        if (const auto n = TaggedNumbers(Text, QLatin1StringView("@Rect("), 4))
            return QVariant(QRect(n->at(0), n->at(1), n->at(2), n->at(3)));
        return QVariant();
    case QMetaType::QUrl: {
        const QUrl url(Text, QUrl::StrictMode);
        return url.isValid() ? QVariant(url) : QVariant();
    }
    case QMetaType::QKeySequence:
        // There is no failure branch here: the variant is valid even when it holds an empty
        // sequence, so an empty text clears the property where an empty URL or colour text would
        // leave it.
        return QVariant::fromValue(QKeySequence::fromString(Text, QKeySequence::PortableText));
    case QMetaType::LongLong: {
        bool ok = false;
        const qlonglong value = Text.toLongLong(&ok);
        return ok ? QVariant(value) : QVariant();
    }
    case QMetaType::ULongLong: {
        bool ok = false;
        const qulonglong value = Text.toULongLong(&ok);
        return ok ? QVariant(value) : QVariant();
    }
    default:
        return QVariant();
    }
}

// A byte array is kept as the text of its bytes, as always, unless they are
// not UTF-8 text or hold a NUL (which the stored text would end at): those
// are kept as "@Base64(...)".
const QLatin1StringView Base64Tag("@Base64(");

QByteArray BytesToText(const QByteArray &Bytes)
{
    // Bytes that themselves begin with the tag are encoded too, or TextToBytes() would take them
    // for an encoded value. The UTF-8 test is a round trip: invalid bytes turn into replacement
    // characters and no longer compare equal. A single byte FF therefore becomes "@Base64(/w==)".
    const bool plainText = !Bytes.contains('\0') && !Bytes.startsWith(Base64Tag.latin1()) &&
                           QString::fromUtf8(Bytes).toUtf8() == Bytes;
    if (plainText)
        return Bytes;
    return QByteArray(Base64Tag.latin1()) + Bytes.toBase64() + ')';
}

QByteArray TextToBytes(const QByteArray &Text)
{
    // Undoes BytesToText(). A text that has the tag and bracket but does not decode strictly falls
    // through and is returned as it stands, like plain text.
    if (Text.startsWith(Base64Tag.latin1()) && Text.endsWith(')')) {
        const auto decoded = QByteArray::fromBase64Encoding(
            Text.mid(Base64Tag.size(), Text.size() - Base64Tag.size() - 1),
            QByteArray::AbortOnBase64DecodingErrors);
        if (decoded)
            return *decoded;
    }
    return Text;
}

// String properties come in two sorts, and this tells them apart. Reading and writing must ask the
// same question, or encoded bytes would reach a property undecoded.
bool IsByteArray(const hx::PropInfo &Prop)
{
    return Prop.Type().id() == QMetaType::QByteArray;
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
        // An enumeration is kept by name and looked up by name when written. Renumbering the
        // enumerators leaves stored settings usable; renaming one makes the old text unknown, and
        // the property then stays as it is.
        result =
            TextValue(hxsvString, hx::GetEnumName(Prop, hx::GetOrdProp(Instance, Prop)).toUtf8());
        break;
    case hx::TypeKind::Float:
        result.VType = hxsvFloat;
        result.VFloat = hx::GetFloatProp(Instance, Prop);
        break;
    case hx::TypeKind::String:
        // The encoding has to come before TextValue(), which would cut a byte array at its first
        // NUL.
        result =
            TextValue(hxsvString, IsByteArray(Prop) ? BytesToText(hx::GetStrProp(Instance, Prop))
                                                    : hx::GetStrProp(Instance, Prop));
        break;
    case hx::TypeKind::Text:
        result = TextValue(hxsvString, ValueToText(hx::GetValueProp(Instance, Prop)).toUtf8());
        break;
    case hx::TypeKind::Set:
        result = TextValue(hxsvString, SetToText(Prop, hx::GetOrdProp(Instance, Prop)).toUtf8());
        break;
    case hx::TypeKind::StringList:
        // The lines are folded into one comma text, and the type hxsvStrings marks it as a list
        // and not as an ordinary string.
        result =
            TextValue(hxsvStrings, hx::ToCommaText(hx::GetStringListProp(Instance, Prop)).toUtf8());
        break;
    case hx::TypeKind::Variant:
        result =
            TextValue(hxsvVariant, hx::VariantToText(hx::GetVariantProp(Instance, Prop)).toUtf8());
        break;
    // Object-valued properties are followed by the path walk before this function is reached; here
    // both kinds leave the value as it was constructed.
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
    // The result has at least one element, an empty one for an empty path, which is why callers
    // may use first() without a test.
    List = Path.split(u'.');
}

QString THxSetting::MakeIdent(const QString &Text)
{
    // The text is taken byte by byte in UTF-8, so a letter outside ASCII becomes one underscore
    // per byte: two for "é". "Edit1.Text" becomes "Edit1_Text". Different texts can end in the
    // same identifier.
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
    // Both forms of the name are made together and kept under one flag. Code that changes
    // FBoundProperty or FName has to drop them through ForgetUniqueName(), as UpdateProperty()
    // does, or the old name is returned.
    if (!FUniqueNameKnown) {
        FUniqueName = THxSetting::MakeIdent(FBoundProperty + FName);
        FUniqueNameUtf8 = FUniqueName.toUtf8();
        FUniqueNameKnown = true;
    }
    return FUniqueName;
}

const QByteArray &THxSettingPrivate::UniqueNameUtf8() const
{
    // Called for its effect: it fills the UTF-8 form along with the string.
    UniqueName();
    return FUniqueNameUtf8;
}

// --- reading -------------------------------------------------------------

THxSmallVariant THxSetting::GetPropertyValue(const QString &Path)
{
    QStringList list;
    ParseProperty(Path, list);
    // The owner's own name in front is optional: with an owner named Form1, "Form1.Edit1.Text" and
    // "Edit1.Text" walk the same elements.
    if (Owner() && list.first() == Owner()->objectName())
        list.removeFirst();
    return GetObjectValue(list, Owner());
}

// Uses up one element of List for each object it steps into and calls itself on that object, until
// it meets a property that is not object-valued. An element that leads nowhere, or an object
// property that is null, yields the value as constructed; a path that ends on an object raises
// from FirstElement().
THxSmallVariant THxSetting::GetObjectValue(QStringList &List, QObject *Instance)
{
    THxSmallVariant result;
    if (!Instance)
        return result;
    // A reference into List, not a copy: both branches below use it before they remove the
    // element.
    const QString &element = FirstElement(List);
    const hx::PropInfo prop = hx::GetPropInfo(Instance, element);
    if (!prop.IsValid()) {
        // Not a property of the object reached so far: a component of the form.
        QObject *component = hx::FindComponent(Owner(), element);
        if (!component)
            return result;
        List.removeFirst();
        return GetObjectValue(List, component);
    }
    // The walk ends at the first plain property, and path elements after it are ignored.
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
    // The same optional owner name as in GetPropertyValue(), so reading and writing reach the same
    // property.
    if (Owner() && list.first() == Owner()->objectName())
        list.removeFirst();
    SetObjectValue(list, Owner());
}

// Decides whether a number may be written at all. Text counts when it parses as a floating-point
// number, so "12.5" passes even for an integer property; lists and an absent value do not.
bool THxSettingPrivate::IsNumeric() const
{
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
    // Tested ahead of the path, so a setting without a value returns quietly even where the path
    // would raise.
    if (d->FValue.VType == hxsvNA || !Instance)
        return;
    const QString &element = FirstElement(List);
    const hx::PropInfo prop = hx::GetPropInfo(Instance, element);
    if (!prop.IsValid()) {
        // Components are sought below the owner, whatever object the walk has reached, and after
        // the properties of that object, as GetObjectValue() does.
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
        // Without this test a text that is no number would still be converted and written; with it
        // the property keeps its value.
        if (IsNumeric())
            hx::SetOrdProp(Instance, Prop, q->GetAsInteger());
        break;
    case hx::TypeKind::Enumeration:
        // A name the enumeration does not have leaves the property unchanged.
        if (const auto value = hx::FindEnumValue(Prop, q->GetAsString()))
            hx::SetOrdProp(Instance, Prop, *value);
        break;
    case hx::TypeKind::Float:
        if (IsNumeric())
            hx::SetFloatProp(Instance, Prop, q->GetAsFloat());
        break;
    case hx::TypeKind::String: {
        const QByteArray text = q->GetAsString().toUtf8();
        // Only a byte array is decoded. In a plain string property a text that happens to start
        // with "@Base64(" is content and is written literally.
        hx::SetStrProp(Instance, Prop, IsByteArray(Prop) ? TextToBytes(text) : text);
        break;
    }
    case hx::TypeKind::Text: {
        // A text that is no value of the property's type leaves it unchanged.
        const QVariant value = TextToValue(Prop.Type(), q->GetAsString());
        if (value.isValid())
            hx::SetValueProp(Instance, Prop, value);
        break;
    }
    case hx::TypeKind::Set:
        // TextToSet() passes over unknown names, so the text of a value of another type would give
        // 0 and clear the set. Hence only a string value is written.
        if (FValue.VType == hxsvString)
            hx::SetOrdProp(Instance, Prop, TextToSet(Prop, q->GetAsString()));
        break;
    case hx::TypeKind::StringList: {
        // GetAsStrings() is handed the property's present lines and not an empty list, so whatever
        // it leaves untouched is written back as it was.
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
    // While the owner's index stands as it was, nothing below the owner came,
    // went or was renamed, and this setting is still the owner's: leaving it
    // would have changed the index as well.
    if (FTarget.Object && FTarget.Index && FTarget.Index->Generation() == FTarget.Generation)
        return true;
    QObject *owner = q_func()->Owner();
    if (!owner)
        return false;
    // The index already held is used again while the owner is the same; a new owner, or an index
    // that is gone, means asking for one.
    hx::ComponentIndex *index = FTarget.Owner == owner && FTarget.Index
                                    ? FTarget.Index.data()
                                    : hx::ComponentIndex::For(owner);
    // Taken before the lookups below: should the index change during them, the target counts as
    // out of date at the next call.
    const quint64 generation = index->Generation();
    if (FTarget.Object && FTarget.Owner == owner && FTarget.Generation == generation)
        return true;
    // Cleared before the walk, so each early return below leaves no target behind. A path that
    // fails here is therefore tried again at every call.
    FTarget = BoundTarget();
    // The walk's first steps, taken once: the owner's own name is dropped,
    // then a component of the owner unless the owner has a property of that
    // name, then the property. The path is looked at in place: a form that
    // loads resolves every setting once.
    QStringView parts[3];
    qsizetype count = 0;
    for (const QStringView part : QStringView(FBoundProperty).tokenize(u'.')) {
        // Three parts are the most this short walk can use: owner, component and property, as in
        // "Form1.Edit1.Text". A longer path is left to the full walk of the caller.
        if (count == 3)
            return false;
        parts[count++] = part;
    }
    QStringView *list = parts;
    if (count > 0 && list[0] == owner->objectName()) {
        ++list;
        --count;
    }
    QObject *instance = owner;
    if (count == 2) {
        // A property of the owner goes before a component of the same name. Such a path runs
        // through an object property, whose object the full walk fetches anew each time, so it is
        // not kept as a target.
        if (list[0].isEmpty() || hx::GetPropInfo(owner->metaObject(), list[0]).IsValid())
            return false;
        // Looked up in place: the name is not kept.
        instance = hx::FindComponent(owner, QString::fromRawData(list[0].data(), list[0].size()));
        if (!instance)
            return false;
        ++list;
        --count;
    }
    // Fails for a path that was only the owner's name (0 left) and for three parts that do not
    // start with it.
    if (count != 1)
        return false;
    const hx::PropInfo prop = hx::GetPropInfo(instance->metaObject(), list[0]);
    if (!prop.IsValid() || prop.Kind() == hx::TypeKind::Class)
        return false;
    // Filled in only after every step has succeeded, so a target that has an object is complete.
    FTarget.Object = instance;
    FTarget.Prop = prop;
    FTarget.Owner = owner;
    FTarget.Index = index;
    FTarget.Generation = generation;
    return true;
}

// Whether the path reaches a property that holds a value, found without reading that value. It
// takes the steps of GetObjectValue() but returns false where that would raise or give an empty
// value. Final is set only when the result is true.
bool THxSettingPrivate::TargetResolves(hx::PropInfo *Final)
{
    if (FBoundProperty.isEmpty())
        return false;
    if (ResolveTarget()) {
        if (Final)
            *Final = FTarget.Prop;
        return true;
    }
    QObject *owner = q_func()->Owner();
    if (!owner)
        return false;
    QStringList list;
    THxSetting::ParseProperty(FBoundProperty, list);
    if (list.first() == owner->objectName())
        list.removeFirst();
    QObject *instance = owner;
    while (!list.isEmpty()) {
        const hx::PropInfo prop = hx::GetPropInfo(instance, list.first());
        if (!prop.IsValid()) {
            instance = hx::FindComponent(owner, list.first());
            if (!instance)
                return false;
        } else if (prop.Kind() != hx::TypeKind::Class) {
            if (Final)
                *Final = prop;
            return true;
        } else {
            instance = hx::GetObjectProp(instance, prop);
            if (!instance)
                return false;
        }
        list.removeFirst();
    }
    // The path ran out on an object, which has no value to hold.
    return false;
}

// --- refresh and write-back ----------------------------------------------

void THxSetting::GetProperty()
{
    Q_D(THxSetting);
    // Reading may run the property's own getter, and one that asks this setting to read again
    // returns here instead of recursing. The rollback clears the flag on an exception as well.
    if (d->FReadingProperty)
        return;
    const QScopedValueRollback<bool> reading(d->FReadingProperty, true);
    // The replaced value goes only once the new one has been read: a walk that
    // raises leaves the held value as it was.
    if (d->FBoundProperty.isEmpty())
        return;
    // The kept target saves the walk for ordinary paths; others go element by element. A walk that
    // finds nothing without raising does replace the held value, with an empty one.
    d->FValue = d->ResolveTarget() ? ReadProperty(d->FTarget.Object, d->FTarget.Prop)
                                   : GetPropertyValue(d->FBoundProperty);
}

void THxSetting::SetProperty()
{
    Q_D(THxSetting);
    // This flag is separate from the reading one: a write started during a write is dropped, while
    // a read during a write still goes ahead.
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
    // Set before the value is read, so that a path ending on an object, which raises in
    // GetPropertyValue(), is already marked unknown. It also tells an unresolved path from a
    // property whose initial value is merely empty.
    d->FInitUnknown = !d->TargetResolves();
    d->FInitValue = d->ResolveTarget() ? ReadProperty(d->FTarget.Object, d->FTarget.Prop)
                                       : GetPropertyValue(d->FBoundProperty);
}

// --- design-time component tracking --------------------------------------

QObject *THxSettingPrivate::LookupRoot() const
{
    // A root set explicitly wins; otherwise it is the owner's parent, and null when there is
    // neither.
    if (FLookupRoot)
        return FLookupRoot;
    QObject *owner = q_func()->Owner();
    return owner ? owner->parent() : nullptr;
}

// Remembers the component that the first path element names, so that UpdateProperty() can follow
// it when it is renamed. The old one is dropped first, so an empty path or a failed lookup leaves
// none.
void THxSetting::GrabComponent()
{
    Q_D(THxSetting);
    d->FComponent = nullptr;
    if (d->FBoundProperty.isEmpty())
        return;
    QStringList list;
    ParseProperty(d->FBoundProperty, list);
    // The first element is looked up as it stands, below the lookup root and not below the owner,
    // so the owner's own name is not removed here.
    d->FComponent = hx::FindComponent(d->LookupRoot(), list.first());
}

// Brings the path up to date after the remembered component was renamed. Just the first element
// changes: "Edit1.Text" becomes "NameEdit.Text" when Edit1 is now called NameEdit.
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
    list.first() = name;
    d->FBoundProperty = list.join(u'.');
    // The unique name and the target are both derived from the path; kept past this point they
    // would belong to the old one.
    d->ForgetUniqueName();
    d->ForgetTarget();
}

} // namespace HxSetting
