// Deletions, cuts, pastes and undos watched, so that the settings components' links stay right.

#include "HxSetLinks.h"

#include "THxAppSettings.h"
#include "THxFormSettings.h"
#include "THxSetting.h"

#include <QPointer>
#include <QSet>
#include <QtDesigner/QDesignerFormEditorInterface>
#include <QtDesigner/QDesignerFormWindowInterface>
#include <QtDesigner/QDesignerFormWindowManagerInterface>

namespace HxSet {

using namespace HxSetting;

namespace {

// What a deletion took from a form settings component, to give back when the
// deleted widget returns.
struct TLostLink
{
    QPointer<THxFormSettings> Form;
    QPointer<THxAppSettings> App;
    QString AppName;
    QString CompanyName, SoftwareName, SoftwareVersion;
};

struct TLostSettings
{
    QPointer<THxFormSettings> Form;
    QPointer<QWidget> Gone;
    QStringList Before;
};

// A form settings component that left its application component's list.
struct TLeftForm
{
    QPointer<THxFormSettings> Form;
    QPointer<THxAppSettings> App;
};

class THxLinkWatcher : public QObject
{
public:
    explicit THxLinkWatcher(QDesignerFormEditorInterface *Core) : QObject(Core), FCore(Core)
    {
        setObjectName(QStringLiteral("hxsetLinkWatcher"));
        QDesignerFormWindowManagerInterface *manager = Core->formWindowManager();
        for (int i = 0; i < manager->formWindowCount(); ++i)
            Watch(manager->formWindow(i));
        connect(manager, &QDesignerFormWindowManagerInterface::formWindowAdded, this,
                &THxLinkWatcher::Watch);
    }

private:
    void Watch(QDesignerFormWindowInterface *FormWindow)
    {
        connect(FormWindow, &QDesignerFormWindowInterface::widgetUnmanaged, this,
                &THxLinkWatcher::Gone);
        connect(FormWindow, &QDesignerFormWindowInterface::widgetManaged, this,
                &THxLinkWatcher::Back);
    }

    // The form settings components on every open form.
    QList<THxFormSettings *> FormComponents() const
    {
        QList<THxFormSettings *> list;
        QDesignerFormWindowManagerInterface *manager = FCore->formWindowManager();
        for (int i = 0; i < manager->formWindowCount(); ++i)
            if (QWidget *form = manager->formWindow(i)->mainContainer())
                list += form->findChildren<THxFormSettings *>();
        return list;
    }

    static QSet<QObject *> WithDescendants(QWidget *Widget)
    {
        QSet<QObject *> set{Widget};
        for (QObject *child : Widget->findChildren<QObject *>())
            set.insert(child);
        return set;
    }

    void Gone(QWidget *Widget)
    {
        const QSet<QObject *> gone = WithDescendants(Widget);
        for (QObject *object : gone)
            if (auto *form = qobject_cast<THxFormSettings *>(object))
                if (THxAppSettings *app = form->GetAppSettingsCtrl(); app && !gone.contains(app)) {
                    app->UnRegisterFormCtrl(form);
                    FLeft.append({form, app});
                }
        for (THxFormSettings *form : FormComponents()) {
            if (gone.contains(form) || !form->IsDesigning())
                continue;
            if (THxAppSettings *app = form->GetAppSettingsCtrl(); app && gone.contains(app)) {
                FLinks.append({form, app, app->objectName(), form->GetCompanyName(),
                               form->GetSoftwareName(), form->GetSoftwareVersion()});
                form->SetAppSettingsCtrl(nullptr);
            }
            const QStringList before = form->GetDFMSettings();
            for (THxSetting *setting : QList<THxSetting *>(form->Settings()))
                if (QObject *component = setting->Component();
                    component && gone.contains(component))
                    form->Notification(component);
            if (form->GetDFMSettings() != before)
                FSettings.append({form, Widget, before});
        }
    }

    void Back(QWidget *Widget)
    {
        // Undone: the same widget is back. Pasted: an application component
        // of the name that went, on the form of the component that lost it.
        const QSet<QObject *> back = WithDescendants(Widget);
        for (qsizetype i = FLinks.size() - 1; i >= 0; --i) {
            const TLostLink lost = FLinks.at(i);
            if (!lost.Form) {
                FLinks.removeAt(i);
                continue;
            }
            THxAppSettings *app = nullptr;
            if (lost.App && back.contains(lost.App))
                app = lost.App;
            else
                for (QObject *object : back)
                    if (auto *pasted = qobject_cast<THxAppSettings *>(object))
                        if (pasted->objectName() == lost.AppName &&
                            QDesignerFormWindowInterface::findFormWindow(pasted) ==
                                QDesignerFormWindowInterface::findFormWindow(lost.Form))
                            app = pasted;
            if (!app || lost.Form->GetAppSettingsCtrl())
                continue;
            lost.Form->SetAppSettingsCtrl(app);
            // The form's names as they were before the application component went.
            lost.Form->AssignCompanyName(lost.CompanyName);
            lost.Form->AssignSoftwareName(lost.SoftwareName);
            lost.Form->AssignSoftwareVersion(lost.SoftwareVersion);
            FLinks.removeAt(i);
        }
        for (qsizetype i = FSettings.size() - 1; i >= 0; --i) {
            const TLostSettings lost = FSettings.at(i);
            if (!lost.Form || !lost.Gone) {
                FSettings.removeAt(i);
                continue;
            }
            if (!back.contains(lost.Gone))
                continue;
            lost.Form->setSettings(lost.Before);
            FSettings.removeAt(i);
        }
        for (qsizetype i = FLeft.size() - 1; i >= 0; --i) {
            const TLeftForm left = FLeft.at(i);
            if (!left.Form || !left.App) {
                FLeft.removeAt(i);
                continue;
            }
            if (!back.contains(left.Form))
                continue;
            if (left.Form->GetAppSettingsCtrl() == left.App)
                left.App->RegisterFormCtrl(left.Form);
            FLeft.removeAt(i);
        }
    }

    QDesignerFormEditorInterface *FCore;
    QList<TLostLink> FLinks;
    QList<TLostSettings> FSettings;
    QList<TLeftForm> FLeft;
};

} // namespace

void WatchLinks(QDesignerFormEditorInterface *Core)
{
    // Both component plugins call this; one watcher serves the form editor.
    if (Core->findChild<QObject *>(QStringLiteral("hxsetLinkWatcher"), Qt::FindDirectChildrenOnly))
        return;
    new THxLinkWatcher(Core);
}

} // namespace HxSet
