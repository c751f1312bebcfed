// The two settings component classes in the widget box: names, icons, defaults and creation.

#include "HxSetComponentPlugin.h"

#include "HxSetDesignStart.h"
#include "HxSetLinks.h"
#include "HxSetPackage.h"
#include "HxSetTaskMenu.h"
#include "THxAppSettings.h"
#include "THxFormSettings.h"

#include <QIcon>
#include <QtDesigner/QDesignerFormEditorInterface>
#include <QtDesigner/QDesignerFormWindowInterface>
#include <QtDesigner/QExtensionManager>

namespace HxSet {

using namespace HxSetting;

namespace {

template <typename Component> THxSettings *CreateComponent(QWidget *Parent)
{
    return new Component(Parent);
}

// The string properties hold registry key names, object names and property
// paths: none of them is ever translated.
const char *const FormStringProperties[] = {"CompanyName", "SoftwareName", "SoftwareVersion",
                                            "MRUMenuItem", "AppSettingsCtrl"};
const char *const AppStringProperties[] = {"CompanyName", "SoftwareName", "SoftwareVersion"};

} // namespace

const THxSetComponentPlugin::TComponentClass &THxSetComponentPlugin::FormSettingsClass()
{
    static const TComponentClass form{
        QStringLiteral("HxSetting::THxFormSettings"),
        QStringLiteral(":/hxset/icons/THXFORMSETTINGS.png"),
        QStringLiteral("Keeps chosen properties of the form's components, the form's position, "
                       "size and state, and an MRU file list from one run to the next"),
        QStringLiteral("hxFormSettings"), &CreateComponent<THxFormSettings>};
    return form;
}

const THxSetComponentPlugin::TComponentClass &THxSetComponentPlugin::AppSettingsClass()
{
    static const TComponentClass app{
        QStringLiteral("HxSetting::THxAppSettings"),
        QStringLiteral(":/hxset/icons/THXAPPSETTINGS.png"),
        QStringLiteral("Keeps named values that several forms of the application share"),
        QStringLiteral("hxAppSettings"), &CreateComponent<THxAppSettings>};
    return app;
}

THxSetComponentPlugin::THxSetComponentPlugin(const TComponentClass &Class, QObject *parent)
    : QObject(parent), FClass(Class)
{
}

THxSetComponentPlugin::~THxSetComponentPlugin() = default;

QString THxSetComponentPlugin::group() const
{
    return QStringLiteral("Corvandel");
}

QString THxSetComponentPlugin::whatsThis() const
{
    return PackageDescription();
}

QString THxSetComponentPlugin::includeFile() const
{
    return QStringLiteral("HxSetting.h");
}

QIcon THxSetComponentPlugin::icon() const
{
    return QIcon(FClass.IconFile);
}

void THxSetComponentPlugin::initialize(QDesignerFormEditorInterface *core)
{
    if (FCore)
        return;
    FCore = core;
    RegisterTaskMenu(core);
    WatchLinks(core);
}

QWidget *THxSetComponentPlugin::DefaultsHolder()
{
    if (!FDefaultsHolder) {
        FDefaultsHolder = std::make_unique<QWidget>();
        FDefaultsHolder->setObjectName(QStringLiteral("hxsetDefaultsHolder"));
    }
    return FDefaultsHolder.get();
}

QWidget *THxSetComponentPlugin::createWidget(QWidget *parent)
{
    // Without a parent Designer only asks for the default values; a form
    // settings component needs a form.
    THxSettings *component = FClass.Create(parent ? parent : DefaultsHolder());
    // QUiLoader builds through this plugin too, outside Designer: there the
    // component runs as in the application. In Designer only a component in
    // one of its form windows is being designed; whatever else Designer builds
    // (a drag image, a default-value query, a preview) keeps out of the
    // developer's store.
    if (FCore) {
        QDesignerFormWindowInterface *formWindow =
            parent ? QDesignerFormWindowInterface::findFormWindow(parent) : nullptr;
        if (formWindow)
            StartDesigning(component, formWindow);
        else
            KeepOutOfTheStore(component);
    }
    return component;
}

QString THxSetComponentPlugin::domXml() const
{
    const bool form = &FClass == &FormSettingsClass();
    QString specifications;
    const auto addStrings = [&](const auto &Names) {
        for (const char *name : Names)
            specifications += QStringLiteral("    <stringpropertyspecification name=\"%1\" "
                                             "notr=\"true\" type=\"singleline\"/>\n")
                                  .arg(QLatin1String(name));
    };
    if (form)
        addStrings(FormStringProperties);
    else
        addStrings(AppStringProperties);
    // The settings list holds property paths: seeded untranslatable, which
    // Designer keeps for the list the component editor writes later.
    // The widget box shows the class without its namespace, as the README
    // names it; the .ui file keeps the namespaced class.
    return QStringLiteral("<ui language=\"c++\" displayname=\"%4\">\n"
                          " <widget class=\"%1\" name=\"%2\">\n"
                          "  <property name=\"Settings\" stdset=\"0\">\n"
                          "   <stringlist notr=\"true\"/>\n"
                          "  </property>\n"
                          " </widget>\n"
                          " <customwidgets>\n"
                          "  <customwidget>\n"
                          "   <class>%1</class>\n"
                          "   <propertyspecifications>\n"
                          "%3"
                          "   </propertyspecifications>\n"
                          "  </customwidget>\n"
                          " </customwidgets>\n"
                          "</ui>\n")
        .arg(FClass.Name, FClass.ObjectName, specifications,
             FClass.Name.section(QLatin1String("::"), -1));
}

} // namespace HxSet
