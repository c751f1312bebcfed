#pragma once

#include <QString>

// The texts of every error the run-time unit raises. The library ships the
// English texts; a build with HXSETTING_GERMAN_MESSAGES carries the German ones.
namespace HxSetting::Messages {

QString AsVariantArrays();
QString AsBooleanFromDateTime();
QString AsBooleanFromStrings();
QString AsIntegerFromDateTime();
QString AsIntegerFromStrings();
QString AsFloatFromStrings();
QString AsDateTimeFromBoolean();
QString AsDateTimeFromInteger();
QString AsDateTimeFromStrings();
QString UnexpectedStreamContents();
QString NoSuchSetting(const QString &name);
QString CannotChangeAtRunTime(const char *propertyName);
QString ParentMustBeForm();
QString NotAtStreamLocation();
QString UnableToCreateStorageFile();

} // namespace HxSetting::Messages
