/*
 * Reads the scale's settings and turns them, with the layout's margins, into the measures that
 * drawing and time conversion use. The class operations read the settings anew at each call; a
 * scale keeps its own snapshot of shown hours, margins and legend size, taken in setOrientation,
 * which the constructor and setCalendarLayout go through. The hour unit is not part of that
 * snapshot: it stays 0 until updateUnitsForFrameSize gets a frame size, and has to be updated
 * after a change of size, margins or hours. Row labels allow for days on which the clocks change.
 */
#include "daybrook/views/Timebar.h"

#include "DyFoundation/DayUtilities.h"
#include "DyFoundation/UserDefaultTimeUtilities.h"
#include "DyXMLInterface/DyXMLUserDefaultAttributes.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/FontMetrics.h"
#include "platform/ui/QtFont.h"
#include "platform/ui/StringDrawing.h"

#include <cmath>
#include <mutex>

using platform::Size;

namespace {

int setting(const QString& key)
{
    // The class operations can run before any scale exists, so the defaults are registered here
    // too; without them an unset "EndHour" would read 0 and leave no hours to show.
    Timebar::registerDefaults();
    return int(platform::UserDefaults::standard().integerForKey(key));
}

struct Margins {
    int top = 0, bottom = 0, left = 0, right = 0;
};

Margins marginsOf(const CalendarLayout* layout)
{
    if (!layout)
        return {};
    return {layout->topMargin(), layout->bottomMargin(), layout->leftMargin(), layout->rightMargin()};
}

bool horizontal(const CalendarLayout* layout)
{
    return layout && layout->isHorizontal();
}

// Points per hour along a length holding the hours after the margins; no
// hours shown gives 0 rather than a division by zero.
int hourUnitFor(double length, int marginSum, int hours)
{
    if (hours <= 0)
        return 0;
    // Whole points only: 499 points with margins of 20 and 24 hours give 479 / 24, so 19, and 23
    // points stay unused. A length shorter than its margins gives a negative unit, which drawRect
    // treats like 0.
    return int(std::trunc(std::floor((float(length) - float(marginSum)) / float(hours))));
}

} // namespace

Timebar::Timebar(std::shared_ptr<CalendarLayout> layout)
{
    registerDefaults();
    setCalendarLayout(std::move(layout));
}

// ---- Class operations

void Timebar::registerDefaults()
{
    static std::once_flag once;
    std::call_once(once, [] {
        static const QVariantMap values{{TickThicknessKey, 10}, {StartHourKey, 0}, {EndHourKey, 24},
                                        {FocusStartKey, 8},     {FocusEndKey, 19}};
        platform::UserDefaults::standard().registerDefaults(values);
    });
}

int Timebar::defaultStartHour()
{
    return setting(StartHourKey);
}

int Timebar::defaultEndHour()
{
    return setting(EndHourKey);
}

int Timebar::defaultFocusStart()
{
    return setting(FocusStartKey);
}

int Timebar::defaultFocusEnd()
{
    return setting(FocusEndKey);
}

int Timebar::defaultTickThickness()
{
    return setting(TickThicknessKey);
}

platform::TextAttributes Timebar::defaultLegendAttributes()
{
    platform::TextAttributes attributes;
    attributes.font = platform::QtFont::systemFontOfSize(10);
    attributes.foregroundColor = platform::RGBColor{0, 0, 0, 255};
    return attributes;
}

int Timebar::hourUnitForFrameSize(const Size& size, const CalendarLayout* layout)
{
    const Margins m = marginsOf(layout);
    const int hours = defaultEndHour() - defaultStartHour();
    if (horizontal(layout))
        return hourUnitFor(size.width, m.left + m.right, hours);
    return hourUnitFor(size.height, m.top + m.bottom, hours);
}

Size Timebar::contentSizeForFrameSize(const Size& size, const CalendarLayout* layout)
{
    const int visible = defaultFocusEnd() - defaultFocusStart();
    const int shown = defaultEndHour() - defaultStartHour();
    // A focus band that is empty or reversed leaves nothing to fit; the
    // frame is then the content, as when the focus holds every hour.
    if (visible >= shown || visible < 0)
        return size;
    const float n = float(visible + 1);
    const Margins m = marginsOf(layout);
    if (horizontal(layout))
        return {std::floor(float(size.width) / n) * shown + m.left + m.right, size.height};
    // With focus 8 to 19 out of 24 hours, 12 hours fill the frame: a height of 600 gives 50 an
    // hour and a content of 1200 plus the margins, from which hourUnitForFrameSize gets 50 again.
    return {std::floor(size.width), std::floor(float(size.height) / n) * shown + m.top + m.bottom};
}

Size Timebar::minSizeForLayout(const CalendarLayout* layout)
{
    const Margins m = marginsOf(layout);
    const double across = m.left + m.right + 18;
    const double along = m.top + m.bottom + 8 * (defaultEndHour() - defaultStartHour());
    const platform::TextAttributes legend = defaultLegendAttributes();
    if (horizontal(layout))
        return {across, platform::StringDrawing::sizeWithAttributes(QStringLiteral("1"), legend).height + 2};
    // The same measure as the legend offset that setOrientation gives a vertical scale; the two
    // have to change together.
    const double legendWidth =
        std::floor(platform::StringDrawing::sizeWithAttributes(QStringLiteral("23"), legend).width + 4);
    // The sample time ends with a blank, the room after the text; laid-out
    // text leaves trailing blanks out, so it is measured as a plain run.
    const double timeWidth = std::floor(platform::FontMetrics::shared().widthOfString(
                                            QStringLiteral("23:56 "),
                                            platform::QtFont::toQFont(DyXMLUserDefaultAttributes::displayUserFont())) +
                                        2);
    return {across + legendWidth + timeWidth, along};
}

// ---- Layout and orientation

void Timebar::setCalendarLayout(std::shared_ptr<CalendarLayout> layout)
{
    m_layout = std::move(layout);
    setOrientation(m_layout ? m_layout->orientation() : VerticalOrientation);
}

void Timebar::setOrientation(CalendarOrientation orientation)
{
    // The order matters: the legend offset, worked out last, needs the orientation and the legend
    // attributes stored before it. Settings changed later reach these members only through another
    // call.
    m_orientation = orientation;
    m_legendAttributes = defaultLegendAttributes();
    const Margins m = marginsOf(m_layout.get());
    m_topMargin = m.top;
    m_bottomMargin = m.bottom;
    m_leftMargin = m.left;
    m_rightMargin = m.right;
    m_startHour = defaultStartHour();
    m_endHour = defaultEndHour();
    m_tickThickness = defaultTickThickness();
    // Drops a step chosen earlier through setGranulationType.
    setGranulationType(2);
    if (isHorizontal())
        m_legendOffset = int(platform::StringDrawing::sizeWithAttributes(QStringLiteral("1"), m_legendAttributes).height + 2);
    else
        m_legendOffset = int(platform::StringDrawing::sizeWithAttributes(QStringLiteral("23"), m_legendAttributes).width + 4);
}

// ---- Sizes

int Timebar::hourUnitForFrameSize(const Size& size) const
{
    const int hours = m_endHour - m_startHour;
    if (isHorizontal())
        return hourUnitFor(size.width, m_leftMargin + m_rightMargin, hours);
    return hourUnitFor(size.height, m_topMargin + m_bottomMargin, hours);
}

int Timebar::updateUnitsForFrameSize(const Size& size)
{
    const int unit = hourUnitForFrameSize(size);
    if (unit != m_hourUnit)
        m_hourUnit = unit;
    return m_hourUnit;
}

platform::Rect Timebar::visibleRect() const
{
    return platform::Rect(m_leftMargin, m_topMargin, 0, double(m_endHour - m_startHour) * m_hourUnit);
}

int Timebar::granulationValue() const
{
    switch (m_granulationType) {
    case 0:
        return 1;
    case 1:
        return 5;
    case 3:
        return 60;
    default:
        return 15;
    }
}

float Timebar::granulationUnit() const
{
    // The hour step is the unit itself, free of the rounding a division by 60 can bring. At 40
    // points an hour quarters give 10 points and five minutes about 3.33, so a step need not be
    // whole.
    if (m_granulationType == 3)
        return float(m_hourUnit);
    return float(m_hourUnit) / 60.0f * float(granulationValue());
}

QString Timebar::labelForRow(int row, const platform::CalendarDate& today) const
{
    const int hour = row + m_startHour;
    const platform::CalendarDate midnight = DayUtilities::firstOfDay(today);
    const int dayLength = int(DayUtilities::lastOfDay(today).timeIntervalSinceDate(midnight));
    // The rows are wall-clock hours; the moment of an hour after a clock
    // change is off by the hour gained or lost.
    int correction = 86399 - dayLength;
    // This hour has no single moment to format: it is missing when the clocks go forward and comes
    // twice when they go back. The fixed text bypasses the user's hour format on both days.
    if (correction != 0 && hour == 2)
        return QStringLiteral("02");
    if (hour <= 2)
        correction = 0;
    // When the clocks go forward the day is an hour short and the correction is 3600: hour 3 asks
    // for 7200 seconds after midnight, when the clock reads 03:00. When they go back it is -3600,
    // and hour 3 asks for 14400.
    return midnight.dateByAddingTimeInterval(hour * 3600.0 - correction)
        .descriptionWithCalendarFormat(UserDefaultTimeUtilities::shortHourFormatString());
}
