/*
 * Looks up the named day colours and supplies the built-in ones. A getter asks colorForKey() and
 * uses its default when that returns nothing, which happens for data that does not decode; a
 * missing entry already comes back as red. registeredDayColors() archives the same defaults, so
 * both routes share one source.
 */
#include "Datefold/DyColorModel.h"

#include "platform/ui/ColorArchiving.h"
#include "Datefold/DyCalendarColorExtensions.h"

using platform::Color;

Color DyColorModel::currentDayColor()
{
    return colorForKey(CurrentDayKey).value_or(defaultCurrentDayColor());
}

Color DyColorModel::sundayBackgroundColor()
{
    return colorForKey(SundayBackgroundKey).value_or(defaultSundayBackgroundColor());
}

Color DyColorModel::sundayLabelColor()
{
    return colorForKey(SundayLabelKey).value_or(defaultSundayLabelColor());
}

Color DyColorModel::timebarColor()
{
    return colorForKey(TimebarColorKey).value_or(defaultTimebarColor());
}

Color DyColorModel::defaultCurrentDayColor()
{
    return DyCalendarColorExtensions::currentDayColor();
}

Color DyColorModel::defaultSundayBackgroundColor()
{
    return Color::brownColor().highlightWithLevel(0.97);
}

Color DyColorModel::defaultSundayLabelColor()
{
    return Color::brownColor().shadowWithLevel(0.3);
}

Color DyColorModel::defaultTimebarColor()
{
    return Color::redColor();
}

// The timebar needs no entry: without one colorForKey() returns red, the same as
// defaultTimebarColor().
QVariantMap DyColorModel::registeredDayColors()
{
    return {
        {CurrentDayKey, platform::ColorArchiving::archivedDataWithColor(defaultCurrentDayColor())},
        {SundayBackgroundKey, platform::ColorArchiving::archivedDataWithColor(defaultSundayBackgroundColor())},
        {SundayLabelKey, platform::ColorArchiving::archivedDataWithColor(defaultSundayLabelColor())},
    };
}
