// The texts of the run-time errors, in English and translated at run time.

#include "HxSettingMessages_p.h"

#include <cstring>
#include <QCoreApplication>

// Every text goes through Qt's translation system, context "HxSetting": an
// application that installs a translator from hxsetting_<language>.qm gets
// the texts in that language (translations/hxsetting_de.ts holds the German
// ones), and English again when it removes it.
namespace HxSetting::Messages {

// Looks up each text when its function is called and hands it back as a finished QString, so
// nothing is cached here and a text already returned keeps its language when the translator
// changes. The English literal is both the lookup key and the result when no translation is found:
// rewording one here detaches its existing translations until they are updated as well. Names and
// causes are filled in after the lookup, so a translation must keep the %1 and %2 markers but may
// put them in another order.
QString AsVariantArrays()
{
    return QCoreApplication::translate("HxSetting",
                                       "THxSetting.AsVariant cannot accept variant arrays");
}
QString AsBooleanFromDateTime()
{
    return QCoreApplication::translate("HxSetting",
                                       "THxSetting.AsBoolean cannot convert from TDateTime type");
}
QString AsBooleanFromStrings()
{
    return QCoreApplication::translate("HxSetting",
                                       "THxSetting.AsBoolean cannot convert from TStrings type");
}
QString AsIntegerFromDateTime()
{
    return QCoreApplication::translate("HxSetting",
                                       "THxSetting.AsInteger cannot convert from TDateTime type");
}
QString AsIntegerFromStrings()
{
    return QCoreApplication::translate("HxSetting",
                                       "THxSetting.AsInteger cannot convert from TStrings type");
}
QString AsFloatFromStrings()
{
    return QCoreApplication::translate("HxSetting",
                                       "THxSetting.AsFloat cannot convert from TStrings type");
}
QString AsDateTimeFromBoolean()
{
    return QCoreApplication::translate("HxSetting",
                                       "THxSetting.AsDateTime cannot convert from Boolean type");
}
QString AsDateTimeFromInteger()
{
    return QCoreApplication::translate("HxSetting",
                                       "THxSetting.AsDateTime cannot convert from Integer type");
}
QString AsDateTimeFromStrings()
{
    return QCoreApplication::translate("HxSetting",
                                       "THxSetting.AsDateTime cannot convert from TStrings type");
}
QString UnexpectedStreamContents()
{
    return QCoreApplication::translate("HxSetting", "Unexpected stream contents");
}
QString NoSuchSetting(const QString &name)
{
    // A name that itself contains %1 stays as it is, since arg() does not scan the inserted text
    // again.
    return QCoreApplication::translate("HxSetting", "No such setting: \"%1\"").arg(name);
}
// The third argument of translate() makes a separate catalogue entry of the same English text, so
// without a translation both branches read alike, as in "Cannot change SoftwareVersion property at
// run time". The literal stands in both calls because lupdate collects texts from literals in the
// source. propertyName must not be null, as strcmp() reads it.
QString CannotChangeAtRunTime(const char *propertyName)
{
    // The German SoftwareVersion text carries its historic spelling on
    // purpose: it is a translation of its own.
    const QString text =
        std::strcmp(propertyName, "SoftwareVersion") == 0
            ? QCoreApplication::translate("HxSetting", "Cannot change %1 property at run time",
                                          "SoftwareVersion")
            : QCoreApplication::translate("HxSetting", "Cannot change %1 property at run time");
    return text.arg(QLatin1String(propertyName));
}
QString ParentMustBeForm()
{
    return QCoreApplication::translate("HxSetting", "Parent must be a TCustomForm descendent");
}
QString NotAtStreamLocation()
{
    return QCoreApplication::translate("HxSetting",
                                       "Settings information not at current stream location");
}
QString UnableToCreateStorageFile()
{
    return QCoreApplication::translate("HxSetting", "Unable to create storage file");
}
QString UnableToSaveStorageFile(const QString &fileName, const QString &cause)
{
    // Both values go in with one arg() call: a file called "a%2.dat" keeps its name, whereas a
    // second, chained arg() would replace that %2 with the cause too.
    return QCoreApplication::translate("HxSetting",
                                       "Unable to save the settings to the storage file \"%1\": %2")
        .arg(fileName, cause);
}

QString StreamNotWritable()
{
    return QCoreApplication::translate(
        "HxSetting", "Settings can only be saved into an open, writable, seekable stream");
}

} // namespace HxSetting::Messages
