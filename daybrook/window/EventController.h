#pragma once

#include "daybrook/window/EventControllerDelegate.h"
#include "daybrook/window/EventFilterController.h"
#include "platform/core/CalendarDate.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/Responder.h"
#include "platform/ui/TableView.h"

#include <QByteArray>
#include <QList>
#include <memory>
#include <optional>
#include <vector>

class DyCalendarDocument;
class DyEventListTableView;
class Event;
namespace platform {
class Button;
class Matrix;
class PopUpButton;
class View;
} // namespace platform

// The event list of a calendar window: a table in the window's drawer of the
// items of the window's document for the chosen duration theme, or of the
// last search result, filtered by kind and status (the filter matrix),
// sorted ascending or by days descending (the sort button), with the items
// without start and end above the others. It keeps its selection in step
// with the calendar views of its own window through "EventSelected" and
// "DateSelected" (never answering its own posts, never following another
// window), refreshes itself when items are inserted, changed or deleted,
// and copies, pastes and deletes items through the window's document.
//
// An entry of the list is an item: a stored item stands for its record, an
// occurrence of a repeated item is an item of its own. Rows: the items
// without times first (not while a search result is shown), then the entries.
// The window tells the list when its drawer opens (didDisplay) and closes
// (didHide); only in between does it work on the window's document.
// Defined in EventController.cpp (rows, selection, notifications, modes),
// EventController+Fetching.cpp and EventController+Pasteboard.cpp.
class EventController : public platform::Responder,
                        public platform::TableDataSource,
                        public platform::TableViewDelegate,
                        public platform::PasteboardOwner {
public:
    using EventRef = std::shared_ptr<Event>;
    using EventList = std::vector<EventRef>;
    using Tags = EventFilterController::Tags;

    EventController();
    ~EventController() override;
    QString className() const override { return QStringLiteral("EventController"); }

    // Registers "DurationThemes" with the factory themes; the controller
    // does so when the first one is made.
    static void initialize();

    // ================= The list's views
    // Makes the table (columns "time" and "date"), the filter matrix, the
    // search and sort toggles and the duration pop-up in one view of the
    // frame's size, then sets them up (awakeFromNib). The view is kept.
    std::shared_ptr<platform::View> loadView(const platform::Rect& frame);
    const std::shared_ptr<platform::View>& view() const { return m_view; }
    DyEventListTableView* tableView() const { return m_tableView.get(); }
    platform::Matrix* filterMatrix() const { return m_filterMatrix.get(); }
    platform::Button* searchButton() const { return m_searchButton.get(); }
    platform::Button* sortButton() const { return m_sortButton.get(); }
    platform::PopUpButton* durationButton() const { return m_durationButton.get(); }
    EventFilterController& filters() { return *m_filters; }

    // Sets the views up: the table, the pop-up, the sort order, the filters
    // from the user defaults, and "PreferencesChanged" observed.
    void awakeFromNib();
    void configTableView(platform::TableView* table);
    void configDurationButton();
    void selectDefaultDuration();
    void preferencesChanged(const platform::Notification& notification);

    // ================= State
    bool postNotification() const { return m_postNotification; }
    bool isVisible() const { return m_isVisible; }
    EventControllerDelegate* delegate() const { return m_delegate; }
    // The window's document (nothing while the drawer is closed).
    DyCalendarDocument* document() const;
    bool isDefaultDocument() const;

    const std::optional<EventList>& events() const { return m_events; }
    // Kept sorted in the sort button's order.
    void setEvents(std::optional<EventList> events);
    const EventList& timelessEvents() const { return m_timelessEvents; }
    // Kept filtered by the cells and sorted.
    void setTimelessEvents(const EventList& events);
    bool displaySearchResult() const;
    bool displayTimelessEvents() const { return m_displayTimelessEvents; }
    void setDisplayTimelessEvents(bool flag) { m_displayTimelessEvents = flag; }
    const EventList& searchArray() const { return m_searchArray; }

    // ================= Rows
    int numberOfEventsInTableView(platform::TableView* table) const;
    // The entry of a row; nothing outside the rows.
    EventRef objectForRow(int row) const;
    // The row of an item (of its occurrence on the date's day, when a date is
    // given); nothing when the list does not show it.
    std::optional<int> tableRowForEvent(const EventRef& event, const platform::CalendarDate& date = {}) const;
    // Selects the item's row alone without announcing it (none: deselects).
    void selectTableRowForEvent(const EventRef& event, const platform::CalendarDate& date = {});

    // ================= Selection (what the window asks)
    // The entries of the selected rows; nothing when no row is selected.
    std::optional<EventList> selectedEvents() const;
    void setSelectedEvents(const EventList&) {}
    void setSelectedEvent(const EventRef& event, const platform::CalendarDate& date = {});

    // ================= The drawer
    void willDisplay() {}
    void didDisplay(EventControllerDelegate* delegate);
    void didHide(EventControllerDelegate* delegate);
    // Refetch: quietly deselected, fetched, reloaded, the document's
    // selected item selected again. Else the table only reloads.
    void updateViews(bool refetch);
    void update(platform::Object* sender) { updateViews(false); }

    // ================= Actions
    void filterAction(platform::Object* sender);
    void toggleSearchResult(platform::Object* sender);
    void toggleSortOrder(platform::Object* sender);
    void toggleDisplayColors(platform::Object* sender);
    void toggleDisplayEffects(platform::Object* sender);
    void resetSearch(platform::Object* sender);
    // Shows a search result (its entries sorted, the result itself kept in
    // the document's order), the duration pop-up disabled; also while the
    // list's views are not loaded yet.
    void setSearchArray(EventList events);
    void setDisplayDuration(platform::Object* sender);
    void doubleAction(platform::Object* sender);

    // ================= Duration themes
    // The expression of the theme in that row; null for a row out of range.
    static QString durationThemeAtIndex(int row);
    QString selectedThemeKey() const;
    QString selectedDurationTheme() const;
    // The selected theme's range; a side the theme does not give is left as it was.
    void displayFromDate(platform::CalendarDate* from, platform::CalendarDate* to) const;

    // ================= Notifications
    bool isSameDocument(const platform::Object* sender) const;
    bool documentContainsEvent(const EventRef& event) const;
    bool isNotificationForMe(const platform::Notification& notification) const;
    void eventInserted(const platform::Notification& notification);
    void eventDeleted(const platform::Notification& notification);
    void eventChanged(const platform::Notification& notification);
    void eventSelected(const platform::Notification& notification);

    // ================= Filters and fetching (EventController+Fetching.cpp)
    void saveFilterButtons() { m_filters->saveFilterButtons(); }
    void restoreFilterButtons() { m_filters->restoreFilterButtons(); }
    EventList filteredEventTypes(const EventList& events) const { return m_filters->filteredEventTypes(events); }
    Tags currentFilters() const { return m_filters->currentFilters(); }
    void setAllFilters(bool on) { m_filters->setAllFilters(on); }
    void setFilters(const std::optional<Tags>& tags) { m_filters->setFilters(tags); }
    void setFetchMatrixEnabled(bool enabled) { m_filters->setFetchMatrixEnabled(enabled); }
    std::optional<EventList> filterArray(const std::optional<EventList>& entries, const Tags& tags) const
    {
        return EventFilterController::filterArray(entries, tags);
    }
    // The items of the tags' kinds in the selected theme's range (every
    // date for "*"), with the occurrences of repeated items in a closed
    // range; nothing without tags.
    std::optional<EventList> eventsForFilters(const Tags& tags);
    void fetchEvents();

    // ================= Pasteboard (EventController+Pasteboard.cpp)
    // The type of the calendar data of copied items.
    static inline const QString XMLPasteboardType = QStringLiteral("DyXMLPasteboard");
    // Puts the selected items on the general pasteboard as calendar data,
    // with HTML, RTF and plain text made by the exporter only when a program
    // asks; nothing (and the pasteboard untouched) without a selected row.
    std::shared_ptr<platform::Pasteboard> pasteboardWithSelectedItems();
    // The text forms, made from the pasteboard's own calendar data.
    void pasteboardProvideDataForType(platform::Pasteboard& pasteboard, const QString& type) override;
    void copy(platform::Object* sender) { pasteboardWithSelectedItems(); }
    // The items of the pasteboard's calendar data, in document order.
    static EventList eventsFromPasteboard(platform::Pasteboard& pasteboard);
    // Inserts the pasteboard's items as new items (new uids), ascending, in
    // one insertion through the document; nothing without calendar data.
    std::optional<EventList> insertItemsFromPasteboard(platform::Pasteboard& pasteboard);
    void paste(platform::Object* sender);

    // ================= Deletion (EventController+Pasteboard.cpp)
    // Whether the document lets the item go; when its calendar is shared for
    // editing and had to be fetched anew, `event` becomes the fresh item of
    // the same uid (false when there is none).
    bool canDeleteEvent(EventRef& event);
    // Deletes the item through the document and posts "EventDeleted"; a
    // locked item stays (with a beep when asked).
    void deleteEvent(const EventRef& event, bool beep);
    void deleteEvent(const EventRef& event) { deleteEvent(event, false); }
    // One selected row goes at once (a locked item beeps); several are
    // confirmed first in a sheet on the list's window.
    void clear(platform::Object* sender);
    void deleteBackward(platform::Object* sender) { clear(sender); }
    // The end of the confirmation: on "Delete" the items counted when the
    // sheet opened go, locked ones silently kept.
    void deleteSelectedEvents(int returnCode, const EventList& counted);

    // ================= Table data source and delegate
    int numberOfRowsInTableView(platform::TableView* table) override { return numberOfEventsInTableView(table); }
    QVariant tableViewObjectValueForTableColumn(platform::TableView* table, platform::TableColumn* column, int row) override;
    void tableViewWillDisplayCell(platform::TableView* table, platform::Cell* cell, platform::TableColumn* column, int row) override;
    void tableViewSelectionDidChange(const platform::Notification& notification) override;

    // The platform's not-found answer of the row lookups, for those that need a number.
    static constexpr int NotFound = -1;

private:
    void registerActions();
    void addEventObservers();
    void removeEventObservers();
    // Deselects without announcing it.
    void deselectQuietly();
    int timelessRowCount() const;
    // Sorted in the order of the sort button.
    void sortEntries(EventList& entries) const;
    // Row height from "DefaultFontSize" when it asks for more than the table has.
    void applyFontSize(bool always);
    // The window's item reference of the sender of a notification.
    static platform::Window* windowOfSender(const platform::Object* sender);

    EventControllerDelegate* m_delegate = nullptr;
    std::shared_ptr<platform::View> m_view;
    std::shared_ptr<DyEventListTableView> m_tableView;
    std::shared_ptr<platform::Matrix> m_filterMatrix;
    std::shared_ptr<platform::Button> m_searchButton;
    std::shared_ptr<platform::Button> m_sortButton;
    std::shared_ptr<platform::PopUpButton> m_durationButton;
    std::shared_ptr<EventFilterController> m_filters;

    std::optional<EventList> m_events;
    EventList m_timelessEvents;
    EventList m_searchArray;
    std::optional<Tags> m_savedFilters;
    bool m_postNotification = false;
    bool m_displayTimelessEvents = false;
    bool m_isVisible = false;
    // The search mode while there is no search button to hold it.
    bool m_displaySearchResult = false;
};
