// Dates and times converted to and from date-time numbers and their fixed text form.

#include "core/DateTime.h"

#include "hx/ConvertError.h"

#include <cmath>
#include <QRegularExpression>

namespace hx {

namespace {

constexpr qint64 MsPerDay = 86400000;
// 1 January of the year 1 and the day after 31 December 9999.
constexpr double MinNumber = -693593.0;
constexpr double MaxNumber = 2958466.0;

QDate Epoch()
{
    return QDate(1899, 12, 30);
}

// The whole days and the milliseconds into the day of a date-time number.
void Split(double Number, qint64 &Days, qint64 &Ms)
{
    // NaN and the infinities land here too; the upper limit itself is already out of range.
    if (!std::isfinite(Number) || Number < MinNumber || Number >= MaxNumber) {
        // Outside the years 1 to 9999: the epoch, rather than an overflow.
        Days = 0;
        Ms = 0;
        return;
    }
    // Truncation goes toward zero, so the size of the fraction is the time of day on either side
    // of the epoch: -1.25 gives day -1 and 0.25 * 86400000 = 21600000 ms, which is 06:00.
    const double whole = std::trunc(Number);
    Days = qint64(whole);
    Ms = qint64(std::llround(std::fabs(Number - whole) * MsPerDay));
    if (Ms >= MsPerDay) {
        // Rounding reached the next midnight.
        Ms = 0;
        Days += Number < 0 ? -1 : 1;
    }
}

// Puts days and milliseconds together the way Split takes them apart. Before the epoch the
// fraction is subtracted: day -1 with 21600000 ms gives -1.25, while adding would give -0.75,
// which reads as 18:00 on day 0.
double Join(qint64 Days, qint64 Ms)
{
    const double fraction = double(Ms) / MsPerDay;
    return Days >= 0 ? double(Days) + fraction : double(Days) - fraction;
}

} // namespace

double DateToNumber(QDate Date)
{
    return Date.isValid() ? double(Epoch().daysTo(Date)) : 0.0;
}

double TimeToNumber(QTime Time)
{
    return Time.isValid() ? double(Time.msecsSinceStartOfDay()) / MsPerDay : 0.0;
}

double DateTimeToNumber(const QDateTime &Value)
{
    if (!Value.isValid())
        return 0.0;
    // A value in another time zone is turned into local clock time first, since the number carries
    // no zone.
    const QDateTime local = Value.toLocalTime();
    return Join(Epoch().daysTo(local.date()), local.time().msecsSinceStartOfDay());
}

QDate NumberToDate(double Number)
{
    qint64 days = 0, ms = 0;
    Split(Number, days, ms);
    return Epoch().addDays(days);
}

QTime NumberToTime(double Number)
{
    qint64 days = 0, ms = 0;
    Split(Number, days, ms);
    return QTime::fromMSecsSinceStartOfDay(int(ms));
}

QDateTime NumberToDateTime(double Number)
{
    return QDateTime(NumberToDate(Number), NumberToTime(Number), Qt::LocalTime);
}

QString DateTimeToText(double Number)
{
    const QDate date = NumberToDate(Number);
    const QTime time = NumberToTime(Number);
    QString text = date.toString(u"yyyy-MM-dd");
    // Tested after rounding to milliseconds, so a fraction under half a millisecond prints as a
    // date alone.
    if (time.msecsSinceStartOfDay() != 0)
        text += QLatin1Char(' ') + time.toString(time.msec() ? u"hh:mm:ss.zzz" : u"hh:mm:ss");
    return text;
}

double TextToDateTime(const QString &Text)
{
    static const QRegularExpression pattern(QStringLiteral(
        R"(^\s*(?:(\d{4})-(\d{1,2})-(\d{1,2}))?\s*(?:(\d{1,2}):(\d{2})(?::(\d{2})(?:\.(\d{1,3}))?)?)?\s*$)"));
    const QRegularExpressionMatch m = pattern.match(Text);
    const bool hasDate = m.hasMatch() && m.capturedLength(1) > 0;
    const bool hasTime = m.hasMatch() && m.capturedLength(4) > 0;
    // Both parts are optional in the pattern, so an empty or blank text matches it and is refused
    // only here.
    if (!hasDate && !hasTime)
        throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(Text));
    qint64 days = 0;
    if (hasDate) {
        const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        // The pattern just counts digits; a text such as 2023-02-30 passes it and fails here.
        if (!date.isValid())
            throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(Text));
        days = Epoch().daysTo(date);
    }
    qint64 ms = 0;
    if (hasTime) {
        // The digits are a decimal fraction, so zeros are added on the right: .5 becomes 500 ms
        // and .05 becomes 50 ms. When left out, they read as 0.
        QString msText = m.captured(7);
        while (!msText.isEmpty() && msText.size() < 3)
            msText += QLatin1Char('0');
        const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(),
                         msText.toInt());
        if (!time.isValid())
            throw EConvertError(QStringLiteral("'%1' is not a valid time").arg(Text));
        ms = time.msecsSinceStartOfDay();
    }
    return Join(days, ms);
}

} // namespace hx
