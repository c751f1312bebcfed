// A string list as one line of text, its items separated by commas and quoted where needed.

#pragma once

#include <QString>
#include <QStringList>

namespace hx {

// A string list as one line of text: items joined by ",", an item quoted with
// '"' (inner quotes doubled) when it holds a blank, a control character, a comma
// or a quote. One empty item is written as "\"\"", an empty list as "".
QString ToCommaText(const QStringList &List);

// Reads what ToCommaText writes, and more: blanks and control characters around
// items are skipped, an unquoted blank separates items as a comma does, and a
// comma at the very end adds no empty item. A NUL ends the text.
QStringList FromCommaText(const QString &Text);

} // namespace hx
