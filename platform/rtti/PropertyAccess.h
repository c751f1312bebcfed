// Published-property access: the kinds of properties, and the reads and writes a path walk needs.

#pragma once

#include <optional>
#include <QHash>
#include <QList>
#include <QMetaProperty>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

class QObject;

// Published-property access over Qt's meta-object system: the operations a
// property path walk needs, with every Q_PROPERTY sorted into one of a few
// kinds. Writes convert values here, to exactly the property's own type, and
// never go through QObject::setProperty (which converts leniently and makes
// dynamic properties of unknown names).
namespace hx {

enum class TypeKind {
    Integer,     // int, uint, short, ushort, char, signed/unsigned char
    WideChar,    // QChar, char16_t
    Enumeration, // Q_ENUM types and bool ("False", "True")
    Float,       // double, float, and QDateTime/QDate/QTime as date-time numbers
    String,      // QString, QByteArray (UTF-8)
    Set,         // Q_FLAG types; ordinal n is the member of value 1 << n
    Class,       // pointers to QObject subclasses
    StringList,  // QStringList
    Variant,     // QVariant
    // Qt value types kept as their text forms: QColor, QFont, QSize, QPoint,
    // QRect, QUrl, QKeySequence, qint64, quint64 (GetValueProp/SetValueProp
    // move them as variants of their own type)
    Text,
    Other, // everything else: read as nothing, never written
};

// One member of a set type: its ordinal (the bit number) and its name.
struct SetMember
{
    int Ordinal;
    QString Name;
};

// A published property of an object's class; invalid when there is none.
class PropInfo
{
public:
    PropInfo() = default;
    explicit PropInfo(const QMetaProperty &Property);

    bool IsValid() const { return FProperty.isValid(); }
    TypeKind Kind() const { return FKind; }
    QString Name() const { return QString::fromLatin1(FProperty.name()); }
    const QMetaProperty &MetaProperty() const { return FProperty; }
    // The property's type and whether it can be written, looked up once.
    QMetaType Type() const { return FType; }
    bool IsWritable() const { return FWritable; }

private:
    QMetaProperty FProperty;
    TypeKind FKind = TypeKind::Other;
    QMetaType FType;
    bool FWritable = false;
};

// The property of that name on Instance's class, names compared without regard
// to case; invalid for a null instance or an unknown name.
PropInfo GetPropInfo(const QObject *Instance, const QString &Name);
// The same on a class: the lookup answers from a table per class.
PropInfo GetPropInfo(const QMetaObject *Meta, QStringView Name);

// Integer, WideChar, Enumeration (bool as 0/1) and Set values.
qint64 GetOrdProp(const QObject *Instance, const PropInfo &Prop);
bool SetOrdProp(QObject *Instance, const PropInfo &Prop, qint64 Value);

// Float values; date-time types as date-time numbers.
long double GetFloatProp(const QObject *Instance, const PropInfo &Prop);
bool SetFloatProp(QObject *Instance, const PropInfo &Prop, long double Value);

// String values as UTF-8 bytes.
QByteArray GetStrProp(const QObject *Instance, const PropInfo &Prop);
bool SetStrProp(QObject *Instance, const PropInfo &Prop, const QByteArray &Value);

QObject *GetObjectProp(const QObject *Instance, const PropInfo &Prop);

QStringList GetStringListProp(const QObject *Instance, const PropInfo &Prop);
bool SetStringListProp(QObject *Instance, const PropInfo &Prop, const QStringList &Value);

// Text values as a variant of the property's own type; a write takes only a
// variant of exactly that type.
QVariant GetValueProp(const QObject *Instance, const PropInfo &Prop);
bool SetValueProp(QObject *Instance, const PropInfo &Prop, const QVariant &Value);

QVariant GetVariantProp(const QObject *Instance, const PropInfo &Prop);
bool SetVariantProp(QObject *Instance, const PropInfo &Prop, const QVariant &Value);

// Enumerations: the member name of a value (empty when none), and the value of
// a member name compared without regard to case (-1, or nothing, when none).
QString GetEnumName(const PropInfo &Prop, qint64 Value);
int GetEnumValue(const PropInfo &Prop, const QString &Name);
std::optional<qint64> FindEnumValue(const PropInfo &Prop, const QString &Name);

// The member names of the Boolean type.
QString BooleanName(bool Value);

// The members of a set type in rising ordinal order.
QList<SetMember> GetSetMembers(const PropInfo &Prop);

// The first of Owner's named descendants, depth first in creation order, whose
// objectName matches Name without regard to case.
QObject *FindComponent(const QObject *Owner, const QString &Name);

// While one lives, FindComponent answers lookups under Owner from an index of
// Owner's descendants built at the first lookup, so that saving or restoring
// many settings is not quadratic. A hit is checked (alive, same name); a miss
// or a stale entry falls back to the walk.
class ComponentIndexScope
{
public:
    explicit ComponentIndexScope(const QObject *Owner);
    ~ComponentIndexScope();
    ComponentIndexScope(const ComponentIndexScope &) = delete;
    ComponentIndexScope &operator=(const ComponentIndexScope &) = delete;

private:
    friend QObject *FindComponent(const QObject *Owner, const QString &Name);
    const QObject *FOwner;
    bool FBuilt = false;
    QHash<QString, QPointer<QObject>> FIndex;
    ComponentIndexScope *FOuter;
};

} // namespace hx
