/*
 * Decides from the user's defaults whether an update check is due, reading them without changing
 * them. The tests run in order and the first that applies answers, so the later ones rely on what
 * the earlier ones ruled out. An unknown mode gives false.
 */
#include "daybrook/interchange/DyUpdateSchedule.h"

#include "DyFoundation/DayUtilities.h"
#include "DyFoundation/MonthUtilities.h"
#include "DyFoundation/WeekUtilities.h"
#include "platform/core/Bundle.h"
#include "platform/core/CalendarDate.h"
#include "platform/core/Log.h"
#include "platform/core/UserDefaults.h"

namespace DyUpdateSchedule {

bool needCheckForUpdate(const platform::UserDefaults& defaults)
{
    QString build = platform::Bundle::objectForInfoDictionaryKey(QStringLiteral("DyBuildVersion")).toString();
    platform::log(QStringLiteral("version: %1 (%2)")
                      .arg(platform::Bundle::objectForInfoDictionaryKey(QStringLiteral("CFBundleVersion")).toString(),
                           build.isEmpty() ? QStringLiteral("1") : build));
    const QString mode = defaults.stringForKey(QStringLiteral("CheckForUpdateMode"));
    if (mode == u"never")
        return false;
    if (mode == u"automatic" && defaults.integerForKey(QStringLiteral("CheckedVersion")) == 0) {
        platform::log(QStringLiteral("needs initial automatic check for update"));
        return true;
    }
    const QString stored = defaults.stringForKey(QStringLiteral("LastCheckedForUpdate"));
    // Without a stored date there is nothing to measure from, so even "automatic" with a nonzero
    // "CheckedVersion" gets false here.
    if (stored.isNull())
        return false;
    const std::optional<platform::CalendarDate> last =
        platform::CalendarDate::dateWithString(stored, QString::fromLatin1(kLastCheckedFormat));
    // A stored text that does not parse counts as due for "automatic"; the other modes get false
    // just below.
    if (mode == u"automatic" && (!last || !DayUtilities::isToday(*last)))
        return true;
    if (!last)
        return false;
    if (mode == u"dailycheck")
        return !DayUtilities::isToday(*last);
    // "automatic" gets this far only when the last check was today.
    if (mode == u"weeklycheck" || mode == u"automatic")
        return !WeekUtilities::isThisWeek(*last);
    if (mode == u"monthlycheck")
        return !MonthUtilities::isThisMonth(*last);
    return false;
}

} // namespace DyUpdateSchedule
