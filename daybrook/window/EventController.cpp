/*
 * Runs the event list: it builds the table and its button bar, supplies the rows and keeps them in
 * step with the rest of the application. didDisplay sets the delegate, through which the document,
 * layout and window are reached, and starts the event observers; didHide undoes both. Most changes
 * lead to filterAction, which refetches, reloads and selects the model's selected event again.
 * Rows are the timeless items followed by the fetched events, and every conversion between row and
 * item has to respect that offset. The flag m_postNotification keeps selections made by code from
 * being announced as the user's.
 */
#include "daybrook/window/EventController.h"

#include "DyDOMModel/DyXMLElement.h"
#include "DyFoundation/DayUtilities.h"
#include "daybrook/model/CalendarLayout.h"
#include "daybrook/model/CalendarModel.h"
#include "daybrook/model/DyCalendarDocument.h"
#include "daybrook/model/Event+EventItemExtensions.h"
#include "daybrook/model/EventSort.h"
#include "daybrook/model/SelectionThemeSupport.h"
#include "daybrook/views/CalendarItemCellInterface.h"
#include "daybrook/views/DyEventTableController.h"
#include "daybrook/views/DyInspectorSupport.h"
#include "daybrook/views/EventItem.h"
#include "daybrook/window/DyEventListTableView.h"
#include "daybrookLogic/Event.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/StringsTable.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/Document.h"
#include "platform/ui/Matrix.h"
#include "platform/ui/PopUpButton.h"
#include "platform/ui/QtFont.h"
#include "platform/ui/TableColumn.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowController.h"

#include <algorithm>

using platform::CalendarDate;

namespace {

const QString& kUseDurationTheme = SelectionThemeSupport::kUseDurationThemeKey;
const QString kSortOrder = QStringLiteral("SortOrder");
const QString kDefaultFontSize = QStringLiteral("DefaultFontSize");
const QString kEventSelected = QStringLiteral("EventSelected");
const QString kDateSelected = QStringLiteral("DateSelected");
const QString kTimeColumn = QStringLiteral("time");
const QString kDateColumn = QStringLiteral("date");
// The rows of a font of 12 points or smaller; larger fonts take three
// times their size (applyFontSize).
constexpr double kRowHeight = 36;

// The one item cell of every event list's "time" column.
const platform::CellRef& sharedItemCell()
{
    static const platform::CellRef cell = DyEventTableController::makeCalendarCell();
    return cell;
}

// The start of an entry, else the due date of a to-do.
CalendarDate listTimeOf(const Event& entry)
{
    return EventSort::listTime(entry);
}

platform::Document* documentOfWindow(platform::Window* window)
{
    // Only a window whose delegate is a window controller leads to a document; any other window,
    // or none, gives null.
    auto* controller = window ? dynamic_cast<platform::WindowController*>(window->delegate()) : nullptr;
    return controller ? controller->document() : nullptr;
}

} // namespace

EventController::EventController() : m_filters(std::make_shared<EventFilterController>())
{
    initialize();
    registerActions();
}

EventController::~EventController()
{
    // The observers' callbacks hold a plain pointer to this object, so they are removed before it
    // goes. The table is shared and can outlive the controller, so its pointers back here are
    // cleared too.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
}

void EventController::initialize()
{
    // A static initialiser runs once per process, so the default themes are registered by the
    // first list and not again by later ones.
    static const bool registered = [] {
        platform::UserDefaults::standard().registerDefaults(
            {{SelectionThemeSupport::kDurationThemesKey, SelectionThemeSupport::defaultThemes()}});
        return true;
    }();
    (void)registered;
}

void EventController::registerActions()
{
    // The names must match the strings that loadView and configTableView give to the buttons and
    // the table, since an action is found by its name.
    registerAction(QStringLiteral("filterAction:"), [this](platform::Object* sender) { filterAction(sender); });
    registerAction(QStringLiteral("toggleSearchResult:"), [this](platform::Object* sender) { toggleSearchResult(sender); });
    registerAction(QStringLiteral("toggleSortOrder:"), [this](platform::Object* sender) { toggleSortOrder(sender); });
    registerAction(QStringLiteral("toggleDisplayColors:"), [this](platform::Object* sender) { toggleDisplayColors(sender); });
    registerAction(QStringLiteral("toggleDisplayEffects:"), [this](platform::Object* sender) { toggleDisplayEffects(sender); });
    registerAction(QStringLiteral("resetSearch:"), [this](platform::Object* sender) { resetSearch(sender); });
    registerAction(QStringLiteral("setDisplayDuration:"), [this](platform::Object* sender) { setDisplayDuration(sender); });
    registerAction(QStringLiteral("doubleAction:"), [this](platform::Object* sender) { doubleAction(sender); });
    registerAction(QStringLiteral("clear:"), [this](platform::Object* sender) { clear(sender); });
    registerAction(QStringLiteral("copy:"), [this](platform::Object* sender) { copy(sender); });
    registerAction(QStringLiteral("paste:"), [this](platform::Object* sender) { paste(sender); });
    registerAction(QStringLiteral("deleteBackward:"), [this](platform::Object* sender) { deleteBackward(sender); });
    // The Delete key deletes the selected rows as Backspace does.
    registerAction(QStringLiteral("deleteForward:"), [this](platform::Object* sender) { deleteBackward(sender); });
}

// ================= The list's views

std::shared_ptr<platform::View> EventController::loadView(const platform::Rect& frame)
{
    using namespace platform;
    constexpr double bar = 24;
    m_view = std::make_shared<View>(frame);
    const double width = frame.width(), height = frame.height();

    m_tableView = std::make_shared<DyEventListTableView>(Rect(0, bar, width, std::max(0.0, height - bar)));
    m_tableView->setAutoresizingMask(ViewWidthSizable | ViewHeightSizable);
    m_tableView->setHeaderVisible(false);
    m_tableView->setAllowsMultipleSelection(true);
    // One column of items across the list, following its width: the item
    // cell heads each day's run with the date and shows the times and the
    // summary beside them.
    auto column = std::make_shared<TableColumn>(kTimeColumn);
    column->setMinWidth(40);
    column->setWidth(std::max(40.0, width));
    m_tableView->addTableColumn(column);
    m_tableView->setColumnAutoresizingStyle(TableView::ColumnAutoresizing::FirstColumnOnly);
    // A row shows the item cell's lines: a day's date over the times, the
    // summary beside them (one line's height shows no summary at all).
    m_tableView->setRowHeight(kRowHeight);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);

    m_filterMatrix = EventFilterController::makeFilterMatrix(QStringLiteral("filterAction:"), this);
    m_filterMatrix->setFrameOrigin(Point(0, 1));
    m_filters->setFilterMatrix(m_filterMatrix.get());

    double x = m_filterMatrix->frame().maxX() + 4;
    // Each toggle is 24 wide and moves x on by 26, leaving a gap of 2. If the filter matrix ends
    // at 100, the toggles stand at 104 and 130 and the duration button starts at 156; in a view
    // 300 wide it gets the remaining 144, and never less than 40.
    auto toggle = [&](const QString& title, const QString& action) {
        auto button = std::make_shared<Button>(Rect(x, 1, 24, 22), Button::Type::Toggle);
        button->setTitle(title);
        button->setAction(action, this);
        x += 26;
        return button;
    };
    m_searchButton = toggle(QStringLiteral("?"), QStringLiteral("toggleSearchResult:"));
    // A search result handed over before the list was shown stays shown.
    m_searchButton->setState(m_displaySearchResult ? 1 : 0);
    m_sortButton = toggle(QStringLiteral("\u2195"), QStringLiteral("toggleSortOrder:"));
    m_durationButton = std::make_shared<PopUpButton>(Rect(x, 1, std::max(40.0, width - x), 22));
    m_durationButton->setAutoresizingMask(ViewWidthSizable);
    m_durationButton->setAction(QStringLiteral("setDisplayDuration:"), this);

    for (const std::shared_ptr<View>& view : std::initializer_list<std::shared_ptr<View>>{
             m_tableView, m_filterMatrix, m_searchButton, m_sortButton, m_durationButton})
        m_view->addSubview(view);
    // Comes last because it sets up the column, the sort and duration buttons and the filter
    // matrix made above.
    awakeFromNib();
    return m_view;
}

void EventController::awakeFromNib()
{
    configTableView(m_tableView.get());
    configDurationButton();
    if (m_sortButton)
        m_sortButton->setState(platform::UserDefaults::standard().boolForKey(kSortOrder) ? 1 : 0);
    // Set before any fetch, so the timeless items count as rows from the first display on.
    m_displayTimelessEvents = true;
    m_filters->restoreFilterButtons();
    platform::NotificationCenter::defaultCenter().addObserver(
        sharedAs<EventController>(), QStringLiteral("PreferencesChanged"), QVariant(),
        [this](const platform::Notification& notification) { preferencesChanged(notification); });
}

void EventController::configTableView(platform::TableView* table)
{
    if (!table)
        return;
    for (const platform::TableColumnRef& column : table->tableColumns())
        if (column->identifier() == kTimeColumn)
            column->setDataCell(sharedItemCell());
    table->setAction(QString(), this);
    table->setDoubleAction(QStringLiteral("doubleAction:"));
    table->setIntercellSpacing(platform::Size(0, 0));
    applyFontSize(false);
}

void EventController::applyFontSize(bool always)
{
    if (!m_tableView)
        return;
    const int size = int(platform::UserDefaults::standard().integerForKey(kDefaultFontSize));
    // The row height is three times the font size, so a third of it is the size now in effect. At
    // first set-up only a size above 12 that exceeds it counts: size 14 against 36 / 3 = 12 gives
    // rows of 42. After a preference change any difference counts, so going back to 12 returns the
    // rows to 36. A size of zero or less changes nothing.
    const double third = m_tableView->rowHeight() / 3;
    const bool change = always ? third != size : (size > 12 && third < size);
    if (!change || size <= 0)
        return;
    // The item sizes are reset before the reload, so that the rows are not drawn with measures
    // taken for the old font.
    EventItem::resetSizes();
    m_tableView->setRowHeight(3.0 * size);
    m_tableView->reloadData();
}

void EventController::configDurationButton()
{
    if (!m_durationButton)
        return;
    m_durationButton->setBezelStyle(2);
    m_durationButton->setBordered(false);
    m_durationButton->setFont(platform::QtFont::systemFontOfSize(10));
    // Rebuilding from empty lets this run again after a preference change. It drops the selected
    // item too, which is why preferencesChanged calls selectDefaultDuration straight afterwards.
    m_durationButton->removeAllItems();
    const int count = int(SelectionThemeSupport::userThemes().size());
    for (int row = 0; row < count; ++row) {
        m_durationButton->addItemWithTitle(SelectionThemeSupport::localNameForRow(row));
        // The tag is the theme's row. selectedThemeKey, selectedDurationTheme and
        // selectDefaultDuration all depend on this equality.
        m_durationButton->setTagOfItemAtIndex(row, row);
    }
    m_durationButton->setArrowPosition(platform::PopUpButton::ArrowPosition::ArrowAtBottom);
}

void EventController::selectDefaultDuration()
{
    if (!m_durationButton)
        return;
    CalendarLayout* layout = m_delegate ? m_delegate->calendarLayout() : nullptr;
    // The window's own layout decides first. The application-wide default is consulted only for
    // the default window and only when the layout names no theme; setDisplayDuration stores the
    // choice in the same two places.
    QString key = layout ? layout->dictionaryValueForKey(kUseDurationTheme).toString() : QString();
    if (key.isEmpty() && isDefaultDocument())
        key = platform::UserDefaults::standard().stringForKey(kUseDurationTheme);
    m_durationButton->selectItemWithTag(
        SelectionThemeSupport::rowForSelectionKey(key, int(SelectionThemeSupport::userThemes().size())));
}

void EventController::preferencesChanged(const platform::Notification&)
{
    configDurationButton();
    selectDefaultDuration();
    applyFontSize(true);
}

// ================= State

DyCalendarDocument* EventController::document() const
{
    // Null while the list is hidden, because didHide clears the delegate. Callers must test it
    // each time and not keep the pointer.
    return m_delegate ? m_delegate->calendarDocument() : nullptr;
}

bool EventController::isDefaultDocument() const
{
    return m_delegate && m_delegate->isDefaultWindowController();
}

void EventController::sortEntries(EventList& entries) const
{
    // The sort button's state is the order itself; before the button exists the order is that of
    // an unpressed button.
    EventSort::sortEvents(entries, m_sortButton && m_sortButton->state() == 1);
}

void EventController::setEvents(std::optional<EventList> events)
{
    m_events = std::move(events);
    // Having no list is kept apart from an empty one: doubleAction does nothing without a list,
    // while the row count is the same for both.
    if (m_events)
        sortEntries(*m_events);
}

void EventController::setTimelessEvents(const EventList& events)
{
    // The timeless items come unfiltered from the model, so the type filter is applied here,
    // before sorting.
    m_timelessEvents = filteredEventTypes(events);
    sortEntries(m_timelessEvents);
}

bool EventController::displaySearchResult() const
{
    // Once the button exists its state is the truth, since a click changes it before the action
    // runs. The field serves only until then, for a search result handed over before loadView.
    return m_searchButton ? m_searchButton->state() == 1 : m_displaySearchResult;
}

// ================= Rows

int EventController::timelessRowCount() const
{
    // A search result shows only what was found, so the timeless rows count as none although
    // m_timelessEvents still holds them.
    return m_displayTimelessEvents && !displaySearchResult() ? int(m_timelessEvents.size()) : 0;
}

int EventController::numberOfEventsInTableView(platform::TableView* table) const
{
    if (!table || table != m_tableView.get())
        return 0;
    return timelessRowCount() + (m_events ? int(m_events->size()) : 0);
}

EventController::EventRef EventController::objectForRow(int row) const
{
    // With 2 timeless items and 3 events, rows 0 and 1 are timeless, row 4 is event 2, and row 5
    // is out of range and gives null.
    const int timeless = timelessRowCount();
    if (row < 0)
        return nullptr;
    if (row < timeless)
        return m_timelessEvents[size_t(row)];
    if (m_events && row - timeless < int(m_events->size()))
        return (*m_events)[size_t(row - timeless)];
    return nullptr;
}

std::optional<int> EventController::tableRowForEvent(const EventRef& event, const CalendarDate& date) const
{
    if (!event)
        return std::nullopt;
    std::optional<int> row;
    // The choice between the list and an empty one yields a copy, which this reference keeps
    // alive; the iterators found below belong to that copy, and only their distance from its start
    // is used.
    const EventList& entries = m_events ? *m_events : EventList();
    // A stored item stands in the list as its record's own item; an
    // occurrence shares its series' record but is an item of its own.
    if (const auto record = event->XMLElement()) {
        const EventRef stored = EventFilterController::itemOf(record);
        const auto found = std::find(entries.begin(), entries.end(), stored);
        if (stored && found != entries.end() && EventSort::isSameEvent(**found, *event, date))
            row = int(found - entries.begin());
    }
    // An occurrence is looked for by kind and date, and only when the date lies in a closed
    // displayed range. The first match wins. With the theme "*" both ends are invalid and this
    // search is skipped.
    if (!row && date.isValid()) {
        CalendarDate from, to;
        displayFromDate(&from, &to);
        if (from.isValid() && to.isValid() && DayUtilities::isBetweenDateRange(date, DyDateRange{from, to})) {
            const QString kind = event->className();
            for (size_t i = 0; i < entries.size() && !row; ++i)
                if (entries[i]->className() == kind && EventSort::isSameEvent(*entries[i], *event, date))
                    row = int(i);
        }
    }
    const int timeless = timelessRowCount();
    if (timeless > 0) {
        // The position in the events becomes a table row by adding the timeless rows above: event
        // 3 under 2 timeless rows is row 5. An item not among the events may still be a timeless
        // one, whose position is already its row.
        if (row)
            return *row + timeless;
        const auto found = std::find(m_timelessEvents.begin(), m_timelessEvents.end(), event);
        if (found != m_timelessEvents.end())
            return int(found - m_timelessEvents.begin());
    }
    return row;
}

void EventController::deselectQuietly()
{
    if (!m_tableView)
        return;
    // The earlier value is put back rather than set to true, so a call made while notices are
    // already held back does not switch them on again.
    const bool post = m_postNotification;
    m_postNotification = false;
    m_tableView->deselectAll();
    m_postNotification = post;
}

void EventController::selectTableRowForEvent(const EventRef& event, const CalendarDate& date)
{
    if (!m_tableView)
        return;
    // Selecting by code must not post "EventSelected", or lists answering each other's notices
    // could go round in circles. Unlike deselectQuietly, this leaves notices switched on at the
    // end.
    m_postNotification = false;
    const std::optional<int> row = tableRowForEvent(event, date);
    if (!row)
        m_tableView->deselectAll();
    else if (*row != m_tableView->selectedRow() || m_tableView->numberOfSelectedRows() != 1) {
        // Reached only if the selection really differs, so a row that is already the sole
        // selection is not scrolled back into view under the user.
        m_tableView->selectRow(*row, false);
        m_tableView->scrollRowToVisible(*row);
    }
    m_postNotification = true;
}

// ================= Selection

std::optional<EventController::EventList> EventController::selectedEvents() const
{
    // No selection gives nothing rather than an empty list. Rows that no longer have an item are
    // skipped, so the list can be shorter than the number of selected rows, and callers test for
    // empty as well.
    if (!m_tableView || m_tableView->numberOfSelectedRows() == 0)
        return std::nullopt;
    EventList selected;
    for (int row : m_tableView->selectedRows())
        if (EventRef entry = objectForRow(row))
            selected.push_back(std::move(entry));
    return selected;
}

void EventController::setSelectedEvent(const EventRef& event, const CalendarDate& date)
{
    const int selected = m_tableView ? m_tableView->selectedRow() : -1;
    // If the selected row already shows the event, the selection and scroll position are left as
    // they are. A null event never matches here and goes on to clear the selection.
    if (selected >= 0 && event) {
        const EventRef entry = objectForRow(selected);
        if (entry && entry->className() == event->className() && EventSort::isSameEvent(*entry, *event, date))
            return;
    }
    selectTableRowForEvent(event, date);
}

void EventController::tableViewSelectionDidChange(const platform::Notification& notification)
{
    // Ignores other tables, selections made by code and a hidden list; only a change by the user
    // in this table is announced.
    if (notification.objectRef().get() != m_tableView.get() || !m_postNotification || !m_delegate)
        return;
    platform::Window* window = m_delegate->eventListWindow();
    if (window && window->firstResponder() != m_tableView.get())
        window->makeFirstResponder(m_tableView.get());
    QVariantMap info{{QStringLiteral("Sender"), platform::objectVariant(this)},
                     {QStringLiteral("Window"), platform::objectVariant(window)}};
    auto& center = platform::NotificationCenter::defaultCenter();
    if (m_tableView->numberOfSelectedRows() == 1) {
        const EventRef entry = objectForRow(m_tableView->selectedRow());
        info.insert(QStringLiteral("Event"), platform::objectVariant(entry.get()));
        center.postNotificationName(kEventSelected, info);
        const CalendarDate start = entry ? entry->startTime() : CalendarDate();
        // The delegate is tested again because didHide clears it, and a receiver of the first
        // notice may have led there. The date is announced only for a calendar window and an entry
        // with a valid start.
        if (start.isValid() && m_delegate && m_delegate->isCalendarWindowController())
            center.postNotificationName(kDateSelected, QVariantMap{{QStringLiteral("Window"), platform::objectVariant(window)},
                                                                  {QStringLiteral("Date"), platform::toVariant(start)}});
        return;
    }
    // No row or several rows: the window's selected event is cleared, and the notice goes out
    // without an "Event" entry, so eventSelected in a receiving list reads a null event.
    m_delegate->setSelectedEvent(nullptr);
    center.postNotificationName(kEventSelected, info);
}

// ================= The drawer

void EventController::didDisplay(EventControllerDelegate* delegate)
{
    // The delegate must be set first: selectDefaultDuration reads the layout through it.
    m_delegate = delegate;
    m_isVisible = true;
    selectDefaultDuration();
    addEventObservers();
}

void EventController::didHide(EventControllerDelegate*)
{
    m_delegate = nullptr;
    m_isVisible = false;
    removeEventObservers();
}

void EventController::addEventObservers()
{
    auto& center = platform::NotificationCenter::defaultCenter();
    const auto self = sharedAs<EventController>();
    // Removing first makes a second didDisplay without a didHide harmless; otherwise each notice
    // would be handled twice.
    removeEventObservers();
    center.addObserver(self, QStringLiteral("EventChanged"), QVariant(), [this](const platform::Notification& n) { eventChanged(n); });
    center.addObserver(self, kEventSelected, QVariant(), [this](const platform::Notification& n) { eventSelected(n); });
    center.addObserver(self, QStringLiteral("EventInserted"), QVariant(), [this](const platform::Notification& n) { eventInserted(n); });
    center.addObserver(self, QStringLiteral("EventDeleted"), QVariant(), [this](const platform::Notification& n) { eventDeleted(n); });
}

void EventController::removeEventObservers()
{
    auto& center = platform::NotificationCenter::defaultCenter();
    // Removed name by name, so that the "PreferencesChanged" observer added in awakeFromNib stays
    // and a hidden list still follows the font size and themes.
    for (const char* name : {"EventChanged", "EventSelected", "EventInserted", "EventDeleted"})
        center.removeObserver(this, QString::fromLatin1(name), QVariant());
}

void EventController::updateViews(bool refetch)
{
    if (!m_tableView)
        return;
    // Without a refetch the rows are only drawn again from the items already held, and the
    // selection is not touched.
    if (!refetch) {
        m_tableView->reloadData();
        return;
    }
    deselectQuietly();
    fetchEvents();
    m_tableView->reloadData();
    selectTableRowForEvent(document() && document()->calendarModel() ? document()->calendarModel()->selectedEvent() : nullptr);
}

// ================= Actions

void EventController::filterAction(platform::Object*)
{
    // The selection goes before the fetch, since a row number kept across it could point at a
    // different item. It goes quietly, so other views do not see the event as deselected, and the
    // model's selected event is selected again at the end.
    deselectQuietly();
    saveFilterButtons();
    fetchEvents();
    if (m_tableView)
        m_tableView->reloadData();
    selectTableRowForEvent(document() && document()->calendarModel() ? document()->calendarModel()->selectedEvent() : nullptr);
}

void EventController::setSearchArray(EventList events)
{
    // The refetch below sorts the listed entries, once.
    m_searchArray = std::move(events);
    m_displaySearchResult = true;
    if (m_searchButton)
        m_searchButton->setState(1);
    // A search result is not limited by the duration, so the button is off while one is shown;
    // toggleSearchResult switches it on again.
    if (m_durationButton)
        m_durationButton->setEnabled(false);
    filterAction(nullptr);
}

void EventController::toggleSearchResult(platform::Object* sender)
{
    m_displaySearchResult = displaySearchResult();
    const Tags remembered = currentFilters();
    if (m_durationButton)
        m_durationButton->setEnabled(!displaySearchResult());
    // The search and the normal display each have their own filter tags, and this exchanges them:
    // the tags in use are saved and those saved at the last toggle return. The current ones must
    // be read before setFilters replaces them.
    setFilters(m_savedFilters);
    m_savedFilters = remembered;
    filterAction(sender);
}

void EventController::resetSearch(platform::Object* sender)
{
    if (!displaySearchResult())
        return;
    m_searchArray.clear();
    m_displaySearchResult = false;
    // The state is changed by hand because no click did it; toggleSearchResult reads the button
    // and then treats this as switching the search off.
    if (m_searchButton)
        m_searchButton->setState(0);
    toggleSearchResult(sender);
}

void EventController::toggleSortOrder(platform::Object* sender)
{
    // The refetch sorts by the button's new state. Only the default window saves the order, so
    // other windows can be sorted differently without changing what awakeFromNib restores next
    // time.
    filterAction(sender);
    if (isDefaultDocument() && m_sortButton)
        platform::UserDefaults::standard().setObject(m_sortButton->state() == 1, kSortOrder);
}

void EventController::toggleDisplayColors(platform::Object*)
{
    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    const QString key = QStringLiteral("DrawColoredEventItemList");
    defaults.setObject(!defaults.boolForKey(key), key);
    if (m_tableView)
        m_tableView->reloadData();
}

void EventController::toggleDisplayEffects(platform::Object*)
{
    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    const QString key = QStringLiteral("DrawCellEffects");
    // Effects count as on while the key has never been set, so the first toggle stores false.
    // Reading the bare boolean would take an unset key for off.
    const bool effects = defaults.objectForKey(key).isValid() ? defaults.boolForKey(key) : true;
    defaults.setObject(!effects, key);
    if (m_tableView)
        m_tableView->reloadData();
}

void EventController::setDisplayDuration(platform::Object*)
{
    const QString key = selectedThemeKey();
    if (CalendarLayout* layout = m_delegate ? m_delegate->calendarLayout() : nullptr)
        layout->setDictionaryValue(key, kUseDurationTheme);
    if (isDefaultDocument())
        platform::UserDefaults::standard().setObject(key, kUseDurationTheme);
    // The new range takes effect through the refetch, which reads the theme from the button; the
    // sender passed on is not used.
    filterAction(m_searchButton.get());
}

void EventController::doubleAction(platform::Object*)
{
    if (!m_events || !m_tableView || m_tableView->numberOfSelectedRows() != 1)
        return;
    // The inspector is only opened, never closed, by a double click, and one that is already
    // visible is left alone.
    const auto inspector = DyInspectorSupport::sharedInspectorController();
    if (inspector && !inspector->isVisible())
        inspector->showWindow();
}

// ================= Duration themes

QString EventController::durationThemeAtIndex(int row)
{
    return SelectionThemeSupport::localValueForRow(row);
}

QString EventController::selectedThemeKey() const
{
    const int tag = m_durationButton ? m_durationButton->selectedTag() : -1;
    // The key follows from the button's tag: tag 2 gives "Theme2". With no button or no selected
    // item the tag is negative and the first theme, "Theme0", is taken.
    return QStringLiteral("Theme%1").arg(tag < 0 ? 0 : tag);
}

QString EventController::selectedDurationTheme() const
{
    const int tag = m_durationButton ? m_durationButton->selectedTag() : -1;
    return durationThemeAtIndex(tag < 0 ? 0 : tag);
}

void EventController::displayFromDate(CalendarDate* from, CalendarDate* to) const
{
    const QString theme = selectedDurationTheme();
    // "*" names no range: nothing to evaluate.
    if (theme.isEmpty() || theme == u"*")
        return;
    SelectionThemeSupport::selectionIntervalForTheme(theme, from, to);
}

// ================= Notifications

platform::Window* EventController::windowOfSender(const platform::Object* sender)
{
    // A notice may come from a view, a window controller or another event list, and each reaches
    // its window in its own way. A null sender fails all three casts and gives null.
    if (const auto* view = dynamic_cast<const platform::View*>(sender))
        return view->window();
    if (const auto* controller = dynamic_cast<const platform::WindowController*>(sender))
        return const_cast<platform::WindowController*>(controller)->window();
    if (const auto* list = dynamic_cast<const EventController*>(sender))
        return list->m_delegate ? list->m_delegate->eventListWindow() : nullptr;
    return nullptr;
}

bool EventController::isSameDocument(const platform::Object* sender) const
{
    if (!sender)
        return false;
    if (sender == this)
        return true;
    platform::Window* other = windowOfSender(sender);
    if (!other)
        return false;
    const platform::Document* own = documentOfWindow(m_delegate ? m_delegate->eventListWindow() : nullptr);
    const platform::Document* theirs = documentOfWindow(other);
    // Two windows show the same document when their file names agree. Documents without a file
    // name never match, or all unsaved ones would count as one; for them isNotificationForMe goes
    // on to ask whether the document contains the event.
    return own && theirs && !own->fileName().isEmpty() && own->fileName() == theirs->fileName();
}

bool EventController::documentContainsEvent(const EventRef& event) const
{
    const DyCalendarDocument* own = document();
    return event && own && own->documentContainsEvent(event);
}

bool EventController::isNotificationForMe(const platform::Notification& notification) const
{
    const QVariantMap info = notification.objectDictionary();
    // The sender is tried first, then the single "Event", then the list under "Events"; one hit is
    // enough. Keys absent from the notice give null objects, which fail each test.
    if (isSameDocument(info.value(QStringLiteral("Sender")).value<platform::ObjectRef>().get()))
        return true;
    if (documentContainsEvent(std::dynamic_pointer_cast<Event>(info.value(QStringLiteral("Event")).value<platform::ObjectRef>())))
        return true;
    for (const QVariant& item : info.value(QStringLiteral("Events")).toList())
        if (documentContainsEvent(std::dynamic_pointer_cast<Event>(item.value<platform::ObjectRef>())))
            return true;
    return false;
}

void EventController::eventInserted(const platform::Notification& notification)
{
    if (isNotificationForMe(notification))
        filterAction(nullptr);
}

void EventController::eventDeleted(const platform::Notification& notification)
{
    const QVariantMap info = notification.objectDictionary();
    const platform::ObjectRef sender = info.value(QStringLiteral("Sender")).value<platform::ObjectRef>();
    bool refresh = sender.get() == this || isSameDocument(sender.get());
    // A deletion in another window still leaves this list stale when it
    // listed one of the deleted items.
    if (!refresh) {
        QVariantList deleted = info.value(QStringLiteral("Events")).toList();
        // Both forms of the notice are tested alike: the single event joins the list, and if
        // absent it becomes a null item that the loop skips.
        deleted << info.value(QStringLiteral("Event"));
        for (const QVariant& value : deleted) {
            const auto item = std::dynamic_pointer_cast<Event>(value.value<platform::ObjectRef>());
            if (!item)
                continue;
            // Matches the same object or the same uid, as another window may hold its own object
            // for the item. Empty uids are not compared, or items without one would all match each
            // other.
            auto listed = [&](const EventRef& entry) { return entry == item || (entry && !item->uid().isEmpty() && entry->uid() == item->uid()); };
            if ((m_events && std::any_of(m_events->begin(), m_events->end(), listed))
                || std::any_of(m_timelessEvents.begin(), m_timelessEvents.end(), listed))
                refresh = true;
        }
    }
    if (!refresh)
        return;
    // The search array still holds the deleted item, so filtering it again would show it once
    // more; the delegate repeats the search instead.
    if (displaySearchResult() && m_delegate)
        m_delegate->search(nullptr);
    else
        filterAction(nullptr);
}

void EventController::eventChanged(const platform::Notification& notification)
{
    if (!isNotificationForMe(notification))
        return;
    const QVariantMap info = notification.objectDictionary();
    const auto event = std::dynamic_pointer_cast<Event>(info.value(QStringLiteral("Event")).value<platform::ObjectRef>());
    const QString key = info.value(QStringLiteral("Key")).toString();
    // Changes that can move an item into or out of the list need a refetch: no known event, an
    // item without times, a new status or a new recurrence.
    if (!event || (!event->startTime().isValid() && !event->storedEndTime().isValid()) || key == u"status"
        || key == u"recurrence") {
        filterAction(nullptr);
        return;
    }
    // For other keys changed from the same document the list already holds the item, so drawing
    // the rows again is enough.
    if (isSameDocument(info.value(QStringLiteral("Sender")).value<platform::ObjectRef>().get()))
        m_tableView->reloadData();
    else
        filterAction(nullptr);
}

void EventController::eventSelected(const platform::Notification& notification)
{
    const QVariantMap info = notification.objectDictionary();
    const platform::ObjectRef sender = info.value(QStringLiteral("Sender")).value<platform::ObjectRef>();
    // The list's own notice is ignored, since its selection is already right. A hidden or empty
    // list has no row to select.
    if (sender.get() == this || !m_isVisible || !m_events || m_events->empty() || !m_delegate)
        return;
    platform::Window* window = windowOfSender(sender.get());
    // Selections are followed only within one window; another window on the same document keeps
    // its own.
    if (!window || window != m_delegate->eventListWindow())
        return;
    setSelectedEvent(std::dynamic_pointer_cast<Event>(info.value(QStringLiteral("Event")).value<platform::ObjectRef>()),
                     info.value(QStringLiteral("Date")).value<CalendarDate>());
}

// ================= Table data source and delegate

QVariant EventController::tableViewObjectValueForTableColumn(platform::TableView*, platform::TableColumn* column, int row)
{
    const EventRef entry = objectForRow(row);
    if (!entry || !column)
        return QVariant();
    const QString identifier = column->identifier();
    if (identifier == kDateColumn)
        return EventItemExtensions::eventDateDescription(*entry);
    // The item cell gets its content in tableViewWillDisplayCell, so this column has no value of
    // its own.
    if (identifier == kTimeColumn)
        return QVariant();
    return entry->valueForKey(identifier);
}

void EventController::tableViewWillDisplayCell(platform::TableView*, platform::Cell* cell, platform::TableColumn* column, int row)
{
    auto* itemCell = dynamic_cast<CalendarItemCellInterface*>(cell);
    if (!itemCell || !column || column->identifier() != kTimeColumn)
        return;
    const EventRef entry = objectForRow(row);
    // A row without an item is written to the cell too, with invalid times, since the shared cell
    // would otherwise still show the item drawn before.
    itemCell->setEvent(entry);
    itemCell->setStartTime(entry ? entry->startTime() : CalendarDate());
    itemCell->setEndTime(entry ? entry->endTime() : CalendarDate());
    itemCell->setTwoColumnLayout(true);
    const EventRef above = row > 0 ? objectForRow(row - 1) : nullptr;
    const CalendarDate time = entry ? listTimeOf(*entry) : CalendarDate();
    const CalendarDate aboveTime = above ? listTimeOf(*above) : CalendarDate();
    // The date is left out only if this row and the one above both have valid times on the same
    // day. Of two entries at 9:00 and 14:00 on one day the first shows the date and the second
    // does not; the top row and rows without a time have it switched on.
    itemCell->setDisplayDate(!(time.isValid() && aboveTime.isValid() && DayUtilities::isSameDay(time, aboveTime)));
}
