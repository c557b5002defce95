/*
 * Writes calendar packages to disk, reads them into the editing context and hands tests a model
 * that shows them. The usual path is writeCalendar, load, modelShowing, and showNewCalendar runs
 * the three in that order. The editing context, the user defaults and the notification center are
 * shared by the whole process, so whatever a test puts there has to be taken out again;
 * m_calendars remembers the written packages for that purpose. The other helpers turn days and
 * items into short strings, so that a failed comparison prints uids or keys instead of pointers.
 */
#pragma once

#include "DyXMLControl/DyXMLEditingContext.h"
#include "DyDOMModel/DyDocumentLocation.h"
#include "daybrook/model/CalendarModel.h"
#include "daybrook/model/DyCalendar.h"
#include "daybrookLogic/Event.h"
#include "platform/core/CalendarDate.h"
#include "platform/core/Clock.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>


// Calendar packages written into a temporary folder and read through the
// editing context, a model that shows them, Berlin time, weeks from Monday
// and the clock on Monday 14 December 2026 at noon.
class CalendarModelFixture : public ::testing::Test {
protected:
    using CalendarDate = platform::CalendarDate;

    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Weekdays count from Sunday as 0, so 1 is Monday. The value sits in the shared defaults
        // and would reach later tests if TearDown did not remove it.
        platform::UserDefaults::standard().setVolatileObject(1, QStringLiteral("WeekStartsOnDay"));
    }

    void TearDown() override
    {
        // Runs over all written packages, also those a test never loaded or has unloaded itself.
        // m_dir deletes the folder only when the fixture object is destroyed, after this.
        for (const QUrl& url : m_calendars)
            DyXMLEditingContext::defaultEditingContext().closeDocumentsForPath(DyDocumentLocation::withDocumentPath(urlText(url)), CalendarModel::entities());
        platform::UserDefaults::standard().removeVolatileObjectForKey(QStringLiteral("WeekStartsOnDay"));
    }

    // The string that withDocumentPath gets when documents are closed: the absolute URL, not the
    // plain folder path.
    static QString urlText(const QUrl& url) { return DyDocumentLocation::absoluteString(url); }

    // Writes Name.calendar with the items of each entity (XML elements).
    QUrl writeCalendar(const QString& name, const QString& events, const QString& todos = QString(),
                       const QString& notes = QString())
    {
        const QString folder = QDir(m_dir.path()).filePath(name + QStringLiteral(".calendar"));
        // EXPECT instead of ASSERT, here and below, because gtest's fatal checks need a function
        // that returns void. Writing the same name again replaces the files, since mkpath accepts
        // an existing folder.
        EXPECT_TRUE(QDir().mkpath(folder));
        const std::pair<QString, QString> documents[] = {{QStringLiteral("events"), events},
                                                         {QStringLiteral("todos"), todos},
                                                         {QStringLiteral("notes"), notes}};
        for (const auto& [entity, items] : documents) {
            QFile file(QDir(folder).filePath(entity + QStringLiteral(".xml")));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write((DyXMLEditingContext::documentHeader() + QStringLiteral("<%1>\n%2</%1>\n").arg(entity, items)).toUtf8());
        }
        const QUrl url = DyDocumentLocation::withPath(folder).url();
        m_calendars.push_back(url);
        return url;
    }

    // Reads the calendar's documents into the editing context.
    static void load(const QUrl& url)
    {
        // A failure leaves only this helper; the calling test goes on unless it checks for fatal
        // failures.
        ASSERT_TRUE(DyXMLEditingContext::defaultEditingContext().documentsFromPath(DyDocumentLocation::withURL(url), CalendarModel::entities()));
    }

    // For tests that need the documents gone before the end. The URL stays in m_calendars, so
    // TearDown closes the same path once more.
    static void unload(const QUrl& url)
    {
        DyXMLEditingContext::defaultEditingContext().closeDocumentsForPath(DyDocumentLocation::withDocumentPath(urlText(url)), CalendarModel::entities());
    }

    // A model whose document shows the calendars (loaded ones are read).
    static std::shared_ptr<CalendarModel> modelShowing(const std::vector<QUrl>& urls)
    {
        // Needs at least one URL, because the first calendar also becomes the model's own
        // calendar, besides being shown.
        auto model = std::make_shared<CalendarModel>();
        DyCalendarList calendars;
        for (const QUrl& url : urls)
            calendars.push_back(DyCalendar::calendarWithURL(DyDocumentLocation::withURL(url)));
        model->setCalendar(calendars.front());
        model->setCalendarsToDisplay(calendars);
        return model;
    }

    // A new calendar of those events, loaded and shown by a new model.
    std::shared_ptr<CalendarModel> showNewCalendar(const QString& name, const QString& events)
    {
        const QUrl url = writeCalendar(name, events);
        load(url);
        return modelShowing({url});
    }

    static CalendarDate date(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
    {
        return CalendarDate::dateWithYear(year, month, day, hour, minute, second);
    }

    static QStringList keysOf(const CalendarModel::DayModelList& days)
    {
        QStringList keys;
        for (const auto& day : days)
            keys.append(DayModel::keyForDate(day->date()));
        return keys;
    }

    // The uids of a day's items in its order; "-" for an empty day.
    static QString uidsOf(const std::optional<DayModel::EventList>& items)
    {
        // Items "a" and "b" give "a b". An absent list and an empty one both give "-".
        QStringList uids;
        for (const auto& item : items.value_or(DayModel::EventList()))
            uids.append(item->uid());
        return uids.isEmpty() ? QStringLiteral("-") : uids.join(QLatin1Char(' '));
    }
    // Keeps a day that has no model apart from a day without items: the first gives "(not built)",
    // the second "-".
    static QString uidsOf(const CalendarModel::DayModelRef& day)
    {
        return day ? uidsOf(std::optional<DayModel::EventList>(day->events())) : QStringLiteral("(not built)");
    }

    // The item with the uid in the day (the first), nullptr when none.
    static std::shared_ptr<Event> itemIn(const CalendarModel::DayModelRef& day, const QString& uid)
    {
        for (const auto& item : day ? day->events() : DayModel::EventList())
            if (item->uid() == uid)
                return item;
        return nullptr;
    }

    // Counts the progress notifications a call posts.
    struct ProgressCount {
        int starts = 0;
        int ends = 0;
    };
    template <class F> ProgressCount progressDuring(F&& call)
    {
        ProgressCount count;
        // Only an identity under which both handlers are registered; the int is never read.
        auto observer = std::make_shared<int>(0);
        auto& center = platform::NotificationCenter::defaultCenter();
        center.addObserver(observer, QStringLiteral("DyStartProgress"), QVariant(),
                           [&](const platform::Notification& note) {
                               EXPECT_TRUE(note.userInfo.value(QStringLiteral("showWheel")).toBool());
                               ++count.starts;
                           });
        center.addObserver(observer, QStringLiteral("DyEndProgress"), QVariant(),
                           [&](const platform::Notification& note) {
                               EXPECT_FALSE(note.userInfo.value(QStringLiteral("showWheel")).toBool());
                               ++count.ends;
                           });
        call();
        // The handlers hold references to the local count, so they have to be gone before it is
        // returned.
        center.removeObserver(observer.get());
        return count;
    }

    QTemporaryDir m_dir;
    std::vector<QUrl> m_calendars;
    platform::DefaultTimeZoneScope m_zone{"Europe/Berlin"};
    // 11:00 UTC is 12:00 in Berlin, which is one hour ahead in December.
    platform::FixedClock m_clock{QDateTime(QDate(2026, 12, 14), QTime(11, 0), QTimeZone::utc())};
};
