// String values built as the form designer's own kind, so that it saves them untranslatable.

#include "HxSetUntranslated.h"

#include <QString>
#include <QStringList>

// Designer's own value types, as its library exports their constructors
// (Qt 6.4). Only the constructors are called; the layout is checked against
// the registered type before a value is built.
namespace qdesigner_internal {

class PropertySheetTranslatableData
{
protected:
    bool m_translatable;
    QString m_disambiguation;
    QString m_comment;
    QString m_id;
};

class Q_DECL_IMPORT PropertySheetStringValue : public PropertySheetTranslatableData
{
public:
    PropertySheetStringValue(const QString &value, bool translatable, const QString &disambiguation,
                             const QString &comment);

private:
    QString m_value;
};

class Q_DECL_IMPORT PropertySheetStringListValue : public PropertySheetTranslatableData
{
public:
    PropertySheetStringListValue(const QStringList &value, bool translatable,
                                 const QString &disambiguation, const QString &comment);

private:
    QStringList m_value;
};

} // namespace qdesigner_internal

namespace HxSet {

namespace {

template <typename Value> QVariant Build(QMetaType Type, const Value &Untranslated)
{
    // A Designer of another layout gets the plain value, as before.
    if (Type.sizeOf() != qsizetype(sizeof(Untranslated)))
        return {};
    return QVariant(Type, &Untranslated);
}

} // namespace

QVariant Untranslated(const QVariant &SheetValue, const QVariant &Plain)
{
    const QMetaType type = SheetValue.metaType();
    if (!type.isValid() || !type.name())
        return {};
    const QByteArray name(type.name());
    if (name == "qdesigner_internal::PropertySheetStringValue" &&
        Plain.metaType().id() == QMetaType::QString)
        return Build(type, qdesigner_internal::PropertySheetStringValue(Plain.toString(), false,
                                                                        QString(), QString()));
    if (name == "qdesigner_internal::PropertySheetStringListValue" &&
        Plain.metaType().id() == QMetaType::QStringList)
        return Build(type, qdesigner_internal::PropertySheetStringListValue(
                               Plain.toStringList(), false, QString(), QString()));
    return {};
}

} // namespace HxSet
