// The plugin package the form designer loads, and the text that names it.

#pragma once

#include <QList>
#include <QObject>
#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>

namespace HxSet {

// "HxSettings for Qt Designer <version>": the product and the Designer version
// the package is built for.
QString PackageDescription();

// The package Designer loads: it registers THxFormSettings, then
// THxAppSettings, in the widget-box group "Corvandel", each with its
// component editor in the task menu.
class THxSetPackage : public QObject, public QDesignerCustomWidgetCollectionInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QDesignerCustomWidgetCollectionInterface" FILE
                          "hxset.json")
    Q_INTERFACES(QDesignerCustomWidgetCollectionInterface)

public:
    explicit THxSetPackage(QObject *parent = nullptr);
    ~THxSetPackage() override;

    QList<QDesignerCustomWidgetInterface *> customWidgets() const override;

private:
    QList<QDesignerCustomWidgetInterface *> FComponents;
};

} // namespace HxSet
