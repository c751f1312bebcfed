// Internal to the library: the texts of every error the run-time unit raises.

#pragma once

#include "HxSettingGlobal.h"

#include <QString>

// The texts of every error the run-time unit raises. The library ships the
// English texts, translated at run time through Qt's translators (context
// "HxSetting"; share/hxsettings/translations/hxsetting_de.qm has German).
namespace HxSetting::Messages {

HXSETTING_AUTOTEST_EXPORT QString AsVariantArrays();
HXSETTING_AUTOTEST_EXPORT QString AsBooleanFromDateTime();
HXSETTING_AUTOTEST_EXPORT QString AsBooleanFromStrings();
HXSETTING_AUTOTEST_EXPORT QString AsIntegerFromDateTime();
HXSETTING_AUTOTEST_EXPORT QString AsIntegerFromStrings();
HXSETTING_AUTOTEST_EXPORT QString AsFloatFromStrings();
HXSETTING_AUTOTEST_EXPORT QString AsDateTimeFromBoolean();
HXSETTING_AUTOTEST_EXPORT QString AsDateTimeFromInteger();
HXSETTING_AUTOTEST_EXPORT QString AsDateTimeFromStrings();
HXSETTING_AUTOTEST_EXPORT QString UnexpectedStreamContents();
HXSETTING_AUTOTEST_EXPORT QString NoSuchSetting(const QString &name);
HXSETTING_AUTOTEST_EXPORT QString CannotChangeAtRunTime(const char *propertyName);
HXSETTING_AUTOTEST_EXPORT QString ParentMustBeForm();
HXSETTING_AUTOTEST_EXPORT QString NotAtStreamLocation();
HXSETTING_AUTOTEST_EXPORT QString UnableToCreateStorageFile();
HXSETTING_AUTOTEST_EXPORT QString UnableToSaveStorageFile(const QString &fileName,
                                                          const QString &cause);
HXSETTING_AUTOTEST_EXPORT QString StreamNotWritable();

} // namespace HxSetting::Messages
