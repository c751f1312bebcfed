// Deletions, cuts, pastes and undos watched, so that the settings components' links stay right.

#include "HxSetLinks.h"

#include "HxSetGlyphPlace.h"
#include "THxAppSettings.h"
#include "THxFormSettings.h"
#include "THxSetting.h"

#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QSet>
#include <QtDesigner/QDesignerFormEditorInterface>
#include <QtDesigner/QDesignerFormWindowInterface>
#include <QtDesigner/QDesignerFormWindowManagerInterface>
#include <QtDesigner/QDesignerPropertyEditorInterface>
#include <QtDesigner/QDesignerPropertySheetExtension>
#include <QtDesigner/QExtensionManager>
#include <QUndoStack>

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

// What Designer last put on the clipboard, and the form it came from.
struct TCopy
{
    QPointer<QDesignerFormWindowInterface> Source;
    QString Text;
};

// The settings components that one paste or drop brought onto a form.
struct TArrival
{
    QPointer<QDesignerFormWindowInterface> FormWindow;
    // The form that was active as they came: for a drag, the one it began on.
    QPointer<QDesignerFormWindowInterface> Active;
    // Where the form's undo stack stood as they came: the paste or drop is
    // the step after it.
    int UndoIndex = 0;
    int Waits = 0;
    QList<QPointer<THxSettings>> Components;
};

// The application component of that name that a form settings component on
// FormWindow's form links to: on its own form first, then on the others.
THxAppSettings *AppNamed(QDesignerFormWindowInterface *FormWindow, const QString &Name,
                         const QSet<THxAppSettings *> &Excluded)
{
    const auto findOn = [&](QDesignerFormWindowInterface *Window) -> THxAppSettings * {
        QWidget *form = Window->mainContainer();
        if (!form)
            return nullptr;
        for (THxAppSettings *app : form->findChildren<THxAppSettings *>())
            if (!Excluded.contains(app) && Window->isManaged(app) &&
                app->objectName().compare(Name, Qt::CaseInsensitive) == 0)
                return app;
        return nullptr;
    };
    if (THxAppSettings *app = findOn(FormWindow))
        return app;
    QDesignerFormWindowManagerInterface *manager = FormWindow->core()->formWindowManager();
    for (int i = 0; i < manager->formWindowCount(); ++i)
        if (manager->formWindow(i) != FormWindow)
            if (THxAppSettings *app = findOn(manager->formWindow(i)))
                return app;
    return nullptr;
}

QString FormName(QDesignerFormWindowInterface *FormWindow)
{
    return FormWindow && FormWindow->mainContainer() ? FormWindow->mainContainer()->objectName()
                                                     : QString();
}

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
        // After Designer's own handlers: the clipboard holds the copy then.
        for (const auto which : {QDesignerFormWindowManagerInterface::CopyAction,
                                 QDesignerFormWindowManagerInterface::CutAction})
            if (QAction *action = manager->action(which))
                connect(action, &QAction::triggered, this, &THxLinkWatcher::Copied);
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
        Arrived(Widget);
    }

    // Designer copies (and cuts) the selection of the active form. What
    // another program puts on the clipboard later is a copy from nowhere.
    void Copied()
    {
        FCopy = {FCore->formWindowManager()->activeFormWindow(),
                 QGuiApplication::clipboard()->text()};
    }

    // Components that have not loaded yet, managed on a form that is open
    // already: pasted or dropped (Designer manages them as it builds them,
    // before their properties are set).
    void Arrived(QWidget *Widget)
    {
        QDesignerFormWindowInterface *formWindow =
            QDesignerFormWindowInterface::findFormWindow(Widget);
        QWidget *form = formWindow ? formWindow->mainContainer() : nullptr;
        if (!form || !form->isAncestorOf(Widget))
            return;
        QList<THxSettings *> components = Widget->findChildren<THxSettings *>();
        if (auto *component = qobject_cast<THxSettings *>(Widget))
            components.prepend(component);
        for (THxSettings *component : std::as_const(components)) {
            if (!component->IsDesigning() || !component->IsLoading())
                continue;
            if (FArrival.Components.isEmpty()) {
                FArrival.FormWindow = formWindow;
                FArrival.Active = FCore->formWindowManager()->activeFormWindow();
                FArrival.UndoIndex = formWindow->commandHistory()->index();
                // Queued after the components' own loading, when the paste
                // or drop has put them in their places.
                QMetaObject::invokeMethod(this, &THxLinkWatcher::CheckArrivals,
                                          Qt::QueuedConnection);
            }
            FArrival.Components.append(component);
        }
    }

    // The form the arrived components were copied from; null for a paste of
    // what some other program put on the clipboard.
    QDesignerFormWindowInterface *SourceOf(const TArrival &Arrival) const
    {
        QUndoStack *undo = Arrival.FormWindow->commandHistory();
        const bool dropped =
            undo->index() > 0 &&
            undo->text(undo->index() - 1) ==
                QCoreApplication::translate("qdesigner_internal::FormWindow", "Drop widget");
        if (dropped)
            return Arrival.Active ? Arrival.Active.data() : Arrival.FormWindow.data();
        if (FCopy.Source && QGuiApplication::clipboard()->text() == FCopy.Text)
            return FCopy.Source;
        return nullptr;
    }

    // The arrived glyphs keep off the other widgets. A form settings
    // component linked by name keeps the link where the name means the
    // application component it meant where it was copied from, or one that
    // came along with it. Linked to another of the same name, it loses the
    // link, and Designer says so.
    void CheckArrivals()
    {
        // One that Designer built after the first came loads after this; one
        // whose loading failed is not waited for long.
        for (const QPointer<THxSettings> &component : std::as_const(FArrival.Components))
            if (component && component->IsLoading() && FArrival.FormWindow &&
                ++FArrival.Waits <= 3) {
                QMetaObject::invokeMethod(this, &THxLinkWatcher::CheckArrivals,
                                          Qt::QueuedConnection);
                return;
            }
        const TArrival arrival = std::exchange(FArrival, {});
        if (!arrival.FormWindow)
            return;
        QUndoStack *undo = arrival.FormWindow->commandHistory();
        const QUndoCommand *step =
            undo->index() == arrival.UndoIndex + 1 ? undo->command(arrival.UndoIndex) : nullptr;
        for (const QPointer<THxSettings> &component : arrival.Components)
            if (component)
                PlaceArrivedGlyph(arrival.FormWindow, component, step);
        QDesignerFormWindowInterface *source = SourceOf(arrival);
        QSet<THxAppSettings *> cameAlong;
        for (const QPointer<THxSettings> &component : arrival.Components)
            if (auto *app = qobject_cast<THxAppSettings *>(component.data()))
                cameAlong.insert(app);
        for (const QPointer<THxSettings> &component : arrival.Components) {
            auto *form = qobject_cast<THxFormSettings *>(component.data());
            THxAppSettings *linked = form ? form->GetAppSettingsCtrl() : nullptr;
            if (!linked || cameAlong.contains(linked))
                continue;
            THxAppSettings *original =
                source ? AppNamed(source, linked->objectName(), cameAlong) : nullptr;
            if (linked == original)
                continue;
            if (THxAppSettings *copy = CopyOf(original, cameAlong))
                Relink(form, copy);
            else
                Unlink(arrival.FormWindow, form, linked->objectName());
        }
    }

    // The copy of Original among the application components that came along,
    // renamed as Designer renames a pasted component whose name is taken.
    static THxAppSettings *CopyOf(const THxAppSettings *Original,
                                  const QSet<THxAppSettings *> &CameAlong)
    {
        if (!Original)
            return nullptr;
        for (THxAppSettings *app : CameAlong)
            if (app->GetDFMSettings() == Original->GetDFMSettings() &&
                app->GetCompanyName() == Original->GetCompanyName() &&
                app->GetSoftwareName() == Original->GetSoftwareName() &&
                app->GetSoftwareVersion() == Original->GetSoftwareVersion())
                return app;
        return nullptr;
    }

    // Linked to the copy that came along; the form's names stay as pasted.
    static void Relink(THxFormSettings *Form, THxAppSettings *App)
    {
        const QString company = Form->GetCompanyName(), software = Form->GetSoftwareName(),
                      version = Form->GetSoftwareVersion();
        Form->SetAppSettingsCtrl(App);
        Form->AssignCompanyName(company);
        Form->AssignSoftwareName(software);
        Form->AssignSoftwareVersion(version);
    }

    void Unlink(QDesignerFormWindowInterface *FormWindow, THxFormSettings *Form,
                const QString &AppName)
    {
        Form->SetAppSettingsCtrl(nullptr);
        // Not set: the form file names no application component.
        if (auto *sheet =
                qt_extension<QDesignerPropertySheetExtension *>(FCore->extensionManager(), Form)) {
            const int index = sheet->indexOf(QStringLiteral("AppSettingsCtrl"));
            if (index >= 0)
                sheet->setChanged(index, false);
        }
        if (QDesignerPropertyEditorInterface *editor = FCore->propertyEditor();
            editor && editor->object() == Form)
            editor->setObject(Form);
        qWarning().noquote()
            << QStringLiteral("Designer: %1")
                   .arg(QCoreApplication::translate(
                            "HxSetDesign",
                            "%1 on %2 is no longer linked to the application settings %3: "
                            "it came from another form, and the %3 on this one is not the "
                            "component it was linked to. Choose its application settings "
                            "again if it should use them.")
                            .arg(Form->objectName(), FormName(FormWindow), AppName));
    }

    QDesignerFormEditorInterface *FCore;
    QList<TLostLink> FLinks;
    QList<TLostSettings> FSettings;
    QList<TLeftForm> FLeft;
    TCopy FCopy;
    TArrival FArrival;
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
