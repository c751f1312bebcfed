/*
 * Supplies the wording of the run-time unit's errors, one function per error, each returning a
 * QString that the caller puts into its exception or report. The language is fixed when the
 * library is compiled: HX_TEXT keeps one of its two texts and drops the other. Functions with
 * parameters fill them into a pattern. No state is kept, so the functions can be called in any
 * order.
 */
#include "HxSettingMessages.h"

#include <cstring>

namespace HxSetting::Messages {

// The texts that the German build gives in German; the others keep their
// English wording in both builds.
#ifdef HXSETTING_GERMAN_MESSAGES
#define HX_TEXT(english, german) QStringLiteral(german)
#else
// Both arguments must be string literals, since QStringLiteral builds its data at compile time. A
// text split over several adjacent literals still counts as one argument.
#define HX_TEXT(english, german) QStringLiteral(english)
#endif

QString AsVariantArrays()
{
    return HX_TEXT("THxSetting.AsVariant cannot accept variant arrays",
                   "AsVariant akzeptiert keine variant arrays");
}
QString AsBooleanFromDateTime()
{
    return HX_TEXT("THxSetting.AsBoolean cannot convert from TDateTime type",
                   "AsBoolean kann nicht von TDateTime konvertiert werden");
}
QString AsBooleanFromStrings()
{
    return HX_TEXT("THxSetting.AsBoolean cannot convert from TStrings type",
                   "AsBoolean  kann nicht von tStrings konvertiert werden");
}
QString AsIntegerFromDateTime()
{
    return HX_TEXT("THxSetting.AsInteger cannot convert from TDateTime type",
                   "AsInteger kann nicht von TDateTime konvertiert werden");
}
QString AsIntegerFromStrings()
{
    return HX_TEXT("THxSetting.AsInteger cannot convert from TStrings type",
                   "AsInteger kann nicht von tStrings konvertiert werden");
}
QString AsFloatFromStrings()
{
    return HX_TEXT("THxSetting.AsFloat cannot convert from TStrings type",
                   "AsFloat kann nicht von tStrings konvertiert werden");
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
    return HX_TEXT("Unexpected stream contents", "Nichtverwendbare Stream-Inhalte");
}
QString NoSuchSetting(const QString &name)
{
    return QStringLiteral("No such setting: \"%1\"").arg(name);
}
// The name must be a null-terminated string, because the German build hands it to strcmp. It is
// converted as Latin-1.
QString CannotChangeAtRunTime(const char *propertyName)
{
#ifdef HXSETTING_GERMAN_MESSAGES
    // The SoftwareVersion text carries its historic spelling on purpose.
    const bool version = std::strcmp(propertyName, "SoftwareVersion") == 0;
    // The first arg fills %1 and the second %2. SoftwareVersion therefore ends in "werdene", while
    // CompanyName ends in "werden".
    return QStringLiteral("%1 property kann nicht zur Laufzeit geaendert werden%2")
        .arg(QLatin1String(propertyName), version ? QStringLiteral("e") : QString());
#else
    return QStringLiteral("Cannot change %1 property at run time").arg(QLatin1String(propertyName));
#endif
}
QString ParentMustBeForm()
{
    return HX_TEXT("Parent must be a TCustomForm descendent",
                   "Parent muss von tCustomForm abgeleitet sein");
}
QString NotAtStreamLocation()
{
    return HX_TEXT("Settings information not at current stream location",
                   "Momentaner Stream beinhaltet keine Einstellungen");
}
QString UnableToCreateStorageFile()
{
    return QStringLiteral("Unable to create storage file");
}
QString UnableToSaveStorageFile(const QString &fileName, const QString &cause)
{
    // The two-argument arg replaces both markers in one pass, so a file name that itself contains
    // "%2" is not filled with the cause.
    return HX_TEXT("Unable to save the settings to the storage file \"%1\": %2",
                   "Die Einstellungen konnten nicht in der Speicherdatei \"%1\" gesichert "
                   "werden: %2")
        .arg(fileName, cause);
}

#undef HX_TEXT

} // namespace HxSetting::Messages
