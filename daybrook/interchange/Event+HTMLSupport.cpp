/*
 * Builds the HTML fragment of one item by appending to a single string in page order: container,
 * date block, the inner box of the "list" style, then summary, location and note. The options come
 * from the context through flag and contextColor, so a missing key falls back to a fixed default.
 * Plain texts are escaped on the spot, while summary and note pass through htmlString, which takes
 * out links of foreign schemes before the markup is made.
 */
#include "daybrook/interchange/Event+HTMLSupport.h"

#include "daybrook/interchange/DySearchSupport.h"
#include "daybrook/model/DyXMLColorExtensions.h"
#include "daybrook/model/Event+EventItemExtensions.h"
#include "daybrook/model/EventDateExtensions.h"
#include "DyXMLInterface/DyXMLAttributedStringRepresentation.h"
#include "daybrookLogic/Event.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/RGBColor.h"

#include <optional>

namespace EventHTMLSupport {

namespace {

using platform::CalendarDate;

// The share of white mixed into an item's colour behind its text.
constexpr float kHighlightLevel = 1.0f / 3.0f;

// The default counts only when the key is absent; a key that is present and false stays false even
// where missing is true.
bool flag(const QVariantMap& context, const char* key, bool missing)
{
    const QVariant value = context.value(QString::fromLatin1(key));
    return value.isValid() ? value.toBool() : missing;
}

// A colour needs both the "display-colors" switch, off by default, and a value that converts;
// "Color" alone changes nothing.
std::optional<platform::RGBColor> contextColor(const QVariantMap& context)
{
    const QVariant color = context.value(QStringLiteral("Color"));
    if (!flag(context, "display-colors", false) || !color.canConvert<platform::RGBColor>())
        return std::nullopt;
    return color.value<platform::RGBColor>();
}

QString highlightText(const platform::RGBColor& color)
{
    const auto lightened = [](quint8 component) {
        // Each component is scaled to 0..1 and moved a third of the way to white: 0 becomes 0.333,
        // 128 about 0.668, and 255 stays 1.
        const double value = component / 255.0;
        return value + (1.0 - value) * kHighlightLevel;
    };
    return DyXMLColorExtensions::xmlAttributeStringWithComponents(lightened(color.red), lightened(color.green),
                                                                  lightened(color.blue));
}

bool isPageLink(const QUrl& link)
{
    // A link without a scheme matches none of these either, so a relative address also ends as
    // text.
    const QString scheme = link.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto")
           || scheme == QLatin1String("file");
}

} // namespace

QString htmlString(const platform::AttributedString& text)
{
    // A link of another kind (a script, a program's own scheme) stays text.
    platform::MutableAttributedString kept(text);
    // The loop reads the runs of the untouched text and changes only the copy; attributes change
    // but no characters do, so the ranges fit both.
    for (const platform::AttributedString::Run& run : text.runs())
        if (!run.attributes.link.isEmpty() && !isPageLink(run.attributes.link)) {
            // Only the link is cleared; the run's other attributes are handed back with it.
            platform::TextAttributes attributes = run.attributes;
            attributes.link = QUrl();
            kept.setAttributes(attributes, run.range);
        }
    return DyXMLAttributedStringRepresentation::xmlStringRepresentation(kept);
}

QString summarizedHTMLString(const platform::AttributedString& note, const QVariantMap& context)
{
    const QVariant share = context.value(QStringLiteral("SummarizeValue"));
    const float value = share.toFloat();
    const auto search = DySearchSupport::sharedSearchManager();
    // A missing or non-numeric share reads as 0 and fails the range test, so the whole note is
    // used. The manager is tested for null before it is asked anything.
    if (share.isValid() && value > 0.0f && value < 1.0f && search && search->hasSearchKit()) {
        const QString summary = search->summarizeString(note.string(), value);
        // An empty answer, or one as long as the note, counts as no summary. A real summary is
        // plain text, so the note's links and styles are lost with it.
        if (!summary.isEmpty() && summary.size() != note.length())
            return htmlString(platform::AttributedString(summary));
    }
    return htmlString(note);
}

QString HTMLRepresentationWithDictionary(const Event& event, const QVariantMap& context)
{
    using namespace EventItemExtensions;
    QString style = context.value(QStringLiteral("Style")).toString();
    // The style becomes part of the class names, hence its escaping wherever it is written.
    if (style.isEmpty())
        style = QStringLiteral("item");
    const std::optional<platform::RGBColor> color = contextColor(context);
    const bool divider = flag(context, "display-divider", false);
    const bool dateOn = flag(context, "display-date", false);
    const bool list = style == QLatin1String("list");
    const CalendarDate day = platform::fromVariant<CalendarDate>(context.value(QStringLiteral("Date")));
    const auto line = [](const QString& text) { return QStringLiteral("\t\t  %1\n").arg(text); };
    const QString close = QStringLiteral("\t\t</div>\n");
    QString html;

    // In the "list" style the colour belongs to the inner box opened further down, so the
    // container takes it only for other styles. A divider needs the date switched on here: list
    // with divider gives a solid line above the container with the date, a dashed one above the
    // inner box without it.
    if (color && !list)
        html += QStringLiteral("<div style=\"background-color: %1\" class=\"event-item-container\">\n").arg(highlightText(*color));
    else if (divider && dateOn)
        html += QStringLiteral("<div style=\"border-top: 1px solid #ccc\" class=\"event-list-container\">\n");
    else
        html += QStringLiteral("<div class=\"event-%1-container\">\n").arg(style.toHtmlEscaped());

    html += QStringLiteral("\t\t<div class=\"event-%1-date\">\n").arg(style.toHtmlEscaped());
    // An item without dates shows its kind instead. A one-day item shows no time, and its date
    // only on request.
    if (!event.startTime().isValid() && !event.endTime().isValid()) {
        html += line(eventTypeDescription(event).toHtmlEscaped());
    } else if (EventDateExtensions::durationType(event) == EventDateExtensions::OneDay) {
        if (dateOn)
            html += line(eventDateDescription(event, 2, day).toHtmlEscaped());
    } else {
        if (dateOn)
            html += QStringLiteral("\t\t  %1<br />\n").arg(eventDateDescription(event, 2, day).toHtmlEscaped());
        // The time is on by default and the date off, so an empty context shows a timed item by
        // its time alone. Both values go into one arg call, so a "%1" inside a text is not
        // replaced again.
        if (flag(context, "display-time", true))
            html += QStringLiteral("\t\t<div class=\"event-%1-time\">%2</div>\n")
                        .arg(style.toHtmlEscaped(), eventDurationDescription(event, 2, day).toHtmlEscaped());
    }
    html += close;

    // This second div is closed by the matching list test near the end; the two must stay paired.
    if (list) {
        if (color)
            html += QStringLiteral("<div style=\"background-color: %1\" class=\"event-list-item\">\n").arg(highlightText(*color));
        else if (divider && !dateOn)
            html += QStringLiteral("<div style=\"border-top: 1px dashed #ccc\" class=\"event-list-item\">\n");
        else
            html += QStringLiteral("<div class=\"event-list-item\">\n");
    }
    // An item without a summary still gets its name block, with an empty line in it.
    if (flag(context, "display-summary", true)) {
        html += QStringLiteral("\t\t<div class=\"event-%1-name\">\n").arg(style.toHtmlEscaped());
        html += line(event.summary() ? htmlString(*event.summary()) : QString());
        html += close;
    }
    if (flag(context, "display-location", false) && !event.location().isEmpty()) {
        html += QStringLiteral("\t\t<div class=\"event-%1-location\">\n").arg(style.toHtmlEscaped());
        html += line(event.location().toHtmlEscaped());
        html += close;
    }
    if (flag(context, "display-note", false) && event.note() && !event.note()->string().isEmpty()) {
        html += QStringLiteral("\t\t<div class=\"event-%1-note\">\n").arg(style.toHtmlEscaped());
        html += line(summarizedHTMLString(*event.note(), context));
        html += close;
    }
    if (list)
        html += QStringLiteral("</div>\n");
    html += QStringLiteral("</div>\n");
    return html;
}

// An empty context means the "item" style, no colour or divider, and only time and summary
// switched on.
QString HTMLRepresentation(const Event& event) { return HTMLRepresentationWithDictionary(event, QVariantMap()); }

} // namespace EventHTMLSupport
