/*
 * Lays out and draws the header of a day, shortening or dropping texts that lack room. Positions
 * build on one another: the number's rectangle fixes where the weekday name and the month begin,
 * and the month's rectangle in turn limits the information text. textsForView makes these
 * decisions without drawing, and drawRect paints what it returns, so a font changed in one must
 * change in the other. The same date also yields an HTML form, and the frame yields the place of
 * the item strip below.
 */
#include "daybrook/views/DayLabel.h"

#include "Datefold/DyColorModel.h"
#include "DyFoundation/DayUtilities.h"
#include "DyFoundation/WeekUtilities.h"
#include "DyFoundation/YearUtilities.h"
#include "DyXMLInterface/DyXMLUserDefaultAttributes.h"
#include "daybrook/views/EventClientView.h"
#include "daybrook/views/SimpleClientView.h"
#include "platform/core/StringsTable.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/FontMetrics.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/QtFont.h"
#include "platform/ui/StringDrawing.h"

#include <cmath>

using platform::Color;
using platform::Point;
using platform::TextAttributes;
namespace StringDrawing = platform::StringDrawing;

namespace {

TextAttributes attributes(const platform::Font& font, const std::optional<Color>& color)
{
    TextAttributes result;
    result.font = font;
    // Without a colour the foreground stays unset; labelAttributes relies on this.
    if (color)
        result.foregroundColor = color->toRGBColor();
    return result;
}

double widthOf(const QString& text, const TextAttributes& attributes)
{
    return text.isEmpty() ? 0 : StringDrawing::sizeWithAttributes(text, attributes).width;
}

QString localized(const char* key)
{
    return platform::StringsTable::localizedString(QString::fromLatin1(key));
}

} // namespace

platform::Size DayLabel::contentSizeForFrameSize(const Size& size, CalendarOrientation orientation)
{
    if (orientation == VerticalOrientation)
        return Size(size.width, 40);
    return Size(130, size.height);
}

LabelSize DayLabel::labelSize() const
{
    // The limits belong to the larger size: a width of exactly 100 is medium, and exactly 160 is
    // large.
    if (frame().width() < 100)
        return SmallSize;
    return frame().width() < 160 ? MediumSize : LargeSize;
}

TextAttributes DayLabel::labelAttributes()
{
    return attributes(platform::QtFont::systemFontOfSize(10), std::nullopt);
}

TextAttributes DayLabel::greyAttributes()
{
    return attributes(platform::QtFont::systemFontOfSize(10), Color::darkGrayColor());
}

TextAttributes DayLabel::nameAttributes()
{
    return attributes(platform::QtFont::boldSystemFontOfSize(12), Color::blackColor());
}

platform::Rect DayLabel::dayNumberRectForString(QString* text, TextAttributes* numberAttributes) const
{
    const Rect inset = frame().insetBy(pad(), 4);
    // The number is moved up from the inset and sized from its height: in a frame 40 high at y 0,
    // a large header gives y 0 and font size 32, a smaller one y 2 and font size 26.
    const bool large = labelSize() == LargeSize;
    const double y = inset.y() - (large ? 4 : 2);
    const double size = large ? inset.height() : inset.height() - 6;
    const platform::CalendarDate day = date();
    Color color = Color::darkGrayColor();
    // Sunday is tested before the current label, so a Sunday that is also current keeps the Sunday
    // colour.
    if (day.isValid() && day.dayOfWeek() == 0)
        color = DyColorModel::sundayLabelColor();
    else if (isCurrentLabel())
        color = Color::blackColor();
    const TextAttributes number = attributes(platform::QtFont::systemFontOfSize(float(size)), color);
    const QString digits = format("%e");
    if (text)
        *text = digits;
    if (numberAttributes)
        *numberAttributes = number;
    // The measured width matters beyond the number itself, since the month and the weekday name
    // are placed from this right edge.
    return Rect(inset.x(), y, widthOf(digits, number), size);
}

platform::Rect DayLabel::monthNameRectForString(QString* text, const Rect& extraRect) const
{
    const double x = dayNumberRect().maxX() + pad();
    if (text)
        *text = QString();
    const platform::CalendarDate day = date();
    const bool first = day.isValid() && day.dayOfMonth() == 1;
    // This is the first day of the local week, which need not be the day for which dayOfWeek()
    // gives 0.
    const bool weekStart = day.isValid() && WeekUtilities::localDayOfWeek(day) == 0;
    if (labelSize() == SmallSize || !(displayDetails() || isSelected() || first || weekStart) || !isVertical()
        || !day.isValid())
        return Rect(x, 22, 0, 0);
    const TextAttributes font = first ? labelAttributes() : greyAttributes();
    Rect answer;
    // The forms run from longest to shortest, and the first that ends inside the pad and misses
    // extraRect wins. With x 40, a right edge of 100, a pad of 2 and widths of 80, 50 and 35, the
    // first would end at 120, past 98, and the second at 90, so the second is taken. When none
    // fits, text still holds the last form, so callers must test the width and not the text.
    for (const char* candidate : {"%B %Y", "%b %Y", "%b %y"}) {
        const QString month = format(candidate);
        const Size size = StringDrawing::sizeWithAttributes(month, font);
        const Rect place(x, 22, size.width, size.height);
        if (text)
            *text = month;
        answer = Rect(x, 22, 0, size.height);
        if (x + size.width <= frame().maxX() - pad() && (extraRect.width() == 0 || !place.intersects(extraRect)))
            return place;
    }
    return answer;
}

double DayLabel::itemRowHeight()
{
    const QFont font = platform::QtFont::toQFont(DyXMLUserDefaultAttributes::displayUserFont());
    const double line = platform::FontMetrics::shared().lineHeight(font) + 4;
    return std::max(line, double(platform::UserDefaults::standard().integerForKey(QStringLiteral("DayItemHeight"))));
}

platform::Rect DayLabel::eventItemsRect() const
{
    size_t rows = 0;
    if (EventClientView* cell = delegate()) {
        const auto items = cell->eventItems();
        // A missing list counts as no items. Three items and one being dragged, at a row height of
        // 18, give 4 * 18 + 12 = 84.
        rows = (items ? items->size() : 0) + (cell->draggingItem() ? 1 : 0);
    }
    return Rect(frame().x(), frame().maxY() + 1, frame().width(), itemRowHeight() * double(rows) + 12);
}

QString DayLabel::drawnWeekString() const
{
    const platform::CalendarDate day = date();
    return day.isValid() && (isSelected() || day.dayOfWeek() == 1) ? weekString() : QString();
}

QString DayLabel::infoString() const
{
    // Built-in label texts replace the place in the year; with several, only the first is shown,
    // followed by dots.
    if (userInfo() && !userInfo()->isEmpty()) {
        const QString first = userInfo()->front();
        return userInfo()->size() > 1 ? localized("%@, ...").replace(QStringLiteral("%@"), first) : first;
    }
    const platform::CalendarDate day = date();
    if (!day.isValid())
        return QString();
    const int dayOfYear = day.dayOfYear();
    // The length of the year is looked up, so the last day leaves 0 in a leap year too: 366 - 366.
    const int remaining = YearUtilities::daysInYear(day) - dayOfYear;
    if (dayOfYear == 1)
        return localized("First day of the year");
    if (remaining == 0)
        return localized("Last day of the year");
    QString text = localized("%d day - %d remaining");
    // Each replacement takes the first %d still left, so the order of these two lines matters: 1
    // February in a year of 365 days puts in 32, then 333.
    text.replace(text.indexOf(QStringLiteral("%d")), 2, QString::number(dayOfYear));
    text.replace(text.indexOf(QStringLiteral("%d")), 2, QString::number(remaining));
    return text;
}

DayLabel::Texts DayLabel::textsForView(const platform::View* view) const
{
    Texts texts;
    const platform::CalendarDate day = date();
    if (!day.isValid())
        return texts;
    const double maxX = frame().maxX();
    const double p = pad();
    const Rect number = dayNumberRect();
    const TextAttributes names = nameAttributes();
    const TextAttributes grey = greyAttributes();
    const auto* cell = dynamic_cast<const SimpleClientView*>(view);
    const Rect expand = cell ? cell->expandImageRect() : Rect();

    // The weekday name, shortened step by step while it does not fit.
    const double x = std::floor(number.maxX() + p);
    // The forms go from the full name through the abbreviation to its first two letters and its
    // first letter. The size checks keep a short abbreviation from being listed twice.
    const QString abbreviated = format("%a");
    QStringList steps{format("%A"), abbreviated};
    if (abbreviated.size() > 2)
        steps << abbreviated.left(2);
    if (abbreviated.size() > 1)
        steps << abbreviated.left(1);
    qsizetype step = 0;
    // It captures step by reference, so the loops below measure the new form each time they
    // advance it.
    const auto N = [&] { return widthOf(steps[step], names); };
    const QString week = drawnWeekString();
    QString shownWeek;
    if (!week.isEmpty()) {
        const double weekWidth = widthOf(week, grey);
        QString shortWeek = week;
        // The week text gives way before the weekday name does. With x 40, p 2, maxX 110, a name
        // of 70 and a week text of 45, the sum is 159, so the short week form is tried.
        if (N() + weekWidth + x + 2 * p > maxX)
            shortWeek = localized("%d.").replace(QStringLiteral("%d"), QString::number(WeekUtilities::weekOfYear(day)));
        const double shortWidth = widthOf(shortWeek, grey);
        // Continuing with a short week of 18, the full name needs 132 and is too wide, while an
        // abbreviation of 28 needs 90 and stops the loop. The last form is kept even if it does
        // not fit either.
        while (N() + shortWidth + x + 2 * p > maxX && step + 1 < steps.size())
            ++step;
        // A shortened name may have made room for the full week text again, so it is measured once
        // more, now with one pad instead of two. In the example 28 + 45 + 40 + 2 = 115 is over
        // 110, and the short form stays.
        shownWeek = N() + weekWidth + x + p <= maxX ? week : shortWeek;
    } else {
        while (x + N() + p > maxX && step + 1 < steps.size())
            ++step;
    }
    // The loops can end on a form that is still too wide; the name is then left null and not
    // drawn.
    if (x + N() + p <= maxX) {
        texts.dayName = steps[step];
        texts.dayNamePoint = Point(x, 4);
    }

    if (!shownWeek.isEmpty()) {
        const double w = widthOf(shownWeek, grey);
        // In a header that is not vertical the week has a fixed place on the second line and is
        // not tested for room.
        if (!isVertical()) {
            texts.week = shownWeek;
            texts.weekPoint = Point(50, 22);
        } else if (std::floor(p + N() + x) + w <= maxX) {
            // The week stands at the right end of the first line, and only when it clears the
            // name. The name's width counts here even if the name itself was dropped.
            texts.week = shownWeek;
            texts.weekPoint = Point(frame().width() - w - p, 7);
        }
    }

    bool monthComputed = false;
    Rect month;
    if (displayDetails() || isSelected() || day.dayOfMonth() == 1) {
        QString text;
        month = monthNameRectForString(&text, expand);
        monthComputed = true;
        if (month.width() != 0 && month.maxX() < maxX - p) {
            texts.month = text;
            texts.monthRect = month;
            texts.monthInBlack = day.dayOfMonth() == 1;
        }
    }

    if (labelSize() == LargeSize) {
        const QString info = infoString();
        const double w = widthOf(info, grey);
        // Once computed, the month's rectangle is the limit even if the month is not drawn: with
        // width 0 its right edge is the number's right edge plus the pad.
        const double left = monthComputed ? month.maxX() : number.maxX();
        if (!info.isEmpty() && left + w + 4 < maxX) {
            texts.info = info;
            texts.infoPoint = Point(frame().width() - w - 4, 22);
        }
    }
    return texts;
}

void DayLabel::drawRect(const Rect& rect, const Attributes& attributes, platform::View* view)
{
    // Shadows are on unless the attributes carry "shadow" as false; missing attributes or a
    // missing key leave them on.
    const bool shadows = !attributes || attributes->value(QStringLiteral("shadow"), true).toBool();
    Label::drawRect(rect, attributes, view);
    platform::GraphicsContext& context = platform::GraphicsContext::current();
    // The text shadow set below lasts until the matching restore, so it must be set after the save
    // and after the base class has drawn.
    context.saveGraphicsState();
    if (shadows) {
        // Selection goes before the gradient, so a selected gradient header gets the dark shadow
        // and not the light one.
        if (isSelected())
            setDrawDropShadowSize(Size(2, -2), 3, Color::blackColor().withAlphaComponent(0.35));
        else if (isGradient())
            setDrawDropShadowSize(Size(1, -1), 2, Color::whiteColor().withAlphaComponent(0.65));
    }
    QString number;
    TextAttributes numberAttributes;
    const Rect numberRect = dayNumberRectForString(&number, &numberAttributes);
    StringDrawing::drawAtPoint(number, numberRect.origin, numberAttributes);
    const Texts texts = textsForView(view);
    if (!texts.dayName.isNull())
        StringDrawing::drawAtPoint(texts.dayName, texts.dayNamePoint, nameAttributes());
    if (!texts.week.isNull())
        StringDrawing::drawAtPoint(texts.week, texts.weekPoint, greyAttributes());
    if (!texts.month.isNull())
        StringDrawing::drawInRect(texts.month, texts.monthRect, texts.monthInBlack ? labelAttributes() : greyAttributes());
    if (!texts.info.isNull())
        StringDrawing::drawAtPoint(texts.info, texts.infoPoint, greyAttributes());
    drawExpandImageInView(view);
    // The glass casts no text shadow.
    context.restoreGraphicsState();
    drawEffectInRect(rect, view);
}

QString DayLabel::HTMLRepresentationWithDictionary(const std::optional<QVariantMap>&) const
{
    const platform::CalendarDate day = date();
    if (!day.isValid())
        return QString();
    QString html = QStringLiteral("\t<div class=\"day-label\">\n");
    // Each text is escaped before it is put in, and arg() with several texts fills the places in
    // one pass, so a % inside a text is not taken for another place.
    if (displayDetails() && labelSize() == LargeSize)
        html += QStringLiteral("\t\t<div class=\"day-number\">%1&nbsp;%2</div><div class=\"day-name\">%3</div>\n")
                    .arg(format("%e").toHtmlEscaped(), format("%B %Y").toHtmlEscaped(), format("%A").toHtmlEscaped());
    else
        html += QStringLiteral("\t\t<div class=\"day-number\">%1</div><div class=\"day-name\">%2</div>\n")
                    .arg(format("%e").toHtmlEscaped(), format(labelSize() == SmallSize ? "%a" : "%A").toHtmlEscaped());
    // The rule for the week differs from the drawn header: here it is the detailed header or the
    // first day of the local week, and selection plays no part.
    if (displayDetails() || WeekUtilities::localDayOfWeek(day) == 0)
        html += QStringLiteral("\t\t<div class=\"day-week\">%1</div>\n").arg(weekString().toHtmlEscaped());
    html += QStringLiteral("\t</div>\n");
    return html;
}
