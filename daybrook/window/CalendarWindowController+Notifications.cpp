// How a calendar window refreshes itself: the loader's and the model's
// posts, the selected item, the auxiliary windows, printing and the
// calendars the window shows. The window keeps no state for any of it: all
// is read from the document, its model, the page and the lists.

#include "daybrook/window/CalendarWindowController.h"

#include "daybrook/interchange/DyABSupport.h"
#include "daybrook/model/CalendarModel.h"
#include "daybrook/model/DyAlarmControllerSupport.h"
#include "daybrook/model/DyCalendarController.h"
#include "daybrook/model/DyCalendarLoadList.h"
#include "daybrook/views/CalendarView.h"
#include "daybrook/views/DyEventEditingDocument.h"
#include "daybrook/window/BookmarkController.h"
#include "daybrook/window/CalendarWindowDocument.h"
#include "daybrook/printing/DyCalendarPrintSupport.h"
#include "daybrook/window/DyLoadedCalendarsSupport.h"
#include "daybrook/window/DyMissingFilesSupport.h"
#include "daybrook/window/DySyncWindowSupport.h"
#include "daybrook/window/EventController.h"
#include "daybrook/window/StatusViewController.h"
#include "daybrookLogic/Attendee.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/Log.h"
#include "platform/core/UserAccount.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Beep.h"
#include "platform/ui/Document.h"

namespace {

// Written by showLoadedCalendarsWindow and read by the menu validation, which spells the same key
// for its check mark; the two must stay alike.
const QString kShowLoadedCalendars = QStringLiteral("ShowLoadedCalendars");
// The longest the status wheel turns for a calendar fetched again after
// another copy's notice (a whole load's time limit).
constexpr double kRefetchLimitSeconds = 60;

// A command sent while the service behind it is not installed (by its key,
// by a script): validation keeps its menu item disabled, and the user hears
// that nothing happened.
void unavailable(const char* command)
{
    platform::log(QStringLiteral("%1: nothing is installed to answer it").arg(QLatin1String(command)));
    platform::beep();
}

} // namespace

// ================= Refresh

void CalendarWindowController::updateViews(bool full)
{
    // The selected event and the panel's state are read before anything is refreshed. The shared
    // pointer also keeps the event alive until it is handed to the event list again below.
    const std::shared_ptr<Event> event = selectedEvent();
    const int state = bookmarkState();
    // The lists are refreshed in states 1 and 2 only; in any other state even a full update leaves
    // them alone.
    const bool lists = state == 2 || state == 1;
    if (event)
        m_bookmarkController->selectCalendarForEvent(calendarModel() ? calendarModel()->selectedCalendar() : nullptr,
                                                     event, false);
    // A full update goes from the page to the source list to the event list, and selects the event
    // again last, once the list has its new contents. Otherwise the page's view is just marked for
    // redrawing and the lists keep what they have.
    if (full) {
        m_calendarViewController->update();
        if (lists) {
            m_bookmarkController->update();
            m_eventController->updateViews(true);
            m_eventController->setSelectedEvent(event);
        }
    } else if (m_calendarView) {
        m_calendarView->setNeedsDisplay(true);
    }
    // Done for full and light updates alike, but only while that window is visible, so a refresh
    // never opens it.
    if (const auto loaded = DyLoadedCalendarsSupport::sharedCalendarController(); loaded && loaded->isVisible())
        loaded->update();
}

void CalendarWindowController::updateViewsForLoadedURL(const QUrl& url)
{
    // The model is told of the loaded URL before the view draws, so that drawing starts from a
    // model that knows of it. The unloading counterpart keeps the same order but only marks the
    // view as needing display.
    if (const auto model = calendarModel())
        model->refetchForLoadedURL(DyDocumentLocation::withURL(url));
    if (m_calendarView)
        m_calendarView->display();
}

void CalendarWindowController::updateViewsForUnloadedURL(const QUrl& url)
{
    if (const auto model = calendarModel())
        model->refetchForUnloadedURL(DyDocumentLocation::withURL(url));
    if (m_calendarView)
        m_calendarView->setNeedsDisplay(true);
}

// ================= Selection

std::shared_ptr<Event> CalendarWindowController::selectedEvent() const
{
    // The selection lives in the model of the document, and this controller holds no copy. Without
    // a document or a model there is no selected event.
    const DyCalendarDocument* own = calendarDocument();
    CalendarModel* model = own ? own->calendarModel() : nullptr;
    return model ? model->selectedEvent() : nullptr;
}

void CalendarWindowController::setSelectedEvent(const std::shared_ptr<Event>& event)
{
    // Events are compared by identity, so another object with equal contents counts as a new
    // selection. Passing null clears the selection.
    if (event == selectedEvent())
        return;
    // The document must take the event first: selectCategoryAndExpand reads it back through
    // selectedEvent() and would otherwise work with the old one.
    if (auto* own = dynamic_cast<CalendarWindowDocument*>(platform::WindowController::document()))
        own->setSelectedEvent(event);
    selectCategoryAndExpand(false);
    synchronizeWindowTitleWithDocumentName();
    updateMainMenuForEvent(event);
}

void CalendarWindowController::selectCategoryAndExpand(bool expand)
{
    // There are three cases in order: a selected event leads to its calendar; without one, a
    // single item selected in the source list is kept; with none or several selected there, the
    // document's own category is chosen.
    if (const std::shared_ptr<Event> event = selectedEvent()) {
        const auto model = calendarModel();
        m_bookmarkController->selectCalendarForEvent(model ? model->selectedCalendar() : nullptr, event, expand);
    } else if (m_bookmarkController->selectedItems().size() == 1) {
        // The user's own choice stays.
    } else if (const DyCalendarDocument* own = calendarDocument()) {
        m_bookmarkController->selectCategoryForDocument(*own, expand);
    }
}

// ================= Auxiliary windows

void CalendarWindowController::showLoadedCalendarsWindow(bool show)
{
    // The preference is stored before the service is looked up, so the choice is kept, and the
    // menu's check mark follows it, even when there is no window to show or hide.
    platform::UserDefaults::standard().setObject(show, kShowLoadedCalendars);
    const auto loaded = DyLoadedCalendarsSupport::sharedCalendarController();
    if (!loaded)
        return;
    if (show)
        loaded->showWindow(this);
    else if (loaded->isVisible())
        loaded->orderOut();
}

void CalendarWindowController::showLoadedCalendars(platform::Object*)
{
    // This test comes first so that a command nobody can answer leaves the preference untouched;
    // showLoadedCalendarsWindow by itself would store it. The command only ever shows the window
    // and does not toggle it.
    if (!DyLoadedCalendarsSupport::sharedCalendarController())
        return unavailable("showLoadedCalendars:");
    showLoadedCalendarsWindow(true);
}

void CalendarWindowController::showAlarmWindow(platform::Object*)
{
    if (const auto alarms = DyAlarmControllerSupport::sharedAlarmController())
        alarms->showWindow();
    else
        unavailable("showAlarmWindow:");
}

void CalendarWindowController::showAddresses(platform::Object*)
{
    if (const auto addresses = DyABSupport::sharedAddressBook())
        addresses->showPeoplePicker(this);
    else
        unavailable("showAddresses:");
}

void CalendarWindowController::showSyncManager(platform::Object*)
{
    if (const auto sync = DySyncWindowSupport::sharedController())
        sync->showWindow(this);
    else
        unavailable("showSyncManager:");
}

// ================= Printing

void CalendarWindowController::printDocument(platform::Object*) { printShowingPrintPanel(true); }

void CalendarWindowController::printShowingPrintPanel(bool)
{
    // The panel always shows: the argument never suppresses it.
    const auto printing = DyCalendarPrintSupport::sharedPrintController();
    if (!printing)
        return unavailable("printDocument:");
    // The print controller gets this window's controller as its delegate. windowWillClose is the
    // other half: it tells the print controller when that delegate goes away.
    printing->printWithDelegate(sharedAs<DyCalendarPrinting>());
}

platform::PrintInfo CalendarWindowController::printInfo() const
{
    // The print settings belong to the document, so controllers of the same document read the same
    // ones. Only without a document do the shared settings stand in.
    platform::Document* owner = WindowController::document();
    return owner ? owner->printInfo() : platform::PrintInfo::sharedPrintInfo();
}

void CalendarWindowController::setPrintInfo(const platform::PrintInfo& info)
{
    // Without a document the settings are dropped; the shared ones that printInfo() falls back to
    // are not changed from here.
    if (platform::Document* owner = WindowController::document())
        owner->setPrintInfo(info);
}

void CalendarWindowController::windowWillClose(platform::Window* window)
{
    // A print panel bound to this window goes with it.
    if (const auto printing = DyCalendarPrintSupport::sharedPrintController())
        printing->delegateWillClose(*this);
    // The base class does its closing work last, after the print controller has been told, while
    // this controller is still complete.
    WindowController::windowWillClose(window);
}

// ================= Model and calendars

std::shared_ptr<CalendarModel> CalendarWindowController::calendarModel() const
{
    // The view's model comes first, and the page's controller answers when there is no view or the
    // view has no model. Nearly everything in this file that concerns calendars goes through here,
    // so it acts on what the page shows.
    if (m_calendarView && m_calendarView->calendarModel())
        return m_calendarView->calendarModel();
    return m_calendarViewController->calendarModel();
}

QString CalendarWindowController::eventListTheme() const { return m_eventController->selectedDurationTheme(); }

QString CalendarWindowController::displayedCalendarType() const { return m_calendarViewController->calendarType(); }

std::vector<std::shared_ptr<DyCalendar>> CalendarWindowController::displayedCalendars() const
{
    const auto model = calendarModel();
    // Without a model the list is empty, so callers can loop over it without a test. Entries may
    // be null, which is why the loops below check each one.
    return model ? model->calendars() : DyCalendarList();
}

bool CalendarWindowController::containsCalendar(const std::shared_ptr<DyCalendar>& calendar) const
{
    if (!calendar)
        return false;
    // isEqual decides, not the pointer, so another object that stands for the same calendar is
    // found too.
    for (const auto& shown : displayedCalendars())
        if (shown && shown->isEqual(calendar.get()))
            return true;
    return false;
}

std::shared_ptr<DyCalendar> CalendarWindowController::calendarWithPublicURL(const QUrl& url) const
{
    // The first match wins. Calendars without a valid publishing URL are passed over, because two
    // empty QUrls compare equal and an empty argument would otherwise find an unpublished
    // calendar.
    for (const auto& shown : displayedCalendars())
        if (shown && shown->publishingURL().isValid() && shown->publishingURL() == url)
            return shown;
    return nullptr;
}

std::vector<std::shared_ptr<DyCalendar>> CalendarWindowController::syncedCalendars() const
{
    // The calendar's node carries the choice; the calendar object has no such key.
    std::vector<std::shared_ptr<DyCalendar>> synced;
    // Only the exact value "yes" counts; a calendar without a node or without the attribute is
    // left out. The result keeps the order of display.
    for (const auto& shown : displayedCalendars())
        if (shown && shown->category() && shown->category()->attributeValueForName(QStringLiteral("sync")) == QStringLiteral("yes"))
            synced.push_back(shown);
    return synced;
}

QList<QUrl> CalendarWindowController::urlsToLoad() const
{
    const DyCalendarDocument* own = calendarDocument();
    const std::optional<QStringList> list = own ? DyCalendarController::sharedController().calendarsToLoadForDocument(*own)
                                                : std::nullopt;
    // The log tells a missing list, "(null)", from an empty one; the caller gets an empty list of
    // URLs for both.
    platform::log(QStringLiteral("calendarsToLoadForDocument: %1").arg(list ? list->join(QStringLiteral(", ")) : QStringLiteral("(null)")));
    QList<QUrl> urls;
    for (const QString& text : list.value_or(QStringList()))
        urls << QUrl(text);
    return urls;
}

// ================= Loader and model posts

namespace {

// Whether a load post concerns the document: its user info names the
// document and holds an entry for the posted URL.
bool isLoadOf(const platform::Notification& notification, const DyCalendarDocument* document)
{
    const platform::ObjectRef posted = platform::objectFromVariant(notification.userInfo.value(QStringLiteral("document")));
    const QUrl url = notification.object.toUrl();
    // The cast to const void* gives the address of the whole object, so the document is recognised
    // even when the two pointers are of different base types. The null tests must stand before it,
    // and the URL must be valid before its entry is looked up.
    return document && posted && dynamic_cast<const void*>(posted.get()) == dynamic_cast<const void*>(document) && url.isValid()
           && !DyURLDictionarySupport::loadInfoForURL(notification.userInfo, url).isEmpty();
}

} // namespace

void CalendarWindowController::URLDidCancelLoading(const platform::Notification& notification)
{
    // Loads of other documents are ignored. For its own, a cancelled load needs the full update
    // just as a failed one does, since the lists change along with the page.
    if (isLoadOf(notification, calendarDocument()))
        updateViews(true);
}

void CalendarWindowController::URLDidFailedLoading(const platform::Notification& notification)
{
    if (isLoadOf(notification, calendarDocument()))
        updateViews(true);
}

void CalendarWindowController::calendarLoadFailed(const platform::Notification& notification)
{
    platform::log(QStringLiteral("loading calendar(s) failed %1")
                      .arg(notification.userInfo.isEmpty() ? QString() : platform::valueDescription(notification.userInfo)));
    // Without the service the failure is only logged, with no beep, as no command of the user is
    // waiting for an answer.
    if (const auto missing = DyMissingFilesSupport::sharedController())
        missing->showWindow(this);
}

void CalendarWindowController::documentLoaded(const platform::Notification& notification)
{
    if (notification.name != DyDocumentLoadedFinished)
        return;
    const platform::ObjectRef posted = notification.objectRef();
    // The document is compared as the one object it is, whichever base the post names.
    platform::Document* own = platform::WindowController::document();
    if (!posted || !own || dynamic_cast<const void*>(posted.get()) != dynamic_cast<const void*>(own))
        return;
    // Set before updateViews, whose full pass is what updates the page.
    m_calendarViewController->setAnimationMode(6);
    updateViews(true);
    synchronizeWindowTitleWithDocumentName();
    checkSubscriptionOfDocument();
}

void CalendarWindowController::calendarDataReplaced(const platform::Notification& notification)
{
    // A post about something other than a calendar casts to null, which containsCalendar answers
    // with false; a calendar this window does not show ends here as well.
    if (!containsCalendar(std::dynamic_pointer_cast<DyCalendar>(notification.objectRef())))
        return;
    // The selection is dropped first, since the selected event may belong to the replaced data,
    // and the cache is cleared before the update so that the page does not draw from old entries.
    setSelectedEvent(nullptr);
    if (const auto model = calendarModel())
        model->clearCache();
    updateViews(true);
    // Needed although setSelectedEvent sets the title too: with nothing selected before, that call
    // returned early.
    synchronizeWindowTitleWithDocumentName();
}

void CalendarWindowController::fetchDone(const platform::Notification& notification)
{
    const auto model = calendarModel();
    // Only the model this window shows counts, compared by identity; fetches by other windows'
    // models pass by.
    if (!model || notification.objectRef().get() != model.get() || !m_calendarView)
        return;
    // The views get their new day models first; then the layout is marked as changed and a redraw
    // is asked for, so that both work from the fetched days.
    m_calendarView->assignDayModelsToViews();
    m_calendarView->setLayoutChanged(true);
    m_calendarView->setNeedsDisplay(true);
}

void CalendarWindowController::calendarNeedsRefetch(const platform::Notification& notification)
{
    const QVariantMap& info = notification.userInfo;
    const QString user = info.value(QStringLiteral("User")).toString();
    // The window's own change notices and notices without a sender are not news.
    if (user.isEmpty() || user == platform::UserAccount::fullUserName())
        return;
    const QString urlText = info.value(QStringLiteral("publishingURL")).toString();
    const QUrl url = urlText.isEmpty() ? QUrl() : QUrl(urlText);
    // The public name arrives percent-encoded, so "Team%20Plan" becomes "Team Plan". It is used
    // for the status text only; the calendar is found by its URL.
    const QString name = QUrl::fromPercentEncoding(info.value(QStringLiteral("publicName")).toString().toUtf8());
    // This last early return stands before the wheel starts. From beginWork on, every path runs
    // down to endWork, and a return added in between would leave the wheel turning up to its
    // limit.
    if (!url.isValid()) {
        platform::log(QStringLiteral("refetchSharedCalendar URL is nil"));
        return;
    }
    // The wheel turns while the calendar is fetched again, and no longer.
    const std::shared_ptr<StatusViewController> status = m_statusViewController;
    // The local shared pointer makes sure that the object that began the work is also the one that
    // ends it, even if the member changes meanwhile. Without a status bar the calendar is fetched
    // all the same.
    if (status)
        status->beginWork(url, QVariantMap{{QStringLiteral("status"), QStringLiteral("%1 changed %2").arg(user, name)}},
                          kRefetchLimitSeconds);
    const DyCalendarRef calendar = calendarWithPublicURL(url);
    if (!calendar)
        platform::log(QStringLiteral("calendar for URL not found: %1").arg(url.toString()));
    else if (auto* own = dynamic_cast<CalendarWindowDocument*>(platform::WindowController::document()))
        own->refetchSharedCalendar(calendar);
    if (status)
        status->endWork();
}

void CalendarWindowController::attendeesSelected(const platform::Notification& notification)
{
    // Several windows can hear the same post, and only the main one may act, or the attendees
    // would be added once per window. The loaded test comes first so that window() is not asked
    // for a window that is not there yet.
    if (!isWindowLoaded() || !window()->isMainWindow())
        return;
    auto* editing = dynamic_cast<DyEventEditingDocument*>(platform::WindowController::document());
    if (!editing)
        return;
    // The document decides which event is to be edited. What it returns, not the selected event
    // itself, is checked and changed from here on, and it may be null.
    const std::shared_ptr<Event> event = editing->prepareUpdateEvent(selectedEvent());
    std::vector<platform::ObjectRef> attendees;
    // Values that hold no object are dropped, so the list handed on has no null entries.
    for (const QVariant& value : notification.object.toList())
        if (platform::ObjectRef attendee = platform::objectFromVariant(value))
            attendees.push_back(std::move(attendee));
    if (!event || attendees.empty())
        return;
    // The beep is kept for a real attempt to change a locked event; a post with no event or no
    // attendees has already ended silently above.
    if (event->isLocked()) {
        platform::beep();
        return;
    }
    editing->addAttachments(attendees, event, sharedAs<platform::Object>());
}
