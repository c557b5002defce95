#pragma once

#include "PageFixture.h"
#include "TimeGridFixture.h"

#include "daybrook/views/DayLabel.h"
#include "daybrook/views/DayTimebarView.h"
#include "daybrook/views/DayView.h"
#include "daybrook/views/VerticalStripView.h"
#include "platform/core/UserDefaults.h"

// Day columns of the day and week pages in test windows, with the fixed
// font metrics of the item fixtures (a 12-point item font: one-line rows of
// 16, the smallest row 18) and "DayItemHeight" at its registered 18.
class DayCellFixture : public PageFixture {
protected:
    // A day of March 2005 with the number of all-day items "Banner 1" ….
    static std::shared_ptr<DayModel> bannerDay(int dayOfMonth, int count)
    {
        auto model = std::make_shared<DayModel>(day(2005, 3, dayOfMonth));
        for (int i = 0; i < count; ++i) {
            auto event = std::make_shared<Appointment>();
            event->setStartTime(day(2005, 3, dayOfMonth));
            event->setEndTime(day(2005, 3, dayOfMonth + 1));
            event->setSummary(platform::AttributedString(QStringLiteral("Banner %1").arg(i + 1)));
            event->setUid(QStringLiteral("banner-%1-%2").arg(dayOfMonth).arg(i + 1));
            model->insertEvent(event);
        }
        return model;
    }

    static CalendarLayoutRef weekLayout() { return CalendarLayout::layoutForTheme("Week", "Vertical"); }

    // A day column of the model at the top-left of a window whose content
    // is the size, in focus and drawn (the first drawing lays out, the next
    // draws laid out).
    template <class Cell = DayView>
    std::shared_ptr<Cell> cellIn(const std::shared_ptr<DayModel>& model, const platform::Size& size,
                                 const CalendarLayoutRef& layout = weekLayout(), double width = 200)
    {
        auto controller = std::make_shared<WindowControllerDouble>(size);
        controller->setDocument(m_document);
        m_controllers.push_back(controller);
        auto cell = CalendarClientView::create<Cell>(platform::Rect(0, 0, width, size.height), model, layout);
        cell->setFocus(true);
        controller->window()->contentView()->addSubview(cell);
        controller->window()->display();
        controller->window()->display();
        return cell;
    }

    static std::vector<platform::Rect> itemFrames(DayView& cell)
    {
        std::vector<platform::Rect> frames;
        for (const auto& item : cell.eventItems().value_or(EventClientView::ItemList()))
            frames.push_back(item->frame());
        return frames;
    }

    UserSetting m_itemHeight{QStringLiteral("DayItemHeight"), 18};
};
