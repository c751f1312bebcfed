#pragma once

#include "HxSettingGlobal.h"

#include <QString>

/// The texts of every error the run-time unit raises. The library ships the
/// English texts; a build with HXSETTING_GERMAN_MESSAGES carries the German ones.
namespace HxSetting::Messages {

/// @{
/// The text of one error the run-time raises, in the language of the build:
/// the conversions a setting's value refuses (AsXFromY), a damaged settings
/// stream, an unknown setting name, a refused run-time change, a form
/// component without a form, and compound files that cannot be made or saved.
HXSETTING_EXPORT QString AsVariantArrays();
HXSETTING_EXPORT QString AsBooleanFromDateTime();
HXSETTING_EXPORT QString AsBooleanFromStrings();
HXSETTING_EXPORT QString AsIntegerFromDateTime();
HXSETTING_EXPORT QString AsIntegerFromStrings();
HXSETTING_EXPORT QString AsFloatFromStrings();
HXSETTING_EXPORT QString AsDateTimeFromBoolean();
HXSETTING_EXPORT QString AsDateTimeFromInteger();
HXSETTING_EXPORT QString AsDateTimeFromStrings();
HXSETTING_EXPORT QString UnexpectedStreamContents();
HXSETTING_EXPORT QString NoSuchSetting(const QString &name);
HXSETTING_EXPORT QString CannotChangeAtRunTime(const char *propertyName);
HXSETTING_EXPORT QString ParentMustBeForm();
HXSETTING_EXPORT QString NotAtStreamLocation();
HXSETTING_EXPORT QString UnableToCreateStorageFile();
HXSETTING_EXPORT QString UnableToSaveStorageFile(const QString &fileName, const QString &cause);
/// @}

} // namespace HxSetting::Messages
