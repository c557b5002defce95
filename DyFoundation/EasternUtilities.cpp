/*
 * Finds the Easter full moon as a day counted from the start of March, then the Sunday after it,
 * and leaves it to dateWithYear to carry days past 31 into April.
 */
#include "DyFoundation/EasternUtilities.h"

namespace EasternUtilities {

namespace {

int floorDiv(int a, int b)
{
    // C++ division cuts toward zero, so one is taken off when the signs differ and a remainder is
    // left: floorDiv(-1, 7) is -1 and floorMod(-1, 7) is 6.
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

int floorMod(int a, int b)
{
    return a - floorDiv(a, b) * b;
}

} // namespace

CalendarDate easternSunday(const CalendarDate& date)
{
    return easternSundayForYear(date.yearOfCommonEra());
}

CalendarDate easternSundayForYear(int year)
{
    int m = 15; // secular moon shift
    int s = 0;  // secular sun shift
    if (year > 1582) {
        const int k = floorDiv(year, 100);
        m = 15 + floorDiv(3 * k + 3, 4) - floorDiv(8 * k + 13, 25);
        s = 2 - floorDiv(3 * k + 3, 4);
    }
    const int a = floorMod(year, 19);
    const int d = floorMod(19 * a + m, 30);
    // This is 1 when d is 29, or when d is 28 and a is at least 11, and otherwise 0.
    const int r = d / 29 + (d / 28 - d / 29) * (a / 11);
    const int og = 21 + d - r; // Easter full moon, as a day of March
    const int sz = 7 - floorMod(year + floorDiv(year, 4) + s, 7);
    const int oe = 7 - floorMod(og - sz, 7);
    // oe runs from 1 to 7, so the result falls after the full moon even if that is a Sunday. For
    // 2025, og is 44 and oe is 7: March 51, which is April 20.
    return CalendarDate::dateWithYear(year, 3, og + oe, 0, 0, 0);
}

} // namespace EasternUtilities
