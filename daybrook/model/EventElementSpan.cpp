#include "daybrook/model/EventElementSpan.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <algorithm>

namespace {

constexpr qint64 kDayMs = qint64(24) * 3600 * 1000;
// A time without a zone of its own is read on the user's clock, at most
// fourteen hours off the universal one; two days hold it with room to spare.
constexpr qint64 kMarginMs = 2 * kDayMs;

bool isDigitAt(const QString& text, qsizetype at) { return text.at(at) >= u'0' && text.at(at) <= u'9'; }

int numberAt(const QString& text, qsizetype at, qsizetype length)
{
    int value = 0;
    for (qsizetype i = at; i < at + length; ++i) {
        if (!isDigitAt(text, i))
            return -1;
        value = value * 10 + (text.at(i).unicode() - u'0');
    }
    return value;
}

// The day of a date text in the two forms without a zone ("%Y-%m-%d" and
// "%Y-%m-%d %H:%M:%S"), as milliseconds since 1970 at its midnight in
// universal time; nothing for any other text, zoned ones included (their
// reading is the date parser's alone).
std::optional<qint64> dayOfText(const QString& text)
{
    if (text.size() != 10 && text.size() != 19)
        return std::nullopt;
    if (text.at(4) != u'-' || text.at(7) != u'-')
        return std::nullopt;
    const int year = numberAt(text, 0, 4);
    const int month = numberAt(text, 5, 2);
    const int day = numberAt(text, 8, 2);
    if (year < 1 || month < 0 || day < 0)
        return std::nullopt;
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    if (text.size() == 19) {
        if (text.at(10) != u' ' || text.at(13) != u':' || text.at(16) != u':')
            return std::nullopt;
        const int hour = numberAt(text, 11, 2);
        const int minute = numberAt(text, 14, 2);
        const int second = numberAt(text, 17, 2);
        if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
            return std::nullopt;
    }
    return (date.toJulianDay() - QDate(1970, 1, 1).toJulianDay()) * kDayMs;
}

bool hasChildElementNamed(const DyXMLNode& element, QStringView name)
{
    for (const DyXMLNodeRef& child : element.DyXMLNode::childNodes())
        if (child && child->isElementNode() && child->name() == name)
            return true;
    return false;
}

} // namespace

std::optional<EventElementSpan> EventElementSpan::of(const DyXMLNode& element)
{
    if (!element.isElementNode() || element.name() != u"Appointment")
        return std::nullopt;
    // Attributes that could move the item's times or status (a duration, a
    // status by number, a replaced occurrence) or that this reading does not
    // know leave the reading to the item.
    static const QStringList plain{QStringLiteral("startTime"), QStringLiteral("endTime"),
                                   QStringLiteral("created"),   QStringLiteral("uid"),
                                   QStringLiteral("sequence"),  QStringLiteral("priority"),
                                   QStringLiteral("color"),     QStringLiteral("status"),
                                   QStringLiteral("type"),      QStringLiteral("locked")};
    for (const auto& attribute : element.attributes())
        if (!plain.contains(attribute.first))
            return std::nullopt;
    if (element.attributeValueForName(QStringLiteral("uid")).isEmpty())
        return std::nullopt;
    // These are never moved along as overdue; a tentative one may be, and
    // says so. Other statuses are left to the item.
    const QString status = element.attributeValueForName(QStringLiteral("status"));
    const bool mayMove = status == u"tentative";
    if (!status.isEmpty() && status != u"confirmed" && status != u"cancelled" && !mayMove)
        return std::nullopt;
    const std::optional<qint64> start = dayOfText(element.attributeValueForName(QStringLiteral("startTime")));
    if (!start)
        return std::nullopt;
    std::optional<qint64> end = *start;
    if (element.attributeForName(QStringLiteral("endTime")))
        end = dayOfText(element.attributeValueForName(QStringLiteral("endTime")));
    if (!end || hasChildElementNamed(element, u"recurrence"))
        return std::nullopt;
    return EventElementSpan{*start - kMarginMs, std::max(*start, *end) + kDayMs + kMarginMs, mayMove};
}

bool EventElementSpan::mayHaveReminders(const DyXMLNode& element)
{
    for (const DyXMLNodeRef& child : element.DyXMLNode::childNodes())
        if (child && child->isElementNode() && child->name() == u"reminders")
            for (const DyXMLNodeRef& reminder : child->DyXMLNode::childNodes())
                if (reminder && reminder->isElementNode())
                    return true;
    return false;
}
