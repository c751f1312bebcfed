// The plugin package: the two settings component classes, in the order they are registered.

#include "HxSetPackage.h"

#include "HxSetComponentPlugin.h"

namespace HxSet {

QString PackageDescription()
{
    return QStringLiteral(HXSET_DESCRIPTION);
}

THxSetPackage::THxSetPackage(QObject *parent) : QObject(parent)
{
    FComponents << new THxSetComponentPlugin(THxSetComponentPlugin::FormSettingsClass(), this)
                << new THxSetComponentPlugin(THxSetComponentPlugin::AppSettingsClass(), this);
}

THxSetPackage::~THxSetPackage() = default;

QList<QDesignerCustomWidgetInterface *> THxSetPackage::customWidgets() const
{
    return FComponents;
}

} // namespace HxSet
