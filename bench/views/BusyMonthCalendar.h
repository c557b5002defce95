#pragma once

// The calendar of the page benchmarks: 20,000 generated items, 2,000 of them
// in March 2025 (about 65 a day, from 7 in the morning), and a daily item
// that lasts a hundred years; written as a package and opened once. A
// smoke run makes it smaller before first use.

#include "DyDOMModel/DyDocumentLocation.h"
#include "DyXMLControl/DyXMLEditingContext.h"
#include "EventsGenerator.h"
#include "daybrook/model/CalendarModel.h"
#include "daybrook/model/DyCalendar.h"
#include "platform/core/CalendarDate.h"

#include <QTemporaryDir>
#include <memory>

inline int g_calendarItems = 20000;
inline int g_monthItems = 2000;

// The smoke run's small calendar, before the calendar is first used.
inline void useSmallCalendarForSmokeRun(bool smoke)
{
    if (!smoke)
        return;
    g_calendarItems = 600;
    g_monthItems = 200;
}

inline platform::CalendarDate day(int year, int month, int dayOfMonth, int hour = 0)
{
    return platform::CalendarDate::dateWithYear(year, month, dayOfMonth, hour, 0, 0);
}

// The shown month: March 2025, inside the generated years.
inline platform::CalendarDate shownDay() { return day(2025, 3, 12, 12); }

// The generated calendar, its items of March 2025 made up to the month's share.
inline QByteArray calendarEvents()
{
    QString text = QString::fromUtf8(generateEventsDocument(g_calendarItems - g_monthItems));
    QString month;
    for (int i = 0; i < g_monthItems; ++i) {
        const int d = 1 + i % 31;
        const int hour = 7 + (i / 31) % 14;
        month += QStringLiteral("\n    <Appointment startTime=\"2025-03-%1 %2:%3:00\" endTime=\"2025-03-%1 %2:50:00\" "
                                "uid=\"M-%4\" status=\"confirmed\">\n\t<summary>Month item %4</summary>\n    </Appointment>")
                     .arg(d, 2, 10, QLatin1Char('0'))
                     .arg(hour, 2, 10, QLatin1Char('0'))
                     .arg((i / 434) * 10, 2, 10, QLatin1Char('0'))
                     .arg(i);
    }
    month += QStringLiteral("\n    <Appointment startTime=\"1926-12-16 10:00:00\" endTime=\"2026-12-16 10:00:00\" "
                            "uid=\"hundred-years\">\n\t<summary>A hundred years, every day</summary>\n"
                            "\t<recurrence frequence=\"daily\"/>\n    </Appointment>");
    text.replace(QStringLiteral("\n</events>"), month + QStringLiteral("\n</events>"));
    return text.toUtf8();
}

// The calendar package, written and opened once.
struct Calendar {
    Calendar()
    {
        const QString folder = m_folder.filePath(QStringLiteral("Bench.calendar"));
        writeCalendarPackage(folder, calendarEvents());
        url = DyDocumentLocation::withPath(folder).url();
        model = CalendarModel::modelWithCalendar(DyCalendar::calendarWithURL(DyDocumentLocation::withURL(url)));
    }
    ~Calendar()
    {
        DyXMLEditingContext::defaultEditingContext().closeDocumentsForPath(DyDocumentLocation::withURL(url),
                                                                           CalendarModel::entities());
    }

    QUrl url;
    std::shared_ptr<CalendarModel> model;

private:
    QTemporaryDir m_folder;
};

inline Calendar& calendar()
{
    static Calendar shared;
    return shared;
}
