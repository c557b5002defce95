/*
 * Puts item views into a window whose surroundings a test controls and can read back.
 * ItemViewFixture gives the loaded calendar model to a document double and registers the calendar
 * with the shared manager; viewOn then makes a controller, hangs the document on it and adds a
 * StackingItemView to its window. From there the view reaches the controller through its window.
 * The doubles answer from public fields that a test sets beforehand, and append what they are told
 * to public lists that it reads afterwards.
 */
#pragma once

#include "ItemFixture.h"

#include "DyDOMModel/DyXMLElement.h"
#include "daybrook/model/CategoryExtensions.h"
#include "daybrook/model/DyCalendarDocument.h"
#include "daybrook/model/DyCalendarManager.h"
#include "daybrook/views/DyCalendarWindowControllerSupport.h"
#include "daybrook/views/EventClientView.h"
#include "daybrookLogic/Appointment.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Document.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowController.h"

#include <QStringList>
#include <map>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// Records the notifications of one name posted in the default centre.
class PostedNotifications : public platform::Object {
public:
    // Recorders are to be made here, since the constructor alone observes nothing. The callback
    // holds a raw pointer and so adds no owner of its own; the destructor removes the observer
    // before the list it writes to is gone.
    static std::shared_ptr<PostedNotifications> observing(const QString& name)
    {
        auto recorder = std::make_shared<PostedNotifications>();
        platform::NotificationCenter::defaultCenter().addObserver(
            recorder, name, QVariant(), [r = recorder.get()](const platform::Notification& n) { r->seen.push_back(n); });
        return recorder;
    }
    ~PostedNotifications() override { platform::NotificationCenter::defaultCenter().removeObserver(this); }

    // In the order of posting, from the call of observing on.
    std::vector<platform::Notification> seen;
};

// The page of a window as the item views ask it: whether it rebuilds its views.
class PageDouble : public CalendarSubview {
public:
    using CalendarSubview::CalendarSubview;
    // Set the field to make the views believe that a rebuild is under way.
    bool isUpdatingViews() const override { return updating; }
    bool updating = false;
};

// The window's document: the fixture's calendar model and every item
// belongs to it.
class DocumentDouble : public platform::Document, public DyCalendarDocument {
public:
    QString documentRepositoryName() const override { return QStringLiteral("March2005"); }
    DyCalendarRef calendar() const override { return m_calendar; }
    void setCalendar(const DyCalendarRef& calendar) override { m_calendar = calendar; }
    // Without a calendar the list is empty; it does not hold a null entry.
    DyCalendarList calendars() const override { return m_calendar ? DyCalendarList{m_calendar} : DyCalendarList(); }
    // Null until a test or fixture sets the model, which the document shares and the caller must
    // not delete.
    CalendarModel* calendarModel() const override { return model.get(); }
    // Yes to anything, so a view never turns an event down for belonging to another document.
    bool documentContainsEvent(const std::shared_ptr<Event>&) const override { return true; }

    std::shared_ptr<CalendarModel> model;

private:
    DyCalendarRef m_calendar;
};

// The window's controller: a window of the given content size, the selected
// event and what it is told.
class WindowControllerDouble : public platform::WindowController, public DyCalendarWindowControllerSupport {
public:
    // The size is only stored here and is used when makeWindow is called.
    explicit WindowControllerDouble(const platform::Size& size) : m_size(size) {}

    void setSheetCount(unsigned count) override { sheet = count; }
    unsigned sheetCount() const override { return sheet; }
    QString calendarLayoutKey() const override { return layoutKey; }
    QString calendarName() const override { return QStringLiteral("March2005"); }
    CalendarLayout* calendarLayout() const override { return nullptr; }
    // A calendarPage set by the test goes before the built-in page. It is a raw pointer that the
    // controller does not own, so the view behind it must outlive its use.
    platform::View* calendarView() const override { return calendarPage ? calendarPage : page.get(); }
    DyXMLNodeRef selectedCategory() const override { return nullptr; }
    void newBookmark(platform::Object*) override {}
    void newCalendarOfType(const QString&, bool) override {}
    void saveLayout() override {}
    void updateViews(bool) override {}
    void willRemove() override {}
    // Answers the field a test sets. setSelectedEvent does not change it, so after a view has
    // announced a selection this still gives the former event.
    std::shared_ptr<Event> selectedEvent() const override { return selected; }
    // Recorded only; selectedDate goes on answering selectedDay.
    void setSelectedDate(const platform::CalendarDate& date) override { datesSelected.push_back(date); }
    bool acceptsFirstMouse() const override { return firstMouse; }
    void setSelectedEvent(const std::shared_ptr<Event>& event) override { eventsSelected.push_back(event); }
    platform::Object* calendarViewController() const override { return viewController; }
    platform::CalendarDate selectedDate() const override { return selectedDay; }
    // The day and week steps, as "day -1", "day 1", "week -1", "week 1".
    void selectPreviousDay(platform::Object*) override { steps << QStringLiteral("day -1"); }
    void selectNextDay(platform::Object*) override { steps << QStringLiteral("day 1"); }
    void selectLastWeek(platform::Object*) override { steps << QStringLiteral("week -1"); }
    void selectNextWeek(platform::Object*) override { steps << QStringLiteral("week 1"); }
    platform::View* toolbarItemView(const QString& identifier) const override
    {
        // find leaves the map alone, which a const method must do, and an unknown identifier gives
        // null.
        const auto found = toolbarViews.find(identifier);
        return found == toolbarViews.end() ? nullptr : found->second.get();
    }
    std::vector<std::shared_ptr<platform::Menu>> toolbarItemMenus() const override { return toolbarMenus; }
    std::shared_ptr<platform::Menu> historyMenu() const override { return history; }
    // The function is called on each request, so it can build a new menu every time; while none is
    // set the answer is null.
    std::shared_ptr<platform::Menu> moveToMenu() const override { return moveMenu ? moveMenu() : nullptr; }
    std::vector<DyCalendarRef> displayedCalendars() const override { return shownCalendars; }
    std::shared_ptr<platform::Menu> displayedCalendarsMenuWithTitle(const QString& title, const QString& action) const override
    {
        // A new menu for each call, with one entry per shown calendar that carries the calendar as
        // its represented object. The list must hold no null, as each name is read.
        auto menu = std::make_shared<platform::Menu>(title);
        for (const auto& calendar : shownCalendars)
            menu->addItemWithTitle(calendar->localizedName(), action)->setRepresentedObject(platform::toVariant(calendar));
        return menu;
    }
    void selectCalendarWithName(const QString& identifier) override { calendarsSelected << identifier; }
    // Counts the title refreshes.
    QString windowTitleForDocumentDisplayName(const QString& name) const override
    {
        // The method is const, hence the mutable counter. The name goes back unchanged.
        ++titleRefreshes;
        return name;
    }

    std::shared_ptr<PageDouble> page = std::make_shared<PageDouble>();
    std::vector<std::shared_ptr<Event>> eventsSelected;
    platform::Object* viewController = nullptr;
    platform::View* calendarPage = nullptr;
    mutable int titleRefreshes = 0;
    std::shared_ptr<Event> selected;
    std::vector<platform::CalendarDate> datesSelected;
    bool firstMouse = false;
    unsigned sheet = 0;
    QString layoutKey = QStringLiteral("March2005");
    platform::CalendarDate selectedDay;
    QStringList steps;
    std::map<QString, std::shared_ptr<platform::View>> toolbarViews;
    std::vector<std::shared_ptr<platform::Menu>> toolbarMenus;
    std::shared_ptr<platform::Menu> history;
    std::function<std::shared_ptr<platform::Menu>()> moveMenu;
    std::vector<DyCalendarRef> shownCalendars;
    QStringList calendarsSelected;

protected:
    std::shared_ptr<platform::Window> makeWindow() override
    {
        // The window stands at (100, 100) and not at the origin: a size of 200 by 400 gives the
        // rectangle (100, 100, 200, 400).
        return std::make_shared<platform::Window>(platform::Rect(100, 100, m_size.width, m_size.height));
    }

private:
    platform::Size m_size;
};

// A window's controller that answers the day, week and page commands of
// the item views' keys and wheel and records them with their senders.
class NavigatingControllerDouble : public WindowControllerDouble {
public:
    explicit NavigatingControllerDouble(const platform::Size& size) : WindowControllerDouble(size)
    {
        // The commands are recorded with their trailing colon, as in "later:". Each action
        // captures a pointer to a string literal, which stays valid after the loop.
        for (const char* command :
             {"selectPreviousDay:", "selectNextDay:", "selectLastWeek:", "selectNextWeek:", "earlier:", "later:"})
            registerAction(QString::fromLatin1(command), [this, command](platform::Object* sender) {
                commands << QString::fromLatin1(command);
                senders.push_back(sender);
            });
    }
    // The commands since the last take, which forgets them.
    QStringList takeCommands()
    {
        // Both lists are emptied together so that their indexes keep matching. Only the commands
        // are returned, so look at the senders before taking.
        senders.clear();
        return std::exchange(commands, {});
    }

    QStringList commands;
    // Entry i sent entry i of commands. These pointers own nothing, so compare them but do not
    // follow them once a sender may be gone.
    std::vector<platform::Object*> senders;
};

// An item view that shows, selects and announces items and follows the
// item notifications, stacking its items top-down in list order, 20 points
// each and as wide as the item area unless told otherwise. It records the hooks the mouse handling and the notifications send.
class StackingItemView : public EventClientView {
public:
    using EventClientView::EventClientView;

    static constexpr double RowHeight = 20;

    // Fixed answers that switch the item handling on; moving and hidden tips depend on fields that
    // start as false.
    bool canHaveItems() const override { return true; }
    bool canSelectItems() const override { return true; }
    bool canMoveItems() const override { return movable; }
    bool postEventSelectionNotification() const override { return true; }
    bool wantsEventNotifications() const override { return true; }
    bool wantsHiddenTipRects() const override { return hiddenTips; }

    // Ignores the proposed rectangle and gives the item its row, setting the frame as well as
    // returning it. In an area starting at y 0 with rows of 20 points, the third item lands at y
    // 40.
    Rect checkIntersectionForItem(EventItem& item, const Rect&) override
    {
        static const ItemList none;
        // The built list can be null, and then an empty one takes its place.
        const ItemList& items = itemsAsBuilt() ? *itemsAsBuilt() : none;
        // An item not in the list keeps this index and goes below the last row, or to the top row
        // when the list is empty.
        size_t index = items.size();
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].get() == &item)
                index = i;
        const Rect area = eventItemRect();
        item.setFrame(Rect(area.x(), area.y() + rowHeight * double(index), itemWidth > 0 ? itemWidth : area.width(), rowHeight));
        return item.frame();
    }

    // These four record and stop there, without calling EventClientView. calendarChanged and
    // dayModelFetched below record first and then pass the notification on.
    void eventChanged(const platform::Notification&) override { calls << QStringLiteral("eventChanged"); }
    void eventSelected(const platform::Notification&) override { calls << QStringLiteral("eventSelected"); }
    void eventInserted(const platform::Notification&) override { calls << QStringLiteral("eventInserted"); }
    void eventDeleted(const platform::Notification&) override { calls << QStringLiteral("eventDeleted"); }
    void calendarChanged(const platform::Notification& n) override
    {
        calls << QStringLiteral("calendarChanged");
        EventClientView::calendarChanged(n);
    }
    void dayModelFetched(const platform::Notification& n) override
    {
        // Only a fetch of the view's own day model is recorded, by identity, but the base class
        // gets each notification.
        if (n.objectRef().get() == dayModel().get())
            calls << QStringLiteral("dayModelFetched");
        EventClientView::dayModelFetched(n);
    }

    // Records the item, the event type and the resize type as numbers. The base class is not
    // called, so moves come only from what the test drives.
    void beginItemMovement(EventItem* item, const platform::Event& event, ResizeType type) override
    {
        calls << QStringLiteral("begin %1 %2 %3").arg(summaryOf(item)).arg(int(event.type())).arg(int(type));
    }
    void startDraggingAt(const Point&, const Point&, const platform::Event&, View*) override
    {
        calls << QStringLiteral("startDragging");
    }
    void moveItem(EventItem* item, const Point& point, const Point& offset, ResizeType) override
    {
        calls << QStringLiteral("move %1 %2").arg(summaryOf(item)).arg(point.y);
        // The offset is where in the item it was grabbed, so the pointer keeps its place on it:
        // with point y 65 and offset y 5 the top goes to 60. Only the vertical position follows; x
        // and the size stay.
        item->setFrame(Rect(item->frame().x(), point.y - offset.y, item->frame().width(), item->frame().height()));
    }
    bool canUpdateEvent(const EventRef&) override { return true; }
    void updateEventItem(EventItem& item, const std::optional<QVariantMap>& info) override
    {
        // The keys of a QVariantMap are sorted, so the text does not depend on the order they were
        // put in. No info and an empty map read the same, with nothing after the summary.
        calls << QStringLiteral("update %1 %2").arg(summaryOf(&item), info ? info->keys().join(QStringLiteral(",")) : QString());
    }
    // Each step of the rubber band goes to bands, and only its end to calls, so that calls stays
    // free of the steps between.
    void setRubberbandRect(const Rect& rect, const platform::Event&) override { bands.push_back(rect); }
    void endRubberbandRect(const Rect& rect, const platform::Event&) override
    {
        calls << QStringLiteral("endRubberband %1").arg(platform::toString(rect));
    }
    void performDoubleClickAction(platform::Object*, const platform::Event&) override
    {
        calls << QStringLiteral("doubleClick");
    }

    static QString summaryOf(const EventItem* item)
    {
        // "-" means no item at all, "?" an item without an event or without a summary.
        if (!item)
            return QStringLiteral("-");
        return item->event() && item->event()->summary() ? item->event()->summary()->string() : QStringLiteral("?");
    }

    QStringList calls;
    std::vector<Rect> bands;
    bool movable = false;
    bool hiddenTips = false;
    // Starts at RowHeight and can be changed for one view.
    double rowHeight = RowHeight;
    // Zero or less means as wide as the item area.
    double itemWidth = 0;

};

// Item views of the March 2005 calendar in a window of a controller and
// document double; the calendar registered with a colour.
class ItemViewFixture : public ItemFixture {
protected:
    // The base constructor has already loaded the file and built the model, so both can be used
    // here. The category node names that same file in its href.
    ItemViewFixture()
    {
        m_document = std::make_shared<DocumentDouble>();
        m_document->model = m_model;
        m_calendarNode = DyXMLElement::elementWithTagName(CategoryExtensions::kCategoryTag);
        m_calendarNode->setStringValueForAttributeWithName(QStringLiteral("March2005"), QStringLiteral("name"));
        m_calendarNode->setStringValueForAttributeWithName(m_url.toString(), QStringLiteral("href"));
        m_calendarNode->setStringValueForAttributeWithName(QStringLiteral("#aa0000"), QStringLiteral("color"));
        m_calendar = DyCalendar::calendarWithCategory(m_calendarNode);
        // The document has its model by now, so the manager is handed a pair that can be asked at
        // once.
        DyCalendarManager::sharedCalendarManager().registerCalendar(m_calendar, m_document);
    }

    ~ItemViewFixture() override
    {
        // The manager is shared by all tests in the process, so the registration must not stay
        // behind. This runs before ItemFixture's destructor closes the documents.
        DyCalendarManager::sharedCalendarManager().reset();
    }

    // A day of March 2005 with the number of untitled items, an hour each from 9, "Item 1" and on.
    static std::shared_ptr<DayModel> dayWithItems(int dayOfMonth, int count)
    {
        // A model of its own, apart from m_model, so these items are not in the loaded calendar. A
        // count of 3 gives 9-10, 10-11 and 11-12; up to 14 items the last one ends by 23:00.
        auto model = std::make_shared<DayModel>(day(2005, 3, dayOfMonth));
        for (int i = 0; i < count; ++i) {
            auto event = std::make_shared<Appointment>();
            event->setStartTime(day(2005, 3, dayOfMonth, 9 + i));
            event->setEndTime(day(2005, 3, dayOfMonth, 10 + i));
            event->setSummary(platform::AttributedString(QStringLiteral("Item %1").arg(i + 1)));
            model->insertEvent(event);
        }
        return model;
    }

    // A stacking view of the day in a window of the size, at its content's
    // top-left corner, the day selected and in focus.
    std::shared_ptr<StackingItemView> viewOn(int dayOfMonth, const platform::Size& size = platform::Size(200, 400),
                                             const CalendarLayoutRef& layout = nullptr)
    {
        auto controller = std::make_shared<WindowControllerDouble>(size);
        controller->setDocument(m_document);
        // The local pointer ends with this call, and controllerOf hands out a bare one, so the
        // fixture keeps the controller for the rest of the test.
        m_controllers.push_back(controller);
        const auto useLayout =
            layout ? layout : CalendarLayout::layoutForTheme(QStringLiteral("List"), QStringLiteral("Vertical"));
        auto view = CalendarClientView::create<StackingItemView>(platform::Rect(0, 0, size.width, size.height),
                                                                 m_model->dayModelForDate(day(2005, 3, dayOfMonth)),
                                                                 useLayout);
        view->setFocus(true);
        // Once the view is in the window, its windowController() can lead to the double that
        // controllerOf looks for.
        controller->window()->contentView()->addSubview(view);
        return view;
    }

    static WindowControllerDouble* controllerOf(const EventClientView& view)
    {
        // Null if the view has no controller or one of another class; a NavigatingControllerDouble
        // is found too, as a subclass.
        return dynamic_cast<WindowControllerDouble*>(view.windowController());
    }

    // The summaries of the view's items in list order.
    static QStringList summaries(EventClientView& view)
    {
        QStringList names;
        // value_or returns a list by value, which the loop keeps alive; a view without a list
        // gives no names.
        for (const auto& item : view.eventItems().value_or(EventClientView::ItemList()))
            names << StackingItemView::summaryOf(item.get());
        return names;
    }

    // Gives the view's own item, the first with that summary, where itemNamed of ItemFixture would
    // make a new one. If there is none the test is marked failed but goes on with null, so check
    // before dereferencing.
    static std::shared_ptr<EventItem> itemNamedIn(EventClientView& view, const QString& summary)
    {
        for (const auto& item : view.eventItems().value_or(EventClientView::ItemList()))
            if (StackingItemView::summaryOf(item.get()) == summary)
                return item;
        ADD_FAILURE() << "no item " << summary.toStdString();
        return nullptr;
    }

    static QVariant ref(const platform::Object* object)
    {
        // The object must be owned by a shared_ptr, or the lock gives a null pointer inside a
        // valid variant. A null object gives an invalid variant instead.
        return object ? QVariant::fromValue(std::const_pointer_cast<platform::Object>(object->weak_from_this().lock()))
                      : QVariant();
    }

    std::shared_ptr<DocumentDouble> m_document;
    std::shared_ptr<DyXMLElement> m_calendarNode;
    DyCalendarRef m_calendar;
    // Declared last and so destroyed first, before the document and calendar that the controllers
    // refer to.
    std::vector<std::shared_ptr<WindowControllerDouble>> m_controllers;
};
