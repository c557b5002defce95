#pragma once

#include "tests/DyFoundation/DateFixture.h"

#include "Datefold/DyColorModel.h"
#include "Datefold/MonthView.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Window.h"

#include <memory>
#include <vector>

// Records the notifications of one name posted in the default centre.
class NotificationRecorder : public platform::Object {
public:
    static std::shared_ptr<NotificationRecorder> observing(const QString& name)
    {
        auto recorder = std::make_shared<NotificationRecorder>();
        platform::NotificationCenter::defaultCenter().addObserver(
            recorder, name, QVariant(), [r = recorder.get()](const platform::Notification& n) { r->seen.push_back(n); });
        return recorder;
    }
    ~NotificationRecorder() override { platform::NotificationCenter::defaultCenter().removeObserver(this); }

    std::vector<platform::Notification> seen;
};

// A delegate that keeps what it was told.
struct RecordingDelegate : platform::Object, MonthViewDelegate {
    void setObjectValue(const platform::CalendarDate& date) override { told.push_back(date); }
    std::vector<platform::CalendarDate> told;
};

// Month views in the dates world of DateFixture (Berlin, English names, now
// Thursday 2005-03-10 12:00, weeks from Sunday), with the registered day colours.
class MonthViewFixture : public DateFixture {
protected:
    MonthViewFixture()
    {
        platform::UserDefaults::standard().registerDefaults({{DyColorModel::identifier(), DyColorModel::registeredDayColors()}});
    }

    // Midnight of a day in the default zone.
    static CalendarDate day(int year, int month, int dayOfMonth)
    {
        return CalendarDate::dateWithYear(year, month, dayOfMonth, 0, 0, 0);
    }

    static QVariant ref(const platform::Object* object)
    {
        return object ? QVariant::fromValue(std::const_pointer_cast<platform::Object>(object->weak_from_this().lock())) : QVariant();
    }

    // A window whose content is the view (placed at the content's origin).
    template <class View> std::shared_ptr<platform::Window> windowWith(const std::shared_ptr<View>& view)
    {
        const platform::Rect frame = view->frame();
        auto window = std::make_shared<platform::Window>(platform::Rect(100, 100, frame.maxX(), frame.maxY()));
        window->contentView()->addSubview(view);
        m_windows.push_back(window);
        return window;
    }

    // A point of the view (flipped) in its window's coordinates.
    static platform::Point inWindow(const platform::View& view, const platform::Point& p)
    {
        return view.convertPointToView(p, nullptr);
    }

    // The centre of a date's cell.
    static platform::Point centreOf(const MonthView& view, const CalendarDate& date)
    {
        const platform::Rect cell = view.rectForDate(date);
        return platform::Point(cell.midX(), cell.midY());
    }

    std::vector<std::shared_ptr<platform::Window>> m_windows;
};
