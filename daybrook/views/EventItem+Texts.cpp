// The texts an item shows: the summary with location and notes, the date
// and time, and the line of attendee and attachment links; opening all
// links at once; the height the whole text needs.

#include "daybrook/views/EventItem.h"

#include "DyFoundation/TimeUtilities.h"
#include "DyXMLInterface/DyAttributedStringExtensions.h"
#include "DyXMLInterface/DyXMLUserDefaultAttributes.h"
#include "daybrook/model/Event+EventItemExtensions.h"
#include "daybrook/views/AttachmentCell.h"
#include "daybrook/views/AttachmentDrawingExtensions.h"
#include "daybrookLogic/Event.h"
#include "daybrookLogic/EventWithStatus.h"
#include "daybrookLogic/StringDyXMLStringExtensions.h"
#include "platform/core/URLText.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/FontMetrics.h"
#include "platform/ui/QtFont.h"
#include "platform/ui/StringDrawing.h"
#include "platform/ui/URLOpener.h"

#include <cmath>

using platform::AttributedString;
using platform::MutableAttributedString;
using platform::Rect;
using platform::Size;
using platform::TextAttributes;

namespace {

// The room an attachment line takes below the text.
constexpr double kAttachmentLineHeight = 20;
// Longer texts are shortened for tool tips.
constexpr qsizetype kShortLength = 100;

} // namespace

// ---- The summary

bool EventItem::hasAllAttachments() const
{
    return m_event && (!m_event->attendees().empty() || !m_event->attachments().empty());
}

bool EventItem::isCompletedOrCancelled() const
{
    // The cast of a null pointer gives null, so an item without an event answers false, just like
    // one whose event carries no status.
    const auto* withStatus = dynamic_cast<const EventWithStatus*>(m_event.get());
    return withStatus && (withStatus->status() == QLatin1String("completed") || withStatus->status() == QLatin1String("cancelled"));
}

platform::AttributedString EventItem::makeBarDescription() const
{
    MutableAttributedString text = m_event && m_event->summary() ? *m_event->summary() : AttributedString();
    const platform::UserDefaults& defaults = platform::UserDefaults::standard();
    // Struck before anything is appended, so the line runs through the summary alone and not
    // through the location or notes.
    if (defaults.boolForKey(QStringLiteral("StrikeThroughStyle")) && isCompletedOrCancelled()) {
        TextAttributes struck;
        struck.strikethroughStyle = platform::UnderlineStyleSingle;
        text.addAttributes(struck, {0, text.length()});
    }
    if (m_event && (displayLocation() || displayNotes())) {
        const TextAttributes plain = defaultFontAttributes();
        if (displayLocation() && !m_event->location().isEmpty())
            text.append(QStringLiteral("\n") + m_event->location(), plain);
        if (displayNotes()) {
            const std::optional<AttributedString> note = noteString();
            if (note && !note->string().isEmpty()) {
                text.append(QStringLiteral("\n"), plain);
                text.append(*note);
            }
        }
    }
    // Scaling comes last so that it reaches the location and notes as well. A current size of 0,
    // or one equal to the default, leaves the text at the sizes it has.
    const qlonglong current = defaults.integerForKey(QStringLiteral("CurrentFontSize"));
    if (current != 0 && current != defaults.integerForKey(QStringLiteral("DefaultFontSize")))
        return DyAttributedStringExtensions::stringSizedTo(text, float(current));
    return text;
}

// The location and notes switches, the strike-through setting and the font size are read only
// while the cache is empty. A change of them shows here only after clearCache or a
// setDescriptionString with nothing.
platform::AttributedString EventItem::barDescriptionString()
{
    if (!m_descriptionString)
        m_descriptionString = makeBarDescription();
    return *m_descriptionString;
}

std::optional<platform::AttributedString> EventItem::noteString() const
{
    return m_event ? m_event->note() : std::nullopt;
}

void EventItem::setSummaryString(const AttributedString& summary)
{
    if (!m_event || summary.isEmpty() || (m_event->summary() && *m_event->summary() == summary))
        return;
    m_event->setSummary(summary);
    setNeedsLayout(true);
}

QString EventItem::shortString(const QString& text)
{
    if (text.size() <= kShortLength)
        return text;
    const QString head = text.left(49);
    const QString tail = text.right(50);
    const qsizetype lastBlank = head.lastIndexOf(u' ');
    const qsizetype firstBlank = tail.indexOf(u' ');
    // With blanks in both parts the words at the cut go: the head ends before its last blank, and
    // the tail starts with its first one. Otherwise the parts stay whole, 49 + 5 + 50 = 104
    // characters. One arg call takes both, so a marker such as "%2" inside the text is not filled
    // in.
    if (lastBlank >= 0 && firstBlank >= 0)
        return QStringLiteral("%1\n...\n%2").arg(head.left(lastBlank), tail.mid(firstBlank));
    return QStringLiteral("%1 ... %2").arg(head, tail);
}

// ---- Date and time

QString EventItem::timeDescriptionString()
{
    using namespace EventItemExtensions;
    if (!m_event || (!displayTime() && !displayDate()))
        return QString();
    const double width = timeRect().width();
    const bool hasStart = startTime().isValid();
    QString date;
    if (displayDate())
        date = hasStart ? eventDateDescription(*m_event, ShortDescription, startTime(), endTime()) : eventDateDescription(*m_event);
    const auto timeText = [&] {
        return hasStart ? eventDurationDescription(*m_event, LongDescription, startTime(), endTime())
                        : eventDurationDescription(*m_event);
    };
    // The comma only between a date and a time.
    const QString separator = date.isEmpty() ? QString() : QStringLiteral(", ");
    const QString time = displayTime() ? timeText() : QString();
    const QString full = time.isEmpty() ? date : date + separator + time;
    // Three tries: the full text when it fits; for a banner event the date alone, or the time when
    // no date is shown, however wide; for other events the date with the short start time. With
    // date D and time T the full text is "D, T".
    if (platform::StringDrawing::sizeWithAttributes(full, defaultTimeAttributes()).width <= width)
        return full;
    if (m_event->isBannerEvent())
        return displayDate() && !date.isNull() ? date : timeText();
    return date + separator + TimeUtilities::shortTimeString(startTime());
}

// ---- The line of links

std::optional<platform::AttributedString> EventItem::attachmentStringForRect(const Rect& rect)
{
    // The rectangle has no part in the line, since buildAttributedString leaves it unused, so one
    // cached line serves every caller. The answer for an event without links is not kept: links it
    // gains later show at the next call.
    if (m_attachmentString)
        return m_attachmentString;
    if (!hasAllAttachments())
        return std::nullopt;
    MutableAttributedString line;
    buildAttributedString(line, AttachmentDrawingExtensions::allAttachments(*m_event), 0, rect);
    m_attachmentString = line;
    return m_attachmentString;
}

void EventItem::buildAttributedString(MutableAttributedString& text, const std::vector<std::shared_ptr<platform::Object>>& elements,
                                      unsigned, const Rect&)
{
    TextAttributes attributes;
    attributes.font = DyXMLUserDefaultAttributes::displayUserFont();
    attributes.paragraphStyle = platform::ParagraphStyle::defaultStyle();
    attributes.baselineOffset = 2.0;
    const double line = std::trunc(platform::FontMetrics::shared().lineHeight(platform::QtFont::toQFont(*attributes.font)));
    for (const auto& element : elements) {
        const std::optional<AttributedString> label = AttachmentDrawingExtensions::attributedLabelString(*element);
        // For an item that no shared_ptr owns, weak_from_this gives an empty pointer where
        // shared_from_this would throw; the cell is then made with that empty pointer.
        auto cell = std::make_shared<AttachmentCell>(element, weak_from_this().lock());
        cell->setTextSize(Size(line, line));
        auto attachment = std::make_shared<platform::TextAttachment>();
        attachment->setAttachmentCell(cell);
        cell->setAttachment(attachment);
        text.append(AttributedString::withAttachment(attachment));
        if (label && !label->isEmpty())
            text.append(label->string(), attributes);
        text.append(QStringLiteral(" "), attributes);
    }
}

void EventItem::openAllAttachments()
{
    if (!m_event)
        return;
    // Null means that no mail address has been met yet. The first link is kept whole and so forms
    // the start of the mail link; later ones add their bare address. Links A, B and C give A, then
    // ",%20" and the address of B, then the same for C.
    QString recipients;
    for (const auto& element : AttachmentDrawingExtensions::allAttachments(*m_event)) {
        const QString link = AttachmentDrawingExtensions::urlString(*element);
        if (StringDyXMLStringExtensions::isValidEmailAddress(link)) {
            if (recipients.isNull())
                recipients = link;
            else
                recipients += QStringLiteral(",%20") + StringDyXMLStringExtensions::emailAddress(link);
        } else if (const QUrl url = platform::URLText::urlWithString(link); url.isValid()) {
            platform::URLOpener::openURL(url);
        }
    }
    if (recipients.isNull())
        return;
    // The subject is the summary's first phrase, escaped as a query value so
    // that no character of it can end or extend the query.
    const QString summary = m_event->summary() ? m_event->summary()->string() : QString();
    // "Lunch, then golf" stops at 5 and gives "Lunch". "Lunch" runs to its end and "?Lunch" stops
    // at 0, so these two stay whole. An empty summary gives an empty subject.
    qsizetype end = 0;
    while (end < summary.size() && !QStringView(u":.,?!").contains(summary[end]))
        ++end;
    // The whole text when it starts with a mark or has none.
    const QString subject = end == 0 || end == summary.size() ? summary : summary.left(end);
    // One arg call fills both places in a single pass, so the "%20" in the recipients and the
    // escapes in the subject are not read as place markers.
    const QUrl mail = platform::URLText::urlWithString(
        QStringLiteral("%1?subject=%2").arg(recipients, platform::URLText::percentEscapedQueryValue(subject)));
    if (mail.isValid())
        platform::URLOpener::openURL(mail);
}

// ---- The size of the whole text

platform::Size EventItem::maxSize() const
{
    const Rect content = contentRect();
    const double attachments = displayAttachments() && hasAllAttachments() ? kAttachmentLineHeight : 0;
    // Laid out in a content high enough for any text.
    const Rect probe(content.origin, Size(content.width(), 900));
    const Rect time = layoutTimeRect(probe, CalendarDate(), nullptr);
    const Rect summary = layoutSummaryRect(m_descriptionString.value_or(makeBarDescription()), probe, time);
    // maxY counts from the view's origin, so the frame's top is taken off, which leaves the insets
    // above the content in the height. A frame at y 100 whose summary ends at 140 and time column
    // at 120 needs 140 - 100 = 40, or 60 with the attachment line.
    const double height = attachments + std::max(time.maxY(), summary.maxY()) - m_frame.y();
    return Size(content.width(), std::max(height, minSize().height));
}

// ---- Attachment line's rectangle

platform::Rect EventItem::layoutAttachmentRect(const Rect& summary, const Rect& time, const Rect& content) const
{
    if ((summary.width() == 0 && time.width() == 0) || !hasAllAttachments())
        return Rect();
    const double gap = displayDate() ? 4 : 2;
    Rect r = content;
    // Cuts at the top down to bottom, and at the right by amount.
    const auto cutTop = [](const Rect& rect, double bottom) {
        // The clamp keeps the cut within the rectangle. For y 10 and height 50, a bottom of 30
        // gives y 30 and height 30, a bottom of 100 gives y 60 and height 0, and a bottom of 5
        // changes nothing.
        const double d = std::clamp(bottom - rect.y(), 0.0, std::max(0.0, rect.height()));
        return Rect(rect.x(), rect.y() + d, rect.width(), rect.height() - d);
    };
    // With a date shown and less than 32 left under the summary, the line moves up to just below
    // the time column and gives up width at the right. For a content from 0 to 100, a summary
    // ending at 80 and a time column ending at 30, it starts at 34 instead of 84.
    if (displayDate() && summary.maxY() > time.maxY() && content.maxY() - summary.maxY() < 32) {
        r = cutTop(content, time.maxY() + gap);
        r.size.width -= std::clamp(summary.width() + r.x() + gap, 0.0, std::max(0.0, r.width()));
    } else {
        r = cutTop(content, std::max(summary.maxY(), time.maxY()) + gap);
    }
    if (displayDate()) {
        const double d = std::clamp(summary.x() - content.x(), 0.0, std::max(0.0, r.width()));
        r = Rect(r.x() + d, r.y(), r.width() - d, r.height());
    }
    r.origin.x += 2;
    r.size.width -= 2;
    return r;
}

// The arguments count only while the layout is stale; otherwise the last result is answered,
// whatever is passed. Results for different content or time rectangles share the one cache. The
// stale flag is not cleared here, so while it is set each call works the rectangle out again.
platform::Rect EventItem::attachmentRectForSummaryRect(const Rect& summary, const Rect& time, const Rect& content)
{
    if (needsLayout())
        m_attachmentRect = layoutAttachmentRect(summary, time, content);
    return m_attachmentRect;
}

platform::Rect EventItem::attachmentRect()
{
    return attachmentRectForSummaryRect(summaryRect());
}

platform::Rect EventItem::attachmentRectForSummary(const AttributedString& summary)
{
    return attachmentRectForSummaryRect(summaryRectForString(summary));
}

platform::Rect EventItem::attachmentRectForSummaryRect(const Rect& summary)
{
    return attachmentRectForSummaryRect(summary, timeRect(), contentRect());
}

platform::Rect EventItem::attachmentRectForSummaryRectTimeRect(const Rect& summary, const Rect& time)
{
    return attachmentRectForSummaryRect(summary, time, contentRect());
}

platform::Rect EventItem::attachmentRectForSummaryRectContentRect(const Rect& summary, const Rect& content)
{
    return attachmentRectForSummaryRect(summary, timeRect(), content);
}
