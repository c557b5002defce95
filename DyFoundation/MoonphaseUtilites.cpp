/*
 * Turns a date into a Julian date, then into days since the epoch, and derives the moon's phase
 * from the angle between the longitudes of Moon and Sun. The Sun comes first because moon_position
 * needs its longitude. Angles pass between the functions in degrees; radians are used only inside
 * the trigonometric steps.
 */
#include "DyFoundation/MoonphaseUtilites.h"

#include <cmath>

namespace {

constexpr double DegreesToRadians = 0.017453292519943295;

// x - 360 trunc(x / 360)
double reduced(double degrees)
{
    // The sign survives: -370 gives -10, not 350, which is why callers that need a positive angle
    // add 360 themselves.
    return degrees - 360.0 * std::trunc(degrees / 360.0);
}

double sinDegrees(double degrees)
{
    return std::sin(degrees * DegreesToRadians);
}

} // namespace

extern "C" double sun_position(double days)
{
    const double n = reduced(0.9856473320990837 * days); // 360 / 365.2422 degrees a day
    double meanAnomaly = n - 3.762863;
    if (meanAnomaly < 0)
        meanAnomaly += 360.0;
    meanAnomaly *= DegreesToRadians;

    // Kepler's equation E - e sin E = M by Newton steps. The step count is
    // bounded so that a value that never settles (not a number) cannot hang.
    constexpr double eccentricity = 0.016718;
    double e = meanAnomaly;
    for (int step = 0; step < 100; ++step) {
        const double residual = e - eccentricity * std::sin(e) - meanAnomaly;
        if (std::fabs(residual) < 1e-12)
            break;
        e -= residual / (1.0 - eccentricity * std::cos(e));
    }
    return reduced(114.59155902616465 * std::atan(1.01686011182 * std::tan(e / 2.0)) + 282.596403);
}

extern "C" double moon_position(double days, double sunLongitude)
{
    // Not reduced to one turn; it only feeds sines, where whole turns make no difference.
    double ms = 0.985647332099 * days - 3.762863;
    if (ms < 0)
        ms += 360.0;
    double l = reduced(13.176396 * days + 64.975464);
    if (l < 0)
        l += 360.0;
    const double mm = reduced(l - 0.1114041 * days - 349.383063);
    // The order of the terms matters: ev uses the uncorrected longitude, ec and a4 need the
    // anomaly corrected by ev, and the last term needs the corrected longitude.
    const double ev = 1.2739 * sinDegrees(2.0 * (l - sunLongitude) - mm);
    const double ae = 0.1858 * sinDegrees(ms);
    const double a3 = 0.37 * sinDegrees(ms);
    const double mmCorrected = mm + ev - ae - a3;
    const double ec = 6.2886 * sinDegrees(mmCorrected);
    const double a4 = 0.214 * sinDegrees(2.0 * mmCorrected);
    const double lCorrected = l + ev + ec - ae + a4;
    // The sum is not reduced and may fall slightly outside 0 to 360, which the cosine in moonPhase
    // does not notice.
    return lCorrected + 0.6583 * sinDegrees(2.0 * (lCorrected - sunLongitude));
}

namespace MoonphaseUtilites {

double julianDate(const CalendarDate& date)
{
    const int year = date.yearOfCommonEra();
    const int month = date.monthOfYear();
    const int day = date.dayOfMonth();
    // Negative years move up by one, so -1 becomes 0 and the count runs on without a gap at the
    // change of era.
    int y = year < 0 ? year + 1 : year;
    int m = month;
    // January and February count as months 13 and 14 of the year before, which puts the leap day
    // at the end of the counted year.
    if (m < 3) {
        y -= 1;
        m += 13;
    } else {
        m += 1;
    }
    double j = std::trunc(std::floor(365.25 * y) + std::floor(30.6001 * m) + day + 1720995);
    // From 1582 October 15 on, the Gregorian correction.
    if (31 * (month + 12 * year) + day > 588828) {
        const int a = y / 100;
        j = j - a + 2 + a / 4;
    }
    // Julian days begin at noon, hence the half day: 2000 January 1 gives j = 2451545, so midnight
    // is 2451544.5 and noon 2451545.0.
    return j - 0.5 + date.hourOfDay() / 24.0 + date.minuteOfHour() / 1440.0 + date.secondOfMinute() / 86400.0;
}

double moonPhase(const CalendarDate& date)
{
    const CalendarDate now = CalendarDate::now();
    // Only a date within one second of now is read in UTC; julianDate takes any other date's
    // fields as they stand in its own zone.
    const bool isNow = std::fabs(date.timeIntervalSinceDate(now)) < 1.0;
    const CalendarDate moment = isNow ? date.withTimeZone(QTimeZone::utc(), QStringLiteral("UTC")) : date;
    const double days = julianDate(moment) - 2444238.5;
    const double sun = sun_position(days);
    const double moon = moon_position(days, sun);
    // An angle of 0 degrees gives 0, 90 gives 0.5 and 180 gives 1; 270 gives 0.5 again, so waxing
    // and waning are not told apart.
    return (1.0 - std::cos((moon - sun) * DegreesToRadians)) / 2.0;
}

} // namespace MoonphaseUtilites
