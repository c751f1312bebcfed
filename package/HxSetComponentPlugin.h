// One settings component class as the form designer's widget box and widget factory see it.

#pragma once

#include <memory>
#include <QObject>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

namespace HxSetting {
class THxSettings;
}

namespace HxSet {

// One settings component class as Designer's widget box and widget factory see
// it.
class THxSetComponentPlugin : public QObject, public QDesignerCustomWidgetInterface
{
    Q_OBJECT
    Q_INTERFACES(QDesignerCustomWidgetInterface)

public:
    struct TComponentClass
    {
        QString Name;     // as the .ui file names the class
        QString IconFile; // named after the class in capitals
        QString ToolTip;
        QString ObjectName; // what Designer names a dropped component
        HxSetting::THxSettings *(*Create)(QWidget *Parent);
    };
    static const TComponentClass &FormSettingsClass();
    static const TComponentClass &AppSettingsClass();

    THxSetComponentPlugin(const TComponentClass &Class, QObject *parent = nullptr);
    ~THxSetComponentPlugin() override;

    QString name() const override { return FClass.Name; }
    QString group() const override;
    QString toolTip() const override { return FClass.ToolTip; }
    QString whatsThis() const override;
    QString includeFile() const override;
    QIcon icon() const override;
    bool isContainer() const override { return false; }
    QWidget *createWidget(QWidget *parent) override;
    bool isInitialized() const override { return FCore != nullptr; }
    void initialize(QDesignerFormEditorInterface *core) override;
    QString domXml() const override;

private:
    QWidget *DefaultsHolder();

    const TComponentClass &FClass;
    QDesignerFormEditorInterface *FCore = nullptr;
    // The hidden form of the components Designer builds without a parent, to
    // learn their default values.
    std::unique_ptr<QWidget> FDefaultsHolder;
};

} // namespace HxSet
