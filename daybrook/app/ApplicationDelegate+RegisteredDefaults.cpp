/*
 * Builds the fallback values of the user settings and registers them with the standard user
 * defaults. Most are constants; the folders, the organizer, the first day of the week and the font
 * are worked out from the system and from what the defaults already hold. registerDefaults asks
 * registrationDictionary for the map, which builds it on first use and keeps it for the rest of
 * the run. The settings are therefore read before this registration adds its own entries.
 */
#include "daybrook/app/ApplicationDelegate.h"

#include "Datefold/DyColorModel.h"
#include "daybrook/interchange/OrganizerPlaceholder.h"
#include "daybrook/views/DyPriorityColors.h"
#include "DyXMLInterface/DyXMLUserDefaultAttributes.h"
#include "platform/core/PathText.h"
#include "platform/core/UserDefaults.h"

#include <QStandardPaths>

namespace {

// An empty stored organizer counts as none, so the placeholder address takes its place too.
QString organizer(const platform::UserDefaults& defaults)
{
    if (const QString stored = defaults.stringForKey(QStringLiteral("Organizer")); !stored.isEmpty())
        return stored;
    return OrganizerPlaceholder::address(defaults);
}

// Sunday first for English speakers (any English locale), else Monday.
qlonglong weekStartsOnDay(const platform::UserDefaults& defaults)
{
    // Presence is tested on the object, not on the number, because 0 is a real choice here:
    // Sunday.
    if (defaults.objectForKey(QStringLiteral("WeekStartsOnDay")).isValid())
        return defaults.integerForKey(QStringLiteral("WeekStartsOnDay"));
    // Only the first, preferred language counts: "en-GB" gives 0, while a list of "de" and then
    // "en" gives 1. An empty list leaves an empty string, which matches nothing and gives Monday.
    const QVariantList languages = defaults.arrayForKey(QStringLiteral("PlatformLanguages"));
    const QString first = languages.isEmpty() ? QString() : languages.first().toString();
    const bool english = first == u"English" || first == u"en" || first.startsWith(u"en-") || first.startsWith(u"en_");
    return english ? 0 : 1;
}

} // namespace

// Takes the defaults and the font as arguments and registers nothing itself, so the result depends
// only on these and on the system's standard folders.
QVariantMap ApplicationDelegate::buildRegistrationDictionary(const platform::UserDefaults& defaults,
                                                             const platform::Font& defaultUserFont)
{
    // With a data folder of ~/.local/share this gives ~/.local/share/daybrook. createFolders later
    // makes PrintTemplates below DocumentPath, which is the TemplatePath given here as long as
    // both settings keep these values.
    const QString library = platform::PathText::stringByAppendingPathComponent(
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation), QStringLiteral("daybrook"));
    // One address serves two settings: an organizer the user has stored also becomes the default
    // recipient of e-mail alarms.
    const QString owner = organizer(defaults);
    const bool yes = true;
    const bool no = false;
    // The map holds QVariants, which keep the C++ type they are made from; qlonglong stores these
    // as 64-bit integers, not as int.
    const qlonglong fifteen = 15;
    const qlonglong minutes = 1;
    return {
        {QStringLiteral("LibraryPath"), library},
        {QStringLiteral("DocumentPath"), library},
        {QStringLiteral("TemplatePath"), library + QStringLiteral("/PrintTemplates")},
        {QStringLiteral("CalendarPath"), library + QStringLiteral("/Calendars")},
        {QStringLiteral("DownloadPath"), QStandardPaths::writableLocation(QStandardPaths::DesktopLocation)},
        {QStringLiteral("WeekStartsOnDay"), weekStartsOnDay(defaults)},
        {QStringLiteral("FocusStart"), qlonglong(8)},
        {QStringLiteral("FocusEnd"), qlonglong(20)},
        {QStringLiteral("AlarmDisplay"), yes},
        {QStringLiteral("AlarmDisplayValue"), fifteen},
        {QStringLiteral("AlarmDisplayType"), minutes},
        {QStringLiteral("AlarmSound"), no},
        {QStringLiteral("AlarmSoundValue"), fifteen},
        {QStringLiteral("AlarmSoundType"), minutes},
        {QStringLiteral("AlarmUrl"), no},
        {QStringLiteral("AlarmUrlValue"), fifteen},
        {QStringLiteral("AlarmUrlType"), minutes},
        {QStringLiteral("AlarmEmail"), no},
        {QStringLiteral("AlarmEmailValue"), fifteen},
        {QStringLiteral("AlarmEmailType"), minutes},
        {QStringLiteral("AlarmEmailAction"), owner},
        {QStringLiteral("Organizer"), owner},
        {QStringLiteral("DefaultEventStart"), 60.0f},
        {QStringLiteral("DefaultEventDuration"), 60.0f},
        {QStringLiteral("ShowClock"), no},
        {QStringLiteral("AnimateClock"), yes},
        {QStringLiteral("AnimateHours"), yes},
        {QStringLiteral("AnimateViews"), yes},
        {QStringLiteral("AnimateMoves"), yes},
        {QStringLiteral("DefaultFontName"), defaultUserFont.familyName()},
        {QStringLiteral("DefaultFontSize"), qlonglong(defaultUserFont.pointSize())},
        {QStringLiteral("UseMetalicWindows"), no},
        {QStringLiteral("UseTextNavigator"), no},
        {QStringLiteral("UseThreadFetching"), no},
        {QStringLiteral("DrawEffects"), yes},
        {QStringLiteral("DrawColoredEventItemList"), yes},
        {QStringLiteral("DrawEventItemsRounded"), yes},
        {QStringLiteral("DayItemHeight"), qlonglong(18)},
        {QStringLiteral("StrikeThroughStyle"), yes},
        {QStringLiteral("display-location"), yes},
        {QStringLiteral("display-note"), yes},
        {QStringLiteral("ShowLabelToolTips"), no},
        {QStringLiteral("ShowItemToolTips"), no},
        {QStringLiteral("EnterKeyNewline"), no},
        {QStringLiteral("ShowCalendarNavigator"), no},
        {QStringLiteral("ShowDrawer"), yes},
        {QStringLiteral("ShowStatusBar"), yes},
        {QStringLiteral("CheckForUpdateMode"), QStringLiteral("automatic")},
        {QStringLiteral("AutosaveShared"), yes},
        {QStringLiteral("PrintDialogName"), QStringLiteral("SimplePrintDialog")},
        {DyPriorityColors::kDefaultsKey, DyPriorityColors::registeredPriorityColors()},
        {DyColorModel::identifier(), DyColorModel::registeredDayColors()},
    };
}

QVariantMap ApplicationDelegate::registrationDictionary()
{
    // Initialized once, at the first call: a later change of language, organizer or font does not
    // alter the map before the next start.
    static const QVariantMap dictionary =
        buildRegistrationDictionary(platform::UserDefaults::standard(), DyXMLUserDefaultAttributes::defaultUserFont());
    return dictionary;
}

// initialize calls this before anything else, so that code run later in the launch, such as
// createFolders with its paths, finds a value for settings the user never set.
void ApplicationDelegate::registerDefaults() { platform::UserDefaults::standard().registerDefaults(registrationDictionary()); }
