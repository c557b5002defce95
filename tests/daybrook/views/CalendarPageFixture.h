#pragma once

#include "PageFixture.h"

#include "DyXMLInterface/DyXMLUserDefaultAttributes.h"
#include "daybrook/views/CalendarView.h"
#include "daybrook/views/CalendarViewController.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/ScrollView.h"

// A day cell that wants the now-marker timer and counts its ticks.
class ClockDay : public SimpleClientView {
public:
    using SimpleClientView::SimpleClientView;
    QString className() const override { return QStringLiteral("ClockDay"); }
    double needsTimerInterval() const override { return 1.0; }
    void timerFired(platform::Timer&) override { ++ticks; }
    Size resizeIncrements() const override { return increments ? *increments : SimpleClientView::resizeIncrements(); }
    // A view with an animation of its own, paused and restarted around page transitions.
    bool isAnimating() const override { return animating; }
    void suspendAnimation() override { ++suspended; }
    void restartAnimation() override { ++restarted; }
    int ticks = 0;
    bool animating = false;
    int suspended = 0;
    int restarted = 0;
    std::optional<Size> increments;
};

// A page of ClockDay cells whatever its layout names.
class ClockCalendarView : public CalendarView {
public:
    using CalendarView::CalendarView;
    QString dayViewClassName() const override { return QStringLiteral("ClockDay"); }
};

// A document window as the main window makes it: a scroll view whose
// document view is the page, the page's controller with the window's
// controller as delegate, and the document's real calendar model over the
// March 2005 calendar. "Now" is Thursday 10 March 2005, 12:00.
class CalendarPageFixture : public PageFixture {
protected:
    CalendarPageFixture()
    {
        platform::ClassRegistry<SimpleClientView, platform::Rect>::shared().registerClass<ClockDay>(QStringLiteral("ClockDay"));
    }
    ~CalendarPageFixture() override
    {
        auto& defaults = platform::UserDefaults::standard();
        for (const char* key : {"AnimateMoves", "AnimateViews", "CurrentFontSize", "DefaultFontName", "DefaultFontSize"})
            defaults.removeObjectForKey(QString::fromLatin1(key));
        DyXMLUserDefaultAttributes::resetDefaultUserAttributes();
        defaults.removeVolatileObjectForKey(CalendarViewController::kSuspendViewAnimation);
    }

    struct Page {
        std::shared_ptr<WindowControllerDouble> windowController;
        std::shared_ptr<platform::ScrollView> scroll;
        std::shared_ptr<ClockCalendarView> view;
        std::shared_ptr<CalendarViewController> controller;
        platform::Window& window() const { return *windowController->window(); }
    };

    // A window of the size with a page of the type; cols and rows replace
    // the type's own when given. No date is selected yet.
    Page openPage(const QString& theme, int cols = 0, int rows = 0, const platform::Size& size = platform::Size(700, 500))
    {
        Page page;
        page.windowController = std::make_shared<WindowControllerDouble>(size);
        page.windowController->setDocument(m_document);
        m_controllers.push_back(page.windowController);
        auto layout = CalendarLayout::layoutForTheme(theme, QStringLiteral("Vertical"));
        if (cols)
            layout->setCols(cols);
        if (rows)
            layout->setRows(rows);
        page.scroll = std::make_shared<platform::ScrollView>(platform::Rect(0, 0, size.width, size.height));
        page.view = std::make_shared<ClockCalendarView>(platform::Rect(0, 0, size.width, size.height));
        page.view->setCalendarLayout(layout);
        page.scroll->setDocumentView(page.view);
        page.window().contentView()->addSubview(page.scroll);
        page.controller = std::make_shared<CalendarViewController>();
        page.controller->setCalendarView(page.view.get());
        page.controller->setDelegate(page.windowController.get());
        page.controller->setCalendarTypeValue(theme);
        page.controller->awakeFromNib();
        page.windowController->viewController = page.controller.get();
        page.windowController->calendarPage = page.view.get();
        return page;
    }

    static std::shared_ptr<ClockDay> cellOn(const CalendarView& view, int month, int dayOfMonth)
    {
        for (const auto& cell : view.dayViews().value_or(DyCalContainer::DayViewList()))
            if (cell->dayModel()->date().monthOfYear() == month && cell->dayModel()->date().dayOfMonth() == dayOfMonth)
                return std::dynamic_pointer_cast<ClockDay>(cell);
        return nullptr;
    }

    static void setAnimateMoves(bool flag) { platform::UserDefaults::standard().setObject(flag, QStringLiteral("AnimateMoves")); }
};
