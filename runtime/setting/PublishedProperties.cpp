// The properties of an object that settings can be bound to, as the editors list them.

#include "PublishedProperties.h"

#include "rtti/PropertyAccess.h"

#include <QMetaObject>
#include <QObject>

namespace HxSetting {

// Turns the meta-object of Instance into a list of entries, dropping properties by readability,
// kind and writability. The pointer in an object entry is read during the call and is not updated
// afterwards.
QList<THxPublishedProperty> GetPublishedProperties(const QObject *Instance)
{
    QList<THxPublishedProperty> result;
    if (!Instance)
        return result;
    const QMetaObject *meta = Instance->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const hx::PropInfo prop(meta->property(i));
        const QMetaProperty &mp = prop.MetaProperty();
        if (!mp.isReadable())
            continue;
        THxPublishedProperty entry;
        entry.Name = prop.Name();
        // Tested before writability, so a read-only pointer property is still listed, while a
        // read-only property of another kind is skipped.
        if (prop.Kind() == hx::TypeKind::Class) {
            entry.IsObject = true;
            entry.Object = hx::GetObjectProp(Instance, prop);
        } else if (prop.Kind() == hx::TypeKind::Other || !mp.isWritable()) {
            continue;
        }
        result.append(entry);
    }
    return result;
}

} // namespace HxSetting
