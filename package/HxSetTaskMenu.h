// The component editor of a settings component in the task menu, and the factory that makes it.

#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QtDesigner/QDesignerTaskMenuExtension>
#include <QtDesigner/QExtensionFactory>

class QAction;
class QDesignerFormEditorInterface;

namespace HxSetting {
class THxSettings;
}

namespace HxSet {

// The component editor of a settings component in Designer's task menu (the
// context menu of the component): one action per verb; verb 0 is also the
// double-click action.
class THxSetTaskMenu : public QObject, public QDesignerTaskMenuExtension
{
    Q_OBJECT
    Q_INTERFACES(QDesignerTaskMenuExtension)

public:
    THxSetTaskMenu(HxSetting::THxSettings *Component, QObject *parent);
    ~THxSetTaskMenu() override;

    QAction *preferredEditAction() const override;
    QList<QAction *> taskActions() const override;

    // Runs verb Index of the component's editor; errors are shown in a
    // message box, never passed on into Designer's event loop.
    void ExecuteVerb(int Index);

private:
    QPointer<HxSetting::THxSettings> FComponent;
    QList<QAction *> FActions;
};

class THxSetTaskMenuFactory : public QExtensionFactory
{
    Q_OBJECT

public:
    explicit THxSetTaskMenuFactory(QExtensionManager *parent);

protected:
    QObject *createExtension(QObject *object, const QString &iid, QObject *parent) const override;
};

// Registers the factory with Designer's extension manager, once per core.
void RegisterTaskMenu(QDesignerFormEditorInterface *Core);

} // namespace HxSet
