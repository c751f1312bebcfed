#pragma once

#include <QDomElement>
#include <QMap>
#include <QString>
#include <QStringList>

// What a saved form file says, for comparing forms in meaning.
namespace PackageTest {

// The <property> elements of the widget Name, by property name: their value
// elements.
QMap<QString, QDomElement> SavedProperties(const QString &Ui, const QString &Name);

// The strings of a <stringlist>.
QStringList StringListOf(const QDomElement &List);

// Element by element: the form's class, each widget's class and properties,
// the connections (without the label places Designer computes anew), slots,
// custom widget classes and tab stops.
QMap<QString, QString> FormMeaning(const QString &Ui);

} // namespace PackageTest
