// Published properties read and written by kind, each value converted to the property's type.

#include "rtti/PropertyAccess.h"

#include "core/DateTime.h"
#include "rtti/ComponentIndex.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <memory>
#include <QDate>
#include <QDateTime>
#include <QMetaEnum>
#include <QObject>
#include <QTime>
#include <QTimeZone>

namespace hx {

namespace {

// Finds an object's properties by name without regard to case, and reads and writes them by
// TypeKind. GetPropInfo asks a table kept per class and thread, whose PropInfo entries carry the
// kind worked out here. The getters take a variant from Read and answer zero, empty or null when
// it does not fit; the typed setters hand Write a variant that must already have the property's
// own type, and return false when it is refused. FindComponent is separate: it finds descendants
// by name through an index where one exists, else by walking the tree.
TypeKind KindOf(const QMetaProperty &Property)
{
    // Tested before isEnumType(), which is true for flag types as well.
    if (Property.isFlagType())
        return TypeKind::Set;
    if (Property.isEnumType())
        return TypeKind::Enumeration;
    const QMetaType type = Property.metaType();
    switch (type.id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return TypeKind::Integer;
    case QMetaType::QChar:
    case QMetaType::Char16:
        return TypeKind::WideChar;
    // A bool counts as an enumeration with the names False and True. It has no QMetaEnum, so
    // GetEnumName and FindEnumValue treat it apart.
    case QMetaType::Bool:
        return TypeKind::Enumeration;
    // Dates and times belong here because GetFloatProp and SetFloatProp exchange them as numbers.
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::QDateTime:
    case QMetaType::QDate:
    case QMetaType::QTime:
        return TypeKind::Float;
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return TypeKind::String;
    case QMetaType::QStringList:
        return TypeKind::StringList;
    case QMetaType::QVariant:
        return TypeKind::Variant;
    case QMetaType::QColor:
    case QMetaType::QFont:
    case QMetaType::QSize:
    case QMetaType::QPoint:
    case QMetaType::QRect:
    case QMetaType::QUrl:
    case QMetaType::QKeySequence:
    // 64-bit integers are Text, not Integer, which is what lets GetValueProp and SetValueProp
    // accept them.
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return TypeKind::Text;
    default:
        break;
    }
    // Every QObject subclass pointer has a type id of its own, so the flag is tested instead of
    // the id.
    if (type.flags() & QMetaType::PointerToQObject)
        return TypeKind::Class;
    return TypeKind::Other;
}

// Decides whether IntegerOf widens with zeros or with the sign bit. Characters count as unsigned
// so that code units from 0x8000 up stay positive; an enumeration goes by its underlying type.
bool IsUnsigned(const QMetaType &Type)
{
    switch (Type.id()) {
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::QChar:
    case QMetaType::Char16:
        return true;
    default:
        return Type.flags() & QMetaType::IsUnsignedEnumeration;
    }
}

// The integer held by a variant of an integer, character, enumeration or flags
// type, taken from its storage so that every such type reads alike.
qint64 IntegerOf(const QVariant &Value)
{
    const QMetaType type = Value.metaType();
    if (type.id() == QMetaType::Bool)
        return Value.toBool() ? 1 : 0;
    const qsizetype size = type.sizeOf();
    const void *data = Value.constData();
    // An invalid variant, as Read gives for a null instance, ends here as 0, and so does a type
    // wider than eight bytes.
    if (!data || size <= 0 || size > 8)
        return 0;
    const bool unsignedType = IsUnsigned(type);
    // The byte 0xFF reads as 255 from an unsigned type and as -1 from a signed one.
    switch (size) {
    case 1: {
        quint8 v;
        std::memcpy(&v, data, 1);
        return unsignedType ? qint64(v) : qint64(qint8(v));
    }
    case 2: {
        quint16 v;
        std::memcpy(&v, data, 2);
        return unsignedType ? qint64(v) : qint64(qint16(v));
    }
    case 4: {
        quint32 v;
        std::memcpy(&v, data, 4);
        return unsignedType ? qint64(v) : qint64(qint32(v));
    }
    default: {
        qint64 v;
        std::memcpy(&v, data, 8);
        return v;
    }
    }
}

// A variant of exactly Type holding the low bytes of Value.
QVariant IntegerVariant(const QMetaType &Type, qint64 Value)
{
    switch (Type.id()) {
    case QMetaType::Bool:
        return QVariant(Value != 0);
    case QMetaType::Int: // the common case, without the generic construction
        return QVariant(int(qint32(Value)));
    default:
        break;
    }
    // Starts from default storage of the type and overwrites it. Bits beyond its size are dropped:
    // 300 (0x12C) for a one-byte unsigned type is stored as 44 (0x2C).
    QVariant result(Type, nullptr);
    const qsizetype size = Type.sizeOf();
    // Write refuses the invalid variant, so SetOrdProp returns false for a type that cannot hold
    // an integer this way.
    if (size <= 0 || size > 8 || !result.data())
        return QVariant();
    // Little-endian: the low bytes come first.
    std::memcpy(result.data(), &Value, size_t(size));
    return result;
}

// The common last step of the typed setters. An invalid Value means that an earlier conversion
// failed. A Variant property skips the type test, since its value may be of any type.
bool Write(QObject *Instance, const PropInfo &Prop, const QVariant &Value)
{
    if (!Instance || !Prop.IsValid() || !Value.isValid() || !Prop.IsWritable())
        return false;
    // The variant already has the property's own type, so write() converts nothing.
    if (Prop.Kind() != TypeKind::Variant && Value.metaType() != Prop.Type())
        return false;
    return Prop.MetaProperty().write(Instance, Value);
}

// Failure gives an invalid variant, whose type matches none that the getters look for.
QVariant Read(const QObject *Instance, const PropInfo &Prop)
{
    if (!Instance || !Prop.IsValid())
        return QVariant();
    return Prop.MetaProperty().read(Instance);
}

void CollectSetMembers(const QMetaEnum &Enum, QList<SetMember> &Members)
{
    for (int i = 0; i < Enum.keyCount(); ++i) {
        const quint32 value = quint32(Enum.value(i));
        // A set member is one bit: the value 4 becomes ordinal 2, while 0 and combinations such as
        // 3 are left out.
        if (!std::has_single_bit(value))
            continue;
        const int ordinal = std::countr_zero(value);
        const auto same = [ordinal](const SetMember &m) { return m.Ordinal == ordinal; };
        // Of several keys for the same bit, the first declared gives the name.
        if (std::none_of(Members.cbegin(), Members.cend(), same))
            Members.append({ordinal, QString::fromLatin1(Enum.key(i))});
    }
    std::sort(Members.begin(), Members.end(),
              [](const SetMember &a, const SetMember &b) { return a.Ordinal < b.Ordinal; });
}

// Tests a child, then everything below it, then the next sibling, so a match deep in the first
// child wins over a direct match in the second. IndexIn walks in the same order, so that both pick
// the same object.
QObject *FindIn(const QObject *Parent, const QString &Name)
{
    for (QObject *child : Parent->children()) {
        const QString childName = child->objectName();
        if (!childName.isEmpty() && childName.compare(Name, Qt::CaseInsensitive) == 0)
            return child;
        if (QObject *found = FindIn(child, Name))
            return found;
    }
    return nullptr;
}

} // namespace

// Kind, type and writability are worked out once and kept, so copies taken from a PropertyTable
// need not ask the meta-object again.
PropInfo::PropInfo(const QMetaProperty &Property)
    : FProperty(Property), FKind(KindOf(Property)), FType(Property.metaType()),
      FWritable(Property.isWritable())
{
}

namespace {

// Each class's published properties by folded name, built at the first lookup
// on that class. Where a subclass declares a name again, its own property wins.
class PropertyTable
{
public:
    explicit PropertyTable(const QMetaObject *Meta)
    {
        FProps.reserve(Meta->propertyCount());
        // Inherited properties have the lower indexes. Going backwards meets a subclass's own
        // property first, and the inherited one of that name is then skipped.
        for (int i = Meta->propertyCount() - 1; i >= 0; --i) {
            const QMetaProperty property = Meta->property(i);
            char buffer[256];
            const QByteArray key =
                FoldedName(QString::fromLatin1(property.name()), buffer, sizeof buffer);
            if (!FIndex.contains(key)) {
                // The key may refer to buffer, which ends with this round of the loop, so the
                // table stores a deep copy. The size before append() is the position of the new
                // entry.
                FIndex.insert(QByteArray(key.constData(), key.size()), FProps.size());
                FProps.append(PropInfo(property));
            }
        }
    }

    // The pointer leads into FProps, which does not change after construction, so it holds as long
    // as the table does.
    const PropInfo *Find(QStringView Name) const
    {
        char buffer[256];
        const qsizetype at = FIndex.value(FoldedName(Name, buffer, sizeof buffer), -1);
        return at < 0 ? nullptr : &FProps.at(at);
    }

private:
    QHash<QByteArray, qsizetype> FIndex;
    QList<PropInfo> FProps;
};

// Meta-objects live as long as their code is loaded; each thread keeps its own
// tables, so no lookup ever waits for a lock.
const PropertyTable &TableOf(const QMetaObject *Meta)
{
    // Held by shared_ptr so that a table keeps its address when the hash grows; references
    // returned earlier stay valid as more classes are added.
    thread_local QHash<const QMetaObject *, std::shared_ptr<PropertyTable>> tables;
    auto it = tables.constFind(Meta);
    if (it == tables.cend())
        it = tables.insert(Meta, std::make_shared<PropertyTable>(Meta));
    return *it.value();
}

} // namespace

PropInfo GetPropInfo(const QObject *Instance, const QString &Name)
{
    if (!Instance || Name.isEmpty())
        return PropInfo();
    // metaObject() is virtual, so this searches the object's actual class, also through a plain
    // QObject pointer.
    return GetPropInfo(Instance->metaObject(), Name);
}

PropInfo GetPropInfo(const QMetaObject *Meta, QStringView Name)
{
    if (!Meta || Name.isEmpty())
        return PropInfo();
    const PropInfo *found = TableOf(Meta).Find(Name);
    // The caller gets a copy and does not depend on this thread's table. An unknown name gives an
    // invalid PropInfo.
    return found ? *found : PropInfo();
}

qint64 GetOrdProp(const QObject *Instance, const PropInfo &Prop)
{
    return IntegerOf(Read(Instance, Prop));
}

bool SetOrdProp(QObject *Instance, const PropInfo &Prop, qint64 Value)
{
    // IntegerVariant needs the type before Write can test Prop, so validity is checked here first.
    if (!Prop.IsValid())
        return false;
    return Write(Instance, Prop, IntegerVariant(Prop.Type(), Value));
}

long double GetFloatProp(const QObject *Instance, const PropInfo &Prop)
{
    const QVariant value = Read(Instance, Prop);
    switch (value.metaType().id()) {
    case QMetaType::Double:
        return value.toDouble();
    case QMetaType::Float:
        return value.toFloat();
    case QMetaType::QDateTime:
        return DateTimeToNumber(value.toDateTime());
    case QMetaType::QDate:
        return DateToNumber(value.toDate());
    case QMetaType::QTime:
        return TimeToNumber(value.toTime());
    // Also reached when the read failed, so 0 does not tell a zero from a failure.
    default:
        return 0;
    }
}

bool SetFloatProp(QObject *Instance, const PropInfo &Prop, long double Value)
{
    if (!Prop.IsValid())
        return false;
    const double number = double(Value);
    QVariant value;
    switch (Prop.MetaProperty().metaType().id()) {
    case QMetaType::Double:
        value = QVariant(number);
        break;
    case QMetaType::Float:
        value = QVariant(float(number));
        break;
    case QMetaType::QDateTime: {
        // The number is the local wall-clock time of the instant; a property
        // that holds UTC, an offset or a time zone gets the same instant in it.
        QDateTime local = NumberToDateTime(number);
        // Read only for its time spec. When it is invalid or local, the new value is written as
        // local time.
        const QDateTime held = Read(Instance, Prop).toDateTime();
        if (held.isValid() && local.isValid()) {
            switch (held.timeSpec()) {
            // Where local time is two hours ahead of UTC, 12:00 is stored as 10:00 UTC.
            case Qt::UTC:
                local = local.toUTC();
                break;
            case Qt::OffsetFromUTC:
                local = local.toOffsetFromUtc(held.offsetFromUtc());
                break;
            case Qt::TimeZone:
                local = local.toTimeZone(held.timeZone());
                break;
            case Qt::LocalTime:
                break;
            }
        }
        value = QVariant(local);
        break;
    }
    case QMetaType::QDate:
        value = QVariant(NumberToDate(number));
        break;
    case QMetaType::QTime:
        value = QVariant(NumberToTime(number));
        break;
    default:
        return false;
    }
    return Write(Instance, Prop, value);
}

QByteArray GetStrProp(const QObject *Instance, const PropInfo &Prop)
{
    const QVariant value = Read(Instance, Prop);
    if (value.metaType().id() == QMetaType::QByteArray)
        return value.toByteArray();
    if (value.metaType().id() == QMetaType::QString)
        return value.toString().toUtf8();
    return QByteArray();
}

bool SetStrProp(QObject *Instance, const PropInfo &Prop, const QByteArray &Value)
{
    if (!Prop.IsValid())
        return false;
    switch (Prop.MetaProperty().metaType().id()) {
    case QMetaType::QByteArray:
        return Write(Instance, Prop, QVariant(Value));
    // Bytes that are not valid UTF-8 turn into replacement characters here; a QByteArray property
    // keeps them unchanged.
    case QMetaType::QString:
        return Write(Instance, Prop, QVariant(QString::fromUtf8(Value)));
    default:
        return false;
    }
}

QObject *GetObjectProp(const QObject *Instance, const PropInfo &Prop)
{
    if (Prop.Kind() != TypeKind::Class)
        return nullptr;
    const QVariant value = Read(Instance, Prop);
    if (!value.isValid() || !value.constData())
        return nullptr;
    // The variant stores a pointer of the property's subclass type. Copying its bytes out as a
    // QObject pointer relies on QObject being the first base, as moc requires.
    QObject *object = nullptr;
    std::memcpy(&object, value.constData(), sizeof object);
    return object;
}

QStringList GetStringListProp(const QObject *Instance, const PropInfo &Prop)
{
    const QVariant value = Read(Instance, Prop);
    return value.metaType().id() == QMetaType::QStringList ? value.toStringList() : QStringList();
}

bool SetStringListProp(QObject *Instance, const PropInfo &Prop, const QStringList &Value)
{
    if (Prop.Kind() != TypeKind::StringList)
        return false;
    return Write(Instance, Prop, QVariant(Value));
}

QVariant GetValueProp(const QObject *Instance, const PropInfo &Prop)
{
    if (Prop.Kind() != TypeKind::Text)
        return QVariant();
    return Read(Instance, Prop);
}

bool SetValueProp(QObject *Instance, const PropInfo &Prop, const QVariant &Value)
{
    if (Prop.Kind() != TypeKind::Text)
        return false;
    // The type must match exactly: an int given for a qlonglong property is refused, not widened.
    return Write(Instance, Prop, Value);
}

QVariant GetVariantProp(const QObject *Instance, const PropInfo &Prop)
{
    if (Prop.Kind() != TypeKind::Variant)
        return QVariant();
    return Read(Instance, Prop);
}

bool SetVariantProp(QObject *Instance, const PropInfo &Prop, const QVariant &Value)
{
    // Goes around Write, which refuses an invalid variant: in a Variant property that is a proper
    // empty value.
    if (Prop.Kind() != TypeKind::Variant || !Instance || !Prop.MetaProperty().isWritable())
        return false;
    return Prop.MetaProperty().write(Instance, Value);
}

QString BooleanName(bool Value)
{
    return Value ? QStringLiteral("True") : QStringLiteral("False");
}

QString GetEnumName(const PropInfo &Prop, qint64 Value)
{
    if (!Prop.IsValid())
        return QString();
    if (Prop.MetaProperty().metaType().id() == QMetaType::Bool)
        return BooleanName(Value != 0);
    // valueToKey() takes an int. Without this test the cast would wrap, and 4294967297 would get
    // the name of the value 1.
    if (Value < INT_MIN || Value > INT_MAX)
        return QString();
    // A value without a key, such as a combination of flags, gives a null pointer and so an empty
    // string.
    return QString::fromLatin1(Prop.MetaProperty().enumerator().valueToKey(int(Value)));
}

// The empty optional keeps an unknown name apart from every real value, -1 included. Of keys that
// differ only in case, the first declared wins.
std::optional<qint64> FindEnumValue(const PropInfo &Prop, const QString &Name)
{
    if (!Prop.IsValid())
        return std::nullopt;
    if (Prop.MetaProperty().metaType().id() == QMetaType::Bool) {
        for (bool value : {false, true})
            if (BooleanName(value).compare(Name, Qt::CaseInsensitive) == 0)
                return value ? 1 : 0;
        return std::nullopt;
    }
    const QMetaEnum enumerator = Prop.MetaProperty().enumerator();
    for (int i = 0; i < enumerator.keyCount(); ++i)
        if (QString::fromLatin1(enumerator.key(i)).compare(Name, Qt::CaseInsensitive) == 0)
            return enumerator.value(i);
    return std::nullopt;
}

// An enumerator whose value is -1 looks like an unknown name here; FindEnumValue tells them apart.
int GetEnumValue(const PropInfo &Prop, const QString &Name)
{
    const std::optional<qint64> value = FindEnumValue(Prop, Name);
    return value ? int(*value) : -1;
}

QList<SetMember> GetSetMembers(const PropInfo &Prop)
{
    QList<SetMember> members;
    if (Prop.Kind() == TypeKind::Set)
        CollectSetMembers(Prop.MetaProperty().enumerator(), members);
    return members;
}

namespace {

// The innermost scope alive; the outer ones are reached through FOuter, as a stack.
ComponentIndexScope *CurrentIndexScope = nullptr;

// The first object of each name, depth first in creation order.
void IndexIn(const QObject *Parent, QHash<QString, QPointer<QObject>> &Index)
{
    for (QObject *child : Parent->children()) {
        const QString childName = child->objectName();
        if (!childName.isEmpty()) {
            const QString key = childName.toCaseFolded();
            // Later objects of the same name are passed over, as FindIn would never reach them.
            if (!Index.contains(key))
                Index.insert(key, child);
        }
        IndexIn(child, Index);
    }
}

} // namespace

ComponentIndexScope::ComponentIndexScope(const QObject *Owner)
    : FOwner(Owner), FOuter(CurrentIndexScope)
{
    // Only links the scope in. Its index is filled by the first FindComponent that needs it, so an
    // unused scope costs no walk.
    CurrentIndexScope = this;
}

ComponentIndexScope::~ComponentIndexScope()
{
    // Scopes must end in the reverse order of their making, as local variables do, or this would
    // put the wrong one back.
    CurrentIndexScope = FOuter;
}

QObject *FindComponent(const QObject *Owner, const QString &Name)
{
    if (!Owner || Name.isEmpty())
        return nullptr;
    // Of() does not make an index, so a lookup here uses one that For() made but never starts the
    // watch itself.
    if (ComponentIndex *index = ComponentIndex::Of(Owner))
        return index->Find(Name);
    for (ComponentIndexScope *scope = CurrentIndexScope; scope; scope = scope->FOuter) {
        if (scope->FOwner != Owner)
            continue;
        if (!scope->FBuilt) {
            IndexIn(Owner, scope->FIndex);
            scope->FBuilt = true;
        }
        // A scope's index is not updated once built. A deleted object reads as null through its
        // QPointer and a renamed one fails the name test; both cases, and names added since, are
        // left to the walk below.
        QObject *found = scope->FIndex.value(Name.toCaseFolded());
        if (found && found->objectName().compare(Name, Qt::CaseInsensitive) == 0)
            return found;
        // Only the innermost scope of this owner is asked.
        break;
    }
    return FindIn(Owner, Name);
}

} // namespace hx
