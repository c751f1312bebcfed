// Dates and times as date-time numbers (days since 30 December 1899) and as fixed text.

#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

namespace hx {

// Date-time numbers: days since 30 December 1899, the fraction the time of day,
// local time. For negative numbers the fraction still counts forward from
// midnight: -1.25 is 29 December 1899, 06:00.

double DateToNumber(QDate Date);
double TimeToNumber(QTime Time);
double DateTimeToNumber(const QDateTime &Value);

QDate NumberToDate(double Number);
QTime NumberToTime(double Number);
QDateTime NumberToDateTime(double Number);

// One fixed, locale-independent text form, "yyyy-MM-dd hh:mm:ss.zzz"; the time
// is left out at midnight. Reading accepts that form, a date alone, a time
// alone ("hh:mm", optional seconds and milliseconds) and a date with such a
// time; anything else raises EConvertError.
QString DateTimeToText(double Number);
double TextToDateTime(const QString &Text);

} // namespace hx
