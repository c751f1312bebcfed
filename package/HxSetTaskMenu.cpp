// The settings components' editor commands in the task menu, their errors shown in a message box.

#include "HxSetTaskMenu.h"

#include "HxModalRunner.h"
#include "HxSetComponentEditor.h"
#include "THxSettings.h"

#include <QAction>
#include <QMessageBox>
#include <QtDesigner/QDesignerFormEditorInterface>
#include <QtDesigner/QDesignerFormWindowInterface>
#include <QtDesigner/QExtensionManager>

namespace HxSet {

using namespace HxSetting;

// Builds the actions once, from the verbs the component has at this moment; each is a child of
// this menu and is deleted with it.
THxSetTaskMenu::THxSetTaskMenu(THxSettings *Component, QObject *parent)
    : QObject(parent), FComponent(Component)
{
    const int count = VerbCount(Component);
    for (int i = 0; i < count; ++i) {
        auto *action = new QAction(Verb(Component, i), this);
        // The index is captured by value, so each action keeps its own verb number after the loop
        // ends.
        connect(action, &QAction::triggered, this, [this, i] { ExecuteVerb(i); });
        FActions.append(action);
    }
}

THxSetTaskMenu::~THxSetTaskMenu() = default;

QAction *THxSetTaskMenu::preferredEditAction() const
{
    return FActions.isEmpty() ? nullptr : FActions.first();
}

QList<QAction *> THxSetTaskMenu::taskActions() const
{
    return FActions;
}

void THxSetTaskMenu::ExecuteVerb(int Index)
{
    // The component can be deleted while its menu lives; the guarded pointer is null then.
    if (!FComponent)
        return;
    QDesignerFormWindowInterface *formWindow =
        QDesignerFormWindowInterface::findFormWindow(FComponent.data());
    if (!formWindow)
        return;
    // Designer's event loop must not see an exception: it ends here, shown
    // the way the design surface reports errors.
    QString message;
    try {
        // The qualified name is needed: inside this class the plain name finds the one-argument
        // member, which hides the free function.
        HxSet::ExecuteVerb(FComponent, formWindow, Index);
        return;
    } catch (const std::exception &error) {
        message = QString::fromUtf8(error.what());
    } catch (...) {
        message = QStringLiteral("Unknown error");
    }
    // Shown after the handlers have ended, with the message copied out, because the text of
    // error.what() belongs to the exception.
    QMessageBox box(QMessageBox::Critical, Verb(FComponent, Index), message, QMessageBox::Ok,
                    formWindow);
    RunModal(box);
}

THxSetTaskMenuFactory::THxSetTaskMenuFactory(QExtensionManager *parent) : QExtensionFactory(parent)
{
}

QObject *THxSetTaskMenuFactory::createExtension(QObject *object, const QString &iid,
                                                QObject *parent) const
{
    // A request for another kind of extension is declined with null, as is an object that is no
    // settings component.
    if (iid != QLatin1String(Q_TYPEID(QDesignerTaskMenuExtension)))
        return nullptr;
    if (auto *component = qobject_cast<THxSettings *>(object))
        return new THxSetTaskMenu(component, parent);
    return nullptr;
}

void RegisterTaskMenu(QDesignerFormEditorInterface *Core)
{
    QExtensionManager *manager = Core->extensionManager();
    // Both component plugins call this; the factory is registered once.
    if (manager->findChild<THxSetTaskMenuFactory *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    // The factory becomes the manager's child, which is what the search above finds on the next
    // call.
    manager->registerExtensions(new THxSetTaskMenuFactory(manager),
                                Q_TYPEID(QDesignerTaskMenuExtension));
}

} // namespace HxSet
