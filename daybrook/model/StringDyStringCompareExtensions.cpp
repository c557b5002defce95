/*
 * Compares the exact text, case included, so "True" and "yes " are false.
 */
#include "daybrook/model/StringDyStringCompareExtensions.h"

namespace StringDyStringCompareExtensions {

bool isTrue(const QString& text)
{
    return text == QLatin1String("true") || text == QLatin1String("yes") || text == QLatin1String("1");
}

} // namespace StringDyStringCompareExtensions
