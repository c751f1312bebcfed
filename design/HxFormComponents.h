// The components of the form under design: how a dialog lists them and finds one by name.

#pragma once

#include "HxDesignGlobal.h"

#include <functional>
#include <QList>
#include <QString>

class QObject;

namespace HxSetting {

/// How a dialog learns the components owned by the form under design; the
/// editors hand on the designer's list (IDesigner::FormComponents).
using THxComponentLister = std::function<QList<QObject *>(const QObject *Form)>;

/// The first of Components whose name equals Name without regard to case; null
/// for an empty name.
HXSETDESIGN_EXPORT QObject *FindOwnedComponent(const QList<QObject *> &Components,
                                               const QString &Name);

/// A form: a widget that is a window of its own (not a menu or another popup).
HXSETDESIGN_EXPORT bool IsFormObject(const QObject *Object);

/// Whether the object held by an object-valued property is offered through its
/// own properties: not a widget (a control or a settings component) and not a
/// component of the form.
HXSETDESIGN_EXPORT bool IsNestedObject(const QObject *Object, const QList<QObject *> &Components);

} // namespace HxSetting
