#include "HxSettingMessages.h"

#include <cstring>

namespace HxSetting::Messages {

#ifdef HXSETTING_GERMAN_MESSAGES

QString AsVariantArrays()
{
    return QStringLiteral("AsVariant akzeptiert keine variant arrays");
}
QString AsBooleanFromDateTime()
{
    return QStringLiteral("AsBoolean kann nicht von TDateTime konvertiert werden");
}
QString AsBooleanFromStrings()
{
    return QStringLiteral("AsBoolean  kann nicht von tStrings konvertiert werden");
}
QString AsIntegerFromDateTime()
{
    return QStringLiteral("AsInteger kann nicht von TDateTime konvertiert werden");
}
QString AsIntegerFromStrings()
{
    return QStringLiteral("AsInteger kann nicht von tStrings konvertiert werden");
}
QString AsFloatFromStrings()
{
    return QStringLiteral("AsFloat kann nicht von tStrings konvertiert werden");
}
// No German texts exist for these; they keep their English wording.
QString AsDateTimeFromBoolean()
{
    return QStringLiteral("THxSetting.AsDateTime cannot convert from Boolean type");
}
QString AsDateTimeFromInteger()
{
    return QStringLiteral("THxSetting.AsDateTime cannot convert from Integer type");
}
QString AsDateTimeFromStrings()
{
    return QStringLiteral("THxSetting.AsDateTime cannot convert from TStrings type");
}
QString UnexpectedStreamContents()
{
    return QStringLiteral("Nichtverwendbare Stream-Inhalte");
}
QString NoSuchSetting(const QString &name)
{
    return QStringLiteral("No such setting: \"%1\"").arg(name);
}
QString CannotChangeAtRunTime(const char *propertyName)
{
    // The SoftwareVersion text carries its historic spelling on purpose.
    const bool version = std::strcmp(propertyName, "SoftwareVersion") == 0;
    return QStringLiteral("%1 property kann nicht zur Laufzeit geaendert werden%2")
        .arg(QLatin1String(propertyName), version ? QStringLiteral("e") : QString());
}
QString ParentMustBeForm()
{
    return QStringLiteral("Parent muss von tCustomForm abgeleitet sein");
}
QString NotAtStreamLocation()
{
    return QStringLiteral("Momentaner Stream beinhaltet keine Einstellungen");
}
QString UnableToCreateStorageFile()
{
    return QStringLiteral("Unable to create storage file");
}

#else

QString AsVariantArrays()
{
    return QStringLiteral("THxSetting.AsVariant cannot accept variant arrays");
}
QString AsBooleanFromDateTime()
{
    return QStringLiteral("THxSetting.AsBoolean cannot convert from TDateTime type");
}
QString AsBooleanFromStrings()
{
    return QStringLiteral("THxSetting.AsBoolean cannot convert from TStrings type");
}
QString AsIntegerFromDateTime()
{
    return QStringLiteral("THxSetting.AsInteger cannot convert from TDateTime type");
}
QString AsIntegerFromStrings()
{
    return QStringLiteral("THxSetting.AsInteger cannot convert from TStrings type");
}
QString AsFloatFromStrings()
{
    return QStringLiteral("THxSetting.AsFloat cannot convert from TStrings type");
}
QString AsDateTimeFromBoolean()
{
    return QStringLiteral("THxSetting.AsDateTime cannot convert from Boolean type");
}
QString AsDateTimeFromInteger()
{
    return QStringLiteral("THxSetting.AsDateTime cannot convert from Integer type");
}
QString AsDateTimeFromStrings()
{
    return QStringLiteral("THxSetting.AsDateTime cannot convert from TStrings type");
}
QString UnexpectedStreamContents()
{
    return QStringLiteral("Unexpected stream contents");
}
QString NoSuchSetting(const QString &name)
{
    return QStringLiteral("No such setting: \"%1\"").arg(name);
}
QString CannotChangeAtRunTime(const char *propertyName)
{
    return QStringLiteral("Cannot change %1 property at run time").arg(QLatin1String(propertyName));
}
QString ParentMustBeForm()
{
    return QStringLiteral("Parent must be a TCustomForm descendent");
}
QString NotAtStreamLocation()
{
    return QStringLiteral("Settings information not at current stream location");
}
QString UnableToCreateStorageFile()
{
    return QStringLiteral("Unable to create storage file");
}

#endif

} // namespace HxSetting::Messages
