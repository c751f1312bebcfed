// Which properties of an object settings can be bound to, for the design-time editors.

#pragma once

#include "HxSettingGlobal.h"

#include <QList>
#include <QString>

class QObject;

namespace HxSetting {

/// A published property of an object as the design-time editors offer it.
struct THxPublishedProperty
{
    QString Name;              ///< the property's name
    bool IsObject = false;     ///< whether it is a QObject pointer property
    QObject *Object = nullptr; ///< the object it holds (may be null)
};

/// The properties of Instance that settings can be bound to, in the order of
/// its meta-object (base classes first): the readable and writable ones of the
/// kinds the property binding reads and writes, whether designable or not, and
/// the readable QObject pointer properties, through which a path reaches the
/// properties of the object held. Empty for a null instance.
HXSETTING_EXPORT QList<THxPublishedProperty> GetPublishedProperties(const QObject *Instance);

} // namespace HxSetting
