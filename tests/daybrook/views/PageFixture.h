#pragma once

#include "ItemViewFixture.h"

#include "DyFoundation/DayUtilities.h"
#include "daybrook/views/DyCalContainer.h"
#include "daybrook/views/SimpleClientView.h"
#include "daybrookLogic/Appointment.h"
#include "platform/core/AttributedString.h"
#include "platform/core/Exception.h"

// A day cell that may be 30 points narrow, as collapsing pages have them.
class NarrowDay : public SimpleClientView {
public:
    using SimpleClientView::SimpleClientView;
    Size minSize() const override { return Size(30, 40); }
};

// A page that builds plain day cells whatever its layout names.
class PlainCellPage : public DyCalContainer {
public:
    using DyCalContainer::DyCalContainer;
    QString dayViewClassName() const override { return QStringLiteral("SimpleClientView"); }
};

// Pages of the March 2005 calendar and days with made-up items.
class PageFixture : public ItemViewFixture {
protected:
    // A calendar model of the fixture's calendar holding the days from the
    // first to the last, its range (the days in focus) from rangeStart to rangeEnd.
    std::shared_ptr<CalendarModel> modelOf(const CalendarDate& first, const CalendarDate& last, const CalendarDate& rangeStart,
                                           const CalendarDate& rangeEnd)
    {
        auto model = std::make_shared<CalendarModel>();
        model->setCalendar(DyCalendar::calendarWithURL(DyDocumentLocation::withURL(m_url)));
        model->setCalendarsToDisplay(DyCalendarList{DyCalendar::calendarWithURL(DyDocumentLocation::withURL(m_url))});
        model->buildDayModelsFromDate(first, last);
        model->setDateRangeFrom(rangeStart, DayUtilities::lastOfDay(rangeEnd));
        return model;
    }

    // Frame origins' x and sizes' widths of the placed views, in page order.
    static std::vector<double> widths(const DyCalContainer& page)
    {
        std::vector<double> result;
        for (const auto& view : page.dayViews().value_or(DyCalContainer::DayViewList()))
            result.push_back(view->frame().width());
        return result;
    }
    static std::vector<double> xs(const DyCalContainer& page)
    {
        std::vector<double> result;
        for (const auto& view : page.dayViews().value_or(DyCalContainer::DayViewList()))
            result.push_back(view->frame().x());
        return result;
    }
};
