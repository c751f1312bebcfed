// The strings the package writes into a form, marked so that they are never translated.

#pragma once

#include <QVariant>

namespace HxSet {

// Every string the package writes into a form is a registry key name, an
// object name or a property path: never something to translate. Designer
// keeps the "translatable" flag in its own value type, which the property
// sheet hands out and takes back, with no public way to clear the flag.
//
// Given the sheet's value of a string or string-list property and the plain
// value to write, returns the sheet value that Designer saves as
// notr="true"; an invalid QVariant when SheetValue is not one of Designer's
// string values (the caller then writes the plain value as before).
QVariant Untranslated(const QVariant &SheetValue, const QVariant &Plain);

} // namespace HxSet
