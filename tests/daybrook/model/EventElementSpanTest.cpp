// The index of a calendar's items files plain item elements by the dates
// their text gives and makes the items later: what it reads must hold the
// item's own span, and everything it cannot read must be made at once.
#include "daybrook/model/EventElementSpan.h"

#include "DyDOMModel/DyXMLDocument.h"
#include "DyDOMModel/DyXMLElement.h"
#include "DyXMLControl/DyXMLEditingContext.h"
#include "DyXMLControl/DyXMLGenericRecord.h"
#include "daybrook/model/OverdueItemMover.h"
#include "daybrookLogic/Event.h"

#include <gtest/gtest.h>

#include <QTimeZone>
#include <random>

namespace {

// The default zone set for the scope's life.
struct DefaultZone {
    explicit DefaultZone(const QTimeZone& zone) { platform::CalendarDate::setDefaultTimeZone(zone); }
    ~DefaultZone() { platform::CalendarDate::setDefaultTimeZone(m_before); }
    QTimeZone m_before = platform::CalendarDate::defaultTimeZone();
};

std::shared_ptr<DyXMLGenericRecord> recordOf(const QString& item)
{
    const auto document = DyXMLDocument::documentWithString(DyXMLEditingContext::documentHeader()
                                                            + QStringLiteral("<events>%1</events>\n").arg(item));
    const auto events = document ? document->elementWithName(QStringLiteral("events")) : nullptr;
    // The record outlives its document here: the test keeps only the element.
    return events ? std::dynamic_pointer_cast<DyXMLGenericRecord>(events->firstChild()) : nullptr;
}

TEST(EventElementSpanTest, OnlyPlainAppointmentsAreReadAndTheirDaysAreHeld)
{
    struct Case {
        const char* element;
        bool read;
    };
    const Case cases[] = {
        {R"(<Appointment uid="a" startTime="2026-12-14 09:00:00" endTime="2026-12-15 10:00:00" status="confirmed"/>)", true},
        {R"(<Appointment uid="a" startTime="2026-12-14"/>)", true},
        {R"(<Appointment uid="a" startTime="2026-12-14 09:00:00" status="cancelled"><reminders/></Appointment>)", true},
        {R"(<Appointment startTime="2026-12-14 09:00:00"/>)", false},                               // gets a uid when made
        {R"(<Appointment uid="a" startTime="2026-12-14 09:00:00" status="tentative"/>)", true},     // marked, below
        {R"(<Appointment uid="a" startTime="2026-12-14 09:00:00" status="in-process"/>)", false},
        {R"(<Appointment uid="a" startTime="2026-12-14 09:00:00 +0100"/>)", false},                 // zoned
        {R"(<Appointment uid="a" startTime="2026-02-30 09:00:00"/>)", false},
        {R"(<Appointment uid="a" startTime="2026-12-14 25:00:00"/>)", false},
        {R"(<Appointment uid="a" startTime="2026-12-14 09:00:00" endTime="soon"/>)", false},
        {R"(<Appointment uid="a" endTime="2026-12-14 09:00:00"/>)", false},                         // no start
        {R"(<Appointment uid="a" startTime="2026-12-14" recurid="2026-12-14"/>)", false},
        {R"(<Appointment uid="a" startTime="2026-12-14" duration="864000"/>)", false},
        {R"(<Appointment uid="a" startTime="2026-12-14" statusType="0"/>)", false},
        {R"(<Appointment uid="a" startTime="2026-12-14" mood="calm"/>)", false},
        {R"(<Appointment uid="a" startTime="2026-12-14"><recurrence frequence="weekly"/></Appointment>)", false},
        {R"(<ToDo uid="a" startTime="2026-12-14 09:00:00"/>)", false},
        {R"(<Note uid="a" startTime="2026-12-14 09:00:00"/>)", false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.element);
        const auto record = recordOf(QString::fromUtf8(test.element));
        ASSERT_TRUE(record);
        const auto span = EventElementSpan::of(*record);
        EXPECT_EQ(span.has_value(), test.read);
        EXPECT_FALSE(record->hasUserObject()); // reading makes no item
    }
    // Only a tentative one may be moved along as overdue.
    EXPECT_TRUE(EventElementSpan::of(*recordOf(QStringLiteral(
        R"(<Appointment uid="a" startTime="2026-12-14" status="tentative"/>)")))->mayMove);
    EXPECT_FALSE(EventElementSpan::of(*recordOf(QStringLiteral(
        R"(<Appointment uid="a" startTime="2026-12-14" status="confirmed"/>)")))->mayMove);
    const auto span = EventElementSpan::of(*recordOf(QStringLiteral(
        R"(<Appointment uid="a" startTime="2026-12-14 09:00:00" endTime="2026-12-15 10:00:00"/>)")));
    ASSERT_TRUE(span);
    const auto utc = [](int day, int hour) {
        return QDateTime(QDate(2026, 12, day), QTime(hour, 0), QTimeZone::utc()).toMSecsSinceEpoch();
    };
    // Fourteen hours either way still lie inside.
    EXPECT_LE(span->first, utc(13, 19));
    EXPECT_GE(span->last, utc(16, 0));
}

TEST(EventElementSpanTest, RemindersAreSeenInTheParsedChildren)
{
    EXPECT_TRUE(EventElementSpan::mayHaveReminders(*recordOf(QStringLiteral(
        R"(<Appointment uid="a"><summary>x</summary><reminders><Reminder value="5"/></reminders></Appointment>)"))));
    EXPECT_FALSE(EventElementSpan::mayHaveReminders(*recordOf(QStringLiteral(R"(<Appointment uid="a"><reminders/></Appointment>)"))));
    EXPECT_FALSE(EventElementSpan::mayHaveReminders(*recordOf(QStringLiteral(R"(<Appointment uid="a"/>)"))));
}

// Mutated elements: whatever is read holds the span of the item made from
// the same element, and is of an item the fetch may make late; the mark
// says whether the overdue rule may move it.
TEST(EventElementSpanTest, WhatIsReadHoldsTheItemsOwnSpan)
{
    const QString dates[] = {QStringLiteral("2026-12-14 09:00:00"), QStringLiteral("2026-12-14"),
                             QStringLiteral("2026-12-31 23:59:59"), QStringLiteral("2027-01-01 00:00:00"),
                             QStringLiteral("2026-03-29 02:30:00"), QStringLiteral("0000-01-01"),
                             QStringLiteral("2026-12-14 09:00:00 +1400"), QStringLiteral("2026-12-14 09:00:00 -1200"),
                             QStringLiteral("2026-13-01"), QStringLiteral("2026-12-1"), QStringLiteral("2026/12/14"),
                             QStringLiteral(""), QStringLiteral("9999-12-31 23:59:59"), QStringLiteral("x026-12-14")};
    const QString statuses[] = {QString(), QStringLiteral("confirmed"), QStringLiteral("cancelled"),
                                QStringLiteral("tentative"), QStringLiteral("in-process"), QStringLiteral("draft")};
    const QString tags[] = {QStringLiteral("Appointment"), QStringLiteral("Appointment"), QStringLiteral("ToDo"),
                            QStringLiteral("Note")};
    const QString children[] = {QString(), QStringLiteral("<summary>s</summary>"),
                                QStringLiteral("<recurrence frequence=\"daily\" count=\"3\"/>"),
                                QStringLiteral("<reminders><Reminder value=\"5\"/></reminders>")};
    std::mt19937 random(102);
    const auto pick = [&](const auto& list) { return list[random() % std::size(list)]; };
    const QTimeZone zones[] = {QTimeZone("Pacific/Kiritimati"), QTimeZone("Pacific/Pago_Pago"), QTimeZone::utc()};
    int read = 0;
    for (int round = 0; round < 1200; ++round) {
        QString attributes = QStringLiteral(" startTime=\"%1\"").arg(pick(dates));
        if (random() % 3)
            attributes += QStringLiteral(" endTime=\"%1\"").arg(pick(dates));
        if (random() % 5)
            attributes += QStringLiteral(" uid=\"u%1\"").arg(round);
        if (const QString status = pick(statuses); !status.isNull())
            attributes += QStringLiteral(" status=\"%1\"").arg(status);
        if (random() % 8 == 0)
            attributes += QStringLiteral(" recurid=\"%1\"").arg(pick(dates));
        if (random() % 8 == 0)
            attributes += QStringLiteral(" duration=\"%1\"").arg(random() % 1000000);
        const QString tag = pick(tags);
        const QString text = QStringLiteral("<%1%2>%3</%1>").arg(tag, attributes, pick(children));
        SCOPED_TRACE(text.toStdString());
        const auto record = recordOf(text);
        ASSERT_TRUE(record);
        const auto span = EventElementSpan::of(*record);
        if (!span)
            continue;
        ++read;
        const DefaultZone zone(pick(zones));
        const auto item = std::dynamic_pointer_cast<Event>(record->boundUserObject());
        ASSERT_TRUE(item);
        EXPECT_FALSE(item->recurrence());
        EXPECT_FALSE(item->recurid().isValid());
        EXPECT_FALSE(item->uid().isEmpty());
        EXPECT_EQ(span->mayMove, OverdueItemMover::willMoveEvent(*item, OverdueItemMover::OverdueMoves::all()));
        ASSERT_TRUE(item->startTime().isValid());
        EXPECT_LE(span->first, item->startTime().toMSecsSinceEpoch());
        const platform::CalendarDate end = item->endTime().isValid() ? item->endTime() : item->startTime();
        EXPECT_GE(span->last, end.toMSecsSinceEpoch());
    }
    EXPECT_GT(read, 30); // the mutations leave enough plain ones
}

} // namespace
