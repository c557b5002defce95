/*
 * Draws a day cell's header: the day number ends at dayPosition(), the day name and the month
 * start there, and the week stands at the right edge. textsForView does the measuring, choosing
 * shorter wordings or a second line as the width runs out, and drawRect then paints the result.
 * The string methods return a null QString for a text that is not wanted on this day, and the
 * layout tests for exactly that. The HTML version works from the same date and state but does no
 * measuring.
 */
#include "daybrook/views/SimpleDayLabel.h"

#include "Datefold/DyColorModel.h"
#include "DyFoundation/DayUtilities.h"
#include "DyFoundation/WeekUtilities.h"
#include "daybrook/views/SimpleClientView.h"
#include "platform/core/StringsTable.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/QtFont.h"
#include "platform/ui/StringDrawing.h"

using platform::Color;
using platform::Point;
using platform::TextAttributes;
namespace StringDrawing = platform::StringDrawing;

namespace {

TextAttributes attributes(const platform::Font& font, const Color& color)
{
    TextAttributes result;
    result.font = font;
    result.foregroundColor = color.toRGBColor();
    return result;
}

// A text that is not wanted is a null string and takes no room, so the sums in textsForView need
// no special case for it.
double widthOf(const QString& text, const TextAttributes& attributes)
{
    return text.isNull() ? 0 : StringDrawing::sizeWithAttributes(text, attributes).width;
}

} // namespace

platform::Size SimpleDayLabel::contentSizeForFrameSize(const Size& size, CalendarOrientation orientation)
{
    if (orientation == VerticalOrientation)
        return Size(size.width, 26);
    return Size(60, size.height);
}

QString SimpleDayLabel::expandImageName(bool collapses) const
{
    return collapses ? QStringLiteral("CollapseSmall") : QStringLiteral("ExpandSmall");
}

// A width of 94 is small, 95 to just under 150 is medium, and 150 or more is large. The small size
// reduces the number's font in a focused label and shortens the day name in the HTML.
LabelSize SimpleDayLabel::labelSize() const
{
    if (frame().width() < 95)
        return SmallSize;
    return frame().width() < 150 ? MediumSize : LargeSize;
}

QString SimpleDayLabel::dayNumberString() const
{
    return format("%e");
}

TextAttributes SimpleDayLabel::dayNumberAttributes() const
{
    // A label out of focus uses 16 points at any width; in focus it is 20 for the small size and
    // 24 for the others.
    const double size = !isInFocus() ? 16 : (labelSize() == SmallSize ? 20 : 24);
    const platform::CalendarDate day = date();
    Color color = Color::lightGrayColor();
    // The order decides: a Sunday keeps its own colour even when it is today, and today is black
    // even out of focus. The remaining days are dark grey in focus and light grey out of it.
    if (day.isValid() && day.dayOfWeek() == 0)
        color = DyColorModel::sundayLabelColor();
    else if (day.isValid() && DayUtilities::isToday(day))
        color = Color::blackColor();
    else if (isInFocus())
        color = Color::darkGrayColor();
    return attributes(platform::QtFont::systemFontOfSize(float(size)), color);
}

TextAttributes SimpleDayLabel::labelAttributes()
{
    return attributes(platform::QtFont::systemFontOfSize(10), Color::blackColor());
}

TextAttributes SimpleDayLabel::greyAttributes()
{
    return attributes(platform::QtFont::systemFontOfSize(10), Color::darkGrayColor());
}

TextAttributes SimpleDayLabel::dayNameAttributes()
{
    return attributes(platform::QtFont::boldSystemFontOfSize(10), Color::blackColor());
}

QString SimpleDayLabel::dayNumberStringInRect(Rect* rect, TextAttributes* attributes) const
{
    const QString text = dayNumberString();
    const TextAttributes numberAttributes = dayNumberAttributes();
    const Size size = StringDrawing::sizeWithAttributes(text, numberAttributes);
    // The number is aligned by its right edge. With dayPosition() at 30 and a number 14 wide, x is
    // 16 and y 0 in focus; out of focus both shift by 2, giving x 14 and y 2. Either output
    // pointer may be null.
    const double x = dayPosition() - size.width - (isInFocus() ? 0 : 2);
    if (rect)
        *rect = Rect(x, isInFocus() ? 0 : 2, size.width, size.height);
    if (attributes)
        *attributes = numberAttributes;
    return text;
}

platform::Rect SimpleDayLabel::dayNumberRect() const
{
    Rect rect;
    dayNumberStringInRect(&rect, nullptr);
    return rect;
}

QString SimpleDayLabel::dayNameString() const
{
    return displayDetails() || (isSelected() && isInFocus()) ? format("%A") : QString();
}

// Gives the week on Mondays alone; day 0 is Sunday, as the colour choice in dayNumberAttributes
// shows.
QString SimpleDayLabel::weekString() const
{
    const platform::CalendarDate day = date();
    return day.isValid() && day.dayOfWeek() == 1 ? Label::weekString() : QString();
}

// The month appears on the first of a month and on the selected cell while it is in focus.
QString SimpleDayLabel::monthString() const
{
    const platform::CalendarDate day = date();
    if (!day.isValid() || !(day.dayOfMonth() == 1 || (isSelected() && isInFocus())))
        return QString();
    return format("%B %Y");
}

// The three texts are placed in turn, and each step relies on widths found before it: the name
// decides how long the week may be, the name's width can push the week down, and the week's width
// can push the month down.
SimpleDayLabel::Texts SimpleDayLabel::textsForView(const platform::View* view) const
{
    Texts texts;
    const double maxX = frame().maxX();
    const double position = dayPosition();
    const platform::CalendarDate day = date();
    const bool first = day.isValid() && day.dayOfMonth() == 1;
    QString week = weekString();
    const TextAttributes grey = greyAttributes();
    const TextAttributes name = dayNameAttributes();

    const QString fullName = dayNameString();
    double nameWidth = 0;
    if (!fullName.isNull()) {
        // The week gives way before the name does. With the position at 30, a name 60 wide, a week
        // text 45 wide and a right edge at 120, the sum with the gaps is 139, so the week shrinks
        // to its number and a full stop.
        if (!week.isNull() && position + widthOf(fullName, name) + widthOf(week, grey) + 4 > maxX)
            week = platform::StringsTable::localizedString(QStringLiteral("%d."))
                       .replace(QStringLiteral("%d"), QString::number(WeekUtilities::weekOfYear(day)));
        const double weekWidth = widthOf(week, grey);
        const auto fits = [&](const QString& text) {
            const double w = widthOf(text, name);
            return position + w + 2 <= maxX && (week.isNull() || position + w + weekWidth + 4 <= maxX);
        };
        const QString abbreviated = format("%a");
        // Ordered from longest to shortest, for example Wednesday, Wed, We, W. The length tests
        // keep a short abbreviation from being listed twice.
        QStringList candidates{fullName, abbreviated};
        if (abbreviated.size() > 2)
            candidates << abbreviated.left(2);
        if (abbreviated.size() > 1)
            candidates << abbreviated.left(1);
        // When no candidate fits beside the week, the shortest one stays chosen. The test further
        // down then checks it against the right edge alone, so it may still be shown.
        QString chosen = candidates.back();
        for (const QString& candidate : candidates)
            if (fits(candidate)) {
                chosen = candidate;
                break;
            }
        nameWidth = widthOf(chosen, name);
        if (position + nameWidth + 2 <= maxX) {
            texts.dayName = chosen;
            texts.dayNamePoint = Point(position, 2);
        }
    }

    const auto* cell = dynamic_cast<const SimpleClientView*>(view);
    // Stays 0 when the view is not a day cell, so the month then gives up no room for an expand
    // image.
    const double expandWidth = cell ? cell->expandImageRect().width() : 0;

    double weekWidth = 0;
    if (!week.isNull()) {
        const Size weekSize = StringDrawing::sizeWithAttributes(week, grey);
        weekWidth = weekSize.width;
        const double x = frame().width() - weekWidth - 2;
        double y = 2;
        // A week that would run into the day name moves to the second line. Not on the first of a
        // month: with details shown, that line belongs to the month.
        if (displayDetails() && !first && x < position + nameWidth + 2)
            y = weekSize.height + 1;
        const Rect number = dayNumberRect();
        // If the week would come within 2 of the day number, it is left out.
        if (x > number.maxX() + 2) {
            texts.week = week;
            texts.weekPoint = Point(x, y);
        }
    }

    if (!monthString().isNull()) {
        texts.monthInBlack = first && isInFocus();
        const TextAttributes& monthAttributes = texts.monthInBlack ? labelAttributes() : grey;
        // Tries the wordings from longest to shortest and takes the first that ends before the
        // expand image. If none fits, the month stays null and is not drawn.
        for (const char* monthFormat : {"%B %Y", "%B %y", "%b %Y", "%b %y"}) {
            const QString text = format(monthFormat);
            const Size size = StringDrawing::sizeWithAttributes(text, monthAttributes);
            if (position + size.width > maxX - expandWidth - 2)
                continue;
            double y = 2;
            // The second line is used when the first one holds the day name, or when month and
            // week would not fit side by side: 30 + 50 + 40 + 2 is 122, too much for a right edge
            // at 120.
            if (displayDetails() || (isSelected() && isInFocus()) || position + size.width + weekWidth + 2 > maxX)
                y = size.height + 1;
            texts.month = text;
            texts.monthPoint = Point(position, y);
            break;
        }
    }
    return texts;
}

void SimpleDayLabel::drawRect(const Rect& rect, const Attributes& attributes, platform::View* view)
{
    Label::drawRect(rect, attributes, view);
    platform::GraphicsContext& context = platform::GraphicsContext::current();
    // The label's colour is blended over what the base class has painted, so this must come before
    // the texts. The focus effect comes last and lies over them.
    context.setFillColor(labelColor());
    context.fillRect(rect, platform::CompositingOperation::SourceOver);

    Rect numberRect;
    TextAttributes numberAttributes;
    const QString number = dayNumberStringInRect(&numberRect, &numberAttributes);
    StringDrawing::drawAtPoint(number, numberRect.origin, numberAttributes);

    const Texts texts = textsForView(view);
    if (!texts.dayName.isNull())
        StringDrawing::drawAtPoint(texts.dayName, texts.dayNamePoint, dayNameAttributes());
    if (!texts.week.isNull())
        StringDrawing::drawAtPoint(texts.week, texts.weekPoint, greyAttributes());
    if (!texts.month.isNull())
        StringDrawing::drawAtPoint(texts.month, texts.monthPoint, texts.monthInBlack ? labelAttributes() : greyAttributes());
    drawExpandImageInView(view);
    if (isInFocus())
        drawEffectInRect(rect, view);
}

// An invalid date gives a null string and no block at all. The week line calls the base class's
// weekString by name, because this class's own version is null on days other than Monday, while
// the user's week may begin on another day.
QString SimpleDayLabel::HTMLRepresentationWithDictionary(const std::optional<QVariantMap>&) const
{
    const platform::CalendarDate day = date();
    if (!day.isValid())
        return QString();
    const QString numberClass = isInFocus() ? QStringLiteral("month-day-number") : QStringLiteral("month-day-numberf");
    QString html = QStringLiteral("\t<div class=\"month-label\">\n");
    if (displayDetails())
        html += QStringLiteral("\t\t<div class=\"%1\">%2</div><div class=\"month-day-name\">%3</div>\n")
                    .arg(numberClass, format("%e").toHtmlEscaped(),
                         format(labelSize() == SmallSize ? "%a" : "%A").toHtmlEscaped());
    else
        html += QStringLiteral("\t\t<div class=\"%1\">%2</div>\n").arg(numberClass, format("%e").toHtmlEscaped());
    // The week line stands on the first day of the user's week; it shows
    // the week whatever day that is.
    if (WeekUtilities::localDayOfWeek(day) == 0)
        html += QStringLiteral("\t\t<div class=\"month-day-week\">%1</div>\n").arg(Label::weekString().toHtmlEscaped());
    html += QStringLiteral("\t</div>\n");
    return html;
}
