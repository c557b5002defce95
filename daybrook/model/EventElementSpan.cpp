#include "daybrook/model/EventElementSpan.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <limits>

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

// The one child element with the name; nothing when there is none, and
// `twice` set when there are more.
const DyXMLNode* childElementNamed(const DyXMLNode& element, QStringView name, bool& twice)
{
    const DyXMLNode* found = nullptr;
    twice = false;
    for (const DyXMLNodeRef& child : element.DyXMLNode::childNodes())
        if (child && child->isElementNode() && child->name() == name) {
            twice = found != nullptr;
            if (twice)
                return found;
            found = child.get();
        }
    return found;
}

// What a plain appointment's own text gives, and its repetition rule's
// element when it has one; nothing for any other element.
struct PlainAppointment {
    qint64 startDay = 0;
    qint64 endDay = 0;
    bool mayMove = false;
    const DyXMLNode* recurrence = nullptr;
};

std::optional<PlainAppointment> plainAppointment(const DyXMLNode& element)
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
    bool twice = false;
    const DyXMLNode* recurrence = childElementNamed(element, u"recurrence", twice);
    if (!end || twice)
        return std::nullopt;
    return PlainAppointment{*start, std::max(*start, *end), mayMove, recurrence};
}

// A whole number of digits alone, below a million; nothing otherwise.
std::optional<int> smallNumberOf(const QString& text)
{
    if (text.isEmpty() || text.size() > 6)
        return std::nullopt;
    const int value = numberAt(text, 0, text.size());
    return value < 0 ? std::nullopt : std::optional<int>(value);
}

constexpr qint64 kOpenEnd = std::numeric_limits<qint64>::max();

// The latest day (milliseconds since 1970 at its midnight) on which an
// occurrence of the rule may start; kOpenEnd when the text does not bound
// it; nothing for a rule this reading does not know.
std::optional<qint64> lastStartDayOf(const DyXMLNode& rule, qint64 startDay)
{
    static const QStringList known{QStringLiteral("frequence"), QStringLiteral("interval"), QStringLiteral("count"),
                                   QStringLiteral("until"),     QStringLiteral("byDay"),    QStringLiteral("byRange"),
                                   QStringLiteral("weekStart")};
    for (const auto& attribute : rule.attributes())
        if (!known.contains(attribute.first))
            return std::nullopt;
    // The until bounds the starts, read on any clock: its day is the last.
    if (rule.attributeForName(QStringLiteral("until")))
        return dayOfText(rule.attributeValueForName(QStringLiteral("until")));
    // Every period of a daily rule without weekdays, and of a weekly rule,
    // holds an occurrence (the first may hold none after the start), so
    // count and one periods hold them all. Other rules' periods may hold
    // none, and their series is read as open.
    const QString frequence = rule.attributeValueForName(QStringLiteral("frequence"));
    const std::optional<int> count = smallNumberOf(rule.attributeValueForName(QStringLiteral("count")));
    const std::optional<int> interval = rule.attributeForName(QStringLiteral("interval"))
        ? smallNumberOf(rule.attributeValueForName(QStringLiteral("interval")))
        : std::optional<int>(1);
    const bool daily = frequence == u"daily" && rule.attributeValueForName(QStringLiteral("byDay")).isEmpty();
    if (!count || *count < 1 || !interval || *interval < 1 || (!daily && frequence != u"weekly")
        || !rule.attributeValueForName(QStringLiteral("byRange")).isEmpty())
        return kOpenEnd;
    const qint64 days = (qint64(*count) + 1) * *interval * (daily ? 1 : 7);
    return days > 400000 ? kOpenEnd : startDay + days * kDayMs;
}

} // namespace

std::optional<EventElementSpan> EventElementSpan::of(const DyXMLNode& element)
{
    bool repeated = false;
    const std::optional<EventElementSpan> span = ofPlainOrRepeated(element, repeated);
    return repeated ? std::nullopt : span;
}

std::optional<EventElementSpan> EventElementSpan::ofRepeated(const DyXMLNode& element)
{
    bool repeated = false;
    const std::optional<EventElementSpan> span = ofPlainOrRepeated(element, repeated);
    return repeated ? span : std::nullopt;
}

std::optional<EventElementSpan> EventElementSpan::ofPlainOrRepeated(const DyXMLNode& element, bool& repeated)
{
    const std::optional<PlainAppointment> plain = plainAppointment(element);
    repeated = plain && plain->recurrence;
    if (!plain)
        return std::nullopt;
    if (!plain->recurrence)
        return EventElementSpan{plain->startDay - kMarginMs, plain->endDay + kDayMs + kMarginMs, plain->mayMove};
    const std::optional<qint64> lastStartDay = lastStartDayOf(*plain->recurrence, plain->startDay);
    if (!lastStartDay)
        return std::nullopt;
    const qint64 first = plain->startDay - kMarginMs;
    if (*lastStartDay == kOpenEnd)
        return EventElementSpan{first, kOpenEnd, plain->mayMove};
    // Each occurrence lasts as long as the item, from a start within the
    // last start's day at the latest; an all-day item repeated every day
    // is shown through the until's day.
    const qint64 lastStart = std::max(*lastStartDay, plain->startDay) + kDayMs;
    return EventElementSpan{first, lastStart + (plain->endDay - plain->startDay) + kDayMs + kMarginMs, plain->mayMove};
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
