#pragma once

#include "daybrook/app/DyAlarmWindowController.h"
#include "daybrook/model/CalendarModel.h"
#include "daybrook/model/DyCalendarDocument.h"
#include "daybrook/model/DyCalendarURLLoading.h"
#include "daybrook/views/DyEventEditingDocument.h"
#include "daybrook/views/DyHistoryManager.h"
#include "daybrook/window/CalendarWindowDocument.h"
#include "platform/ui/Document.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class DyCalendarWindowControllerSupport;
class DyChangedFilesMerge;
class DyXMLQualifier;
class Event;
class Recurrence;
class Reminder;
namespace platform {
class FileWatcher;
class SlicedWork;
class Timer;
}

// The document of one opened calendar: a calendar package, an iCalendar file
// or a vCalendar file, local or at a remote URL. It owns the calendar model
// that holds the calendar's data and shown range, binds the model to its
// calendar in the registry, hands the data the loader fetched to the model,
// keeps its file name in one normal form (the calendar's document path, with
// symbolic links resolved) and is the one way into the calendar's items for
// views, lists, the inspector and interchange.
//
// The document parses and formats nothing itself: reading, converting and
// committing are the model's. Its windows are made by the main window's
// controller class, by name (DyCalendarWindowControllerSupport). Main thread
// only.
class CalendarDocument : public platform::Document,
                         public DyCalendarDocument,
                         public DyCalendarURLLoading,
                         public DyEventFetching,
                         public DyAlarmDocument,
                         public DyEventEditingDocument,
                         public CalendarWindowDocument {
public:
    using EventRef = std::shared_ptr<Event>;
    using EventList = std::vector<EventRef>;

    // Posted after every successful commit; object: the document.
    static inline const QString kDocumentSaved = QStringLiteral("DocumentSaved");

    CalendarDocument();
    ~CalendarDocument() override;
    QString className() const override { return QStringLiteral("CalendarDocument"); }

    // ================= Types, reading and loaded data
    // The type of the selected calendar's extension ("ics", "vcs", "xml"),
    // else the type the document recorded.
    QString fileType() const override;
    // "ics", "vcs" and "calendar" (any case) set their type; any other
    // extension leaves it.
    void setFileTypeForFileName(const QString& path);
    // The type of the calendar selected in the first window's source list
    // (by its "href"); fileType without one.
    QString selectedFileType() const;
    // No backup copies of iCalendar and vCal files.
    bool keepBackupFile() const;

    // Makes the model for the URL's calendar (the registry's equal calendar
    // preferred) and selects the URL; reads nothing: the loader brings the
    // data later. False when no model can be made.
    bool initWithContentsOfURL(const QUrl& url, const QString& type) override;
    // The same, with the calendar marked loaded (a revert or a read of the platform).
    bool readFromURL(const QUrl& url, const QString& type) override;
    bool readFromFile(const QString& path, const QString& type) override;

    // DyCalendarURLLoading: each ends in setData.
    void URLDidFinishLoadingData(const DyDocumentLocation& location, const QByteArray& data,
                                 const DyDocumentLocation& alternate) override;
    void URLResourceDidCancelLoading(const DyDocumentLocation& location, const DyDocumentLocation& alternate) override;
    void URLResourceDidFailLoadingWithReason(const DyDocumentLocation& location, const QString& reason,
                                             const DyDocumentLocation& alternate) override;
    // The loaded bytes of the calendar at url (none: the load failed or was
    // cancelled; then a local copy at the file URL alternateURL is read
    // instead) go to the model; the document takes the local copy's name.
    void setData(const QByteArray& data, const DyDocumentLocation& location, const DyDocumentLocation& alternate);

    // Stores the name's document path (symbolic links resolved; a URL's
    // percent escapes decoded once) and sets the type from it; the current
    // name again changes nothing.
    void setFileName(const QString& name) override;

    // ================= Windows, calendar binding, names and page set-up
    // The controller of the application's main window, when it is a calendar window.
    static DyCalendarWindowControllerSupport* mainWindowController();
    // A window controller of the main window's class (registered by name),
    // given the next ordinal.
    void makeWindowControllers() override;
    // The menu action for a further window on the same calendar.
    void newCalendarWindow(platform::Object* sender);
    // The calendar window with ordinal 0, else the first calendar window.
    DyCalendarWindowControllerSupport* firstWindowController() const;
    // The window leaves: told, its layout saved, its hour scale dropped.
    void removeWindowController(platform::WindowController* controller) override;
    void saveLayout();
    // Shows the windows, binds the calendar and starts loading it.
    void showWindows() override;
    // The category selected in the first window; nothing without a window.
    DyXMLNodeRef category() const;

    // DyCalendarDocument
    CalendarModel* calendarModel() const override { return m_calendarModel.get(); }
    const std::shared_ptr<CalendarModel>& sharedCalendarModel() const { return m_calendarModel; }
    void setCalendarModel(const std::shared_ptr<CalendarModel>& model) { m_calendarModel = model; }
    DyCalendarRef calendar() const override;
    DyCalendarList calendars() const override;
    // Binds the calendar: a calendar of the same URL (or of none) takes over
    // the old one's node or URL, load status and loaded data; it is
    // registered for this document and becomes the model's.
    void setCalendar(const DyCalendarRef& calendar) override;
    void loadCalendars();
    void reloadCalendars() override;
    void setPathForDocumentRegisteredWithPath(const DyDocumentLocation& path, const DyDocumentLocation& oldPath) override;

    // The selected item's calendar's name, else the first window's calendar
    // name, else the file's.
    QString displayName() const override;
    // The model's document path, else the file name: the name under which
    // the registry and the document controller find the document.
    QString documentRepositoryName() const override;
    DyDocumentLocation documentLocation() const override;
    QString documentStaticRepositoryName() const;
    // The registry key of the selected calendar.
    QString absoluteString() const;
    QString calendarLayoutKey() const override;

    // The main window's layout and the size of its calendar view.
    CalendarLayout* calendarLayout() const;
    platform::Size documentSize() const;
    // Made on first use: the defaults, clipped both ways, landscape when the
    // main window is wider than high, with the margins of setPrintInfo.
    const platform::PrintInfo& printInfo() override;
    // Keeps the settings with the margins of their paper: from the domain
    // "com.norwent.print.custompapers" by the paper's name, 72 points for
    // each one missing there.
    void setPrintInfo(const platform::PrintInfo& info) override;
    platform::Size paperSize();
    void setPaperSize(const platform::Size& size);
    void newGroup(platform::Object* sender);

    // ================= Edited state, shared autosave, closing and menus
    // Changes or a server lock in the model.
    bool isDocumentEdited() const override;
    // The change count as the platform keeps it; then the model's change
    // flags are cleared after a save or revert, and after an undo or redo
    // that brings the document back to its last save while no other open
    // document of the calendar has unsaved changes; then the marks of every
    // window of the calendar follow.
    void updateChangeCount(platform::DocumentChangeType change) override;
    // The edited marks of every document of the selected calendar; with
    // "AutosaveShared" and a server lock in this model, each edited one is
    // saved at once (never from within such a save).
    void updateWindowEditedState();
    // The model's document is a local file.
    bool canSaveDocument() const;
    bool canSaveWithoutUser() const override { return canSaveDocument(); }
    // The documents that use the selected calendar (0: no record).
    unsigned useCount() const;
    bool hasLockedCalendars() const override;
    // Asks (as every document does) when the document holds changes of a
    // calendar no other open document shows, or a server lock; else it may
    // close at once.
    void canCloseDocument(CloseDecision decision) override;
    // Unlocks the shared calendars, empties the alarm scheduler, closes; the
    // other documents then register their reminders again.
    void close() override;
    // Save is always enabled; Save As and Save To for one calendar only.
    std::optional<bool> validateUserInterfaceItem(platform::UserInterfaceItem& item) override;

    // ================= Display refresh and reminder timers
    // (CalendarDocumentTimerExtensions)
    void updateTimerForEvent(const EventRef& event);
    void removeTimerForEvent(const EventRef& event);
    // The items with reminders go to the alarm scheduler.
    void updateTimers(const std::optional<DyXMLNodeList>& items);
    // With data: the events, to-dos and notes, then the alarm list once.
    // Finishes at once a registration updateTimersInSlices started.
    void updateTimers() override;
    // The same registration in slices on the passes of the event loop from
    // the next one on, so that a large calendar's window is drawn before its
    // reminders are all registered (an alarm already due still rings within
    // the second its timer waits). An item deleted meanwhile is left out; a
    // later call starts over.
    void updateTimersInSlices();
    // With data: every calendar window updates (true) or redraws its views.
    void updateViews(bool flag);
    void updateDisplay(bool flag);
    void update() { updateDisplay(false); }

    // ================= Export and publishing
    // The export panel: the calendars to tick, iCalendar or HTML.
    void exportDocument(platform::Object* sender);
    void exportPanelDidEnd(int returnCode);
    const std::shared_ptr<platform::SavePanel>& exportPanel() const { return m_exportPanel; }
    // The selected calendar's iCalendar data to the publishing sheet.
    void publishDocument(platform::Object* sender);

    // ================= Writing, saving and the save panel
    bool writeWithBackupToFile(const QString& path, const QString& type,
                               platform::SaveOperationType operation) override;
    // Save As carries {"NSSaveOperationType": 1, "Encoding": the chosen
    // encoding}; the others no context.
    bool writeToFile(const QString& path, const QString& type, const QString& originalFile,
                     platform::SaveOperationType operation) override;
    bool writeToFile(const QString& path, const QString& type) override;
    // One commit of the model; a Save As of one calendar then takes the
    // path's name (only when the commit succeeded); "DocumentSaved" on success.
    virtual bool writeToFile(const QString& path, const QString& type, const QVariantMap& contextInfo);
    bool writeToURL(const QUrl& url, const QString& type) override;
    std::shared_ptr<platform::FileWrapper> fileWrapperRepresentationOfType(const QString&) override { return nullptr; }
    // The required type and folder of the document's type and place, and
    // the encoding accessory with the three document types.
    bool prepareSavePanel(platform::SavePanel& panel) override;
    // Every save started here ends in didSave with whether it succeeded.
    void saveDocumentWithDelegate(SaveCompletion completion) override;
    void didSave(bool saved);

    // ================= Changes someone else saved (CalendarDocument+ChangesOnDisk.cpp)
    // A package calendar whose files someone else wrote since they were read
    // is never written over blindly: the other side's items are merged into
    // this side's documents first (DyChangedFilesMerge). A save asks about
    // each item both sides changed (keep mine, keep both, keep theirs); a
    // write without the user (autosave) takes what needs no answer and
    // refuses to write while an answer is missing. The windows also take
    // what someone else saves while they are open: the package's files are
    // watched, and what needs no answer is taken at once, or once an item's
    // text being typed in place is done.
    // The merges for the model's package calendars whose files changed; with
    // unsavedOnly, only those of calendars with changes here.
    std::vector<std::shared_ptr<DyChangedFilesMerge>> mergesOfChangesOnDisk(bool unsavedOnly) const;
    // Asks about each conflict in turn, applies the merges, then calls then.
    void resolveChangesOnDisk(std::vector<std::shared_ptr<DyChangedFilesMerge>> merges, std::function<void()> then,
                              size_t merge = 0, size_t conflict = 0);
    // False with the reason when a conflict needs an answer.
    bool takeChangesOnDiskWithoutAsking(QString* error);
    // The merges applied, then every calendar window refetches its items.
    static void applyChangesOnDisk(const std::vector<std::shared_ptr<DyChangedFilesMerge>>& merges);
    // Watches the files of the model's package calendars.
    void watchCalendarFiles();
    void calendarFilesChanged();

    // ================= Editing (CalendarDocument+Editing.cpp). Every change
    // of an item goes through its document: the undo step and its name, the
    // change, the own model (which writes the item) and the other open
    // documents' models (which re-file it only), the edited marks, the
    // reminder timers, and the item notifications on the default centre,
    // whose object is a dictionary: "Event" or "Events", "Sender" (the
    // sender given, else the document's last window controller), "Key",
    // and "Inspector" when an operation that takes a sender got none.
    static inline const QString kEventInserted = QStringLiteral("EventInserted");
    static inline const QString kEventDeleted = QStringLiteral("EventDeleted");
    static inline const QString kEventChanged = QStringLiteral("EventChanged");
    static inline const QString kEventSelected = QStringLiteral("EventSelected");

    // --- Insertion. Each registers its undo step ("Insert Event" with the
    // item's kind; several items: "Insert Events" with the count), files the
    // item in the own model and in every other open model that shows it,
    // marks the windows edited and arms the item's reminders.
    // Into the model's selected calendar; nothing posted.
    void insertEvent(const EventRef& event);
    // Into the calendar of the document path (null: the model's own).
    void insertEvent(const EventRef& event, const DyDocumentLocation& documentPath);
    // Several items (one behaves as insertEvent); "EventInserted" with
    // "Events" ("Event" for one); none: nothing at all.
    void insertEvents(const EventList& events) override;
    void insertEvents(const EventList& events, const DyDocumentLocation& documentPath);
    // insertEvent and "EventInserted" (then "EventChanged" "recurrence" for
    // the series of a replacement item).
    void insertEventSender(const EventRef& event, const platform::ObjectRef& sender) override;

    // --- Deletion. A repeated item goes together with its replacement
    // items (as deleteEvents). Undo puts each item back into the calendar
    // it was deleted from. The reminders' timers go first.
    // "EventSelected" without "Event" ("Key" "recurrence" for a repeated item).
    void deleteEvent(const EventRef& event) override;
    void deleteEvent(const EventRef& event, const DyDocumentLocation& documentPath);
    // "Delete Events" with the count; "EventDeleted" with "Events".
    void deleteEvents(const EventList& events) override;
    void deleteEvents(const EventList& events, const DyDocumentLocation& documentPath);

    // --- Updates: the caller records the undo step, changes the item, then
    // calls updateEvent(event) and posts "EventChanged" itself. Undo steps
    // are named "Update Event" and offer redo.
    // A snapshot of the whole item (values, and copies of its attachments,
    // attendees, reminders and rule).
    void willUpdateEvent(const EventRef& event) override;
    // The values of the keys (of the item's sub-object under objectKey).
    void willUpdateEventKey(const EventRef& event, const QString& key) override;
    void willUpdateEventKeys(const EventRef& event, const QStringList& keys);
    void willUpdateEventObjectKey(const EventRef& event, const QString& objectKey, const QString& key);
    void willUpdateEventObjectKeys(const EventRef& event, const QString& objectKey, const QStringList& keys);
    // The own model writes the item (its sequence raised once), the other
    // models re-sort it; the windows are marked edited.
    void updateEvent(const EventRef& event) override;

    // --- Times. Validated by the model (a refusal shows the alert "Updating
    // Event" and answers false); unchanged times answer false. The item
    // leaves and enters days in every model that shows it: "EventDeleted",
    // "EventInserted" as it leaves or enters days, "EventChanged" for the
    // series of a moved replacement, then "EventChanged". Undo: "Move Event".
    bool updateEvent(const EventRef& event, const platform::CalendarDate& start, const platform::CalendarDate& end,
                     const platform::ObjectRef& sender) override;
    // updateEvent when the own model holds the item.
    void moveEvent(const EventRef& event, const platform::CalendarDate& start, const platform::CalendarDate& end,
                   const platform::ObjectRef& sender) override;
    // By whole days, hours and minutes of the interval (seconds dropped),
    // in calendar arithmetic so a move by days keeps the time of day.
    void moveEventByInterval(const EventRef& event, qint32 seconds, const platform::ObjectRef& sender) override;

    // --- Status, calendar and kind (each one undo group).
    // "Modify Status", or "Move Event" when the new status makes the item
    // follow the current day.
    void updateStatus(const EventRef& event, const ItemChange::Status& status, const platform::ObjectRef& sender) override;
    bool modelWillMoveEvent(const EventRef& event) const;
    // Whether the item, given the status, would follow the current day.
    bool modelWillMoveEventToStatus(const Event& event, const ItemChange::Status& status) const;
    // Into the calendar of that name (none: nothing changes), with its
    // replacement items: "EventSelected", "EventDeleted", "EventInserted",
    // "EventSelected" with the item.
    void moveEventToCalendar(const EventRef& event, const QString& calendarName, const platform::ObjectRef& sender) override;
    // A new item of the kind ("Appointment", "ToDo", "Note") with the
    // item's contents takes its place in the selected calendar, its
    // replacement items converted along; the new item, else nullptr.
    EventRef convertEventToNewType(const EventRef& event, const QString& className, const platform::ObjectRef& sender) override;

    // --- Attachments (an Attendee goes to the attendees): "EventChanged"
    // with "Key" "Attachment"; undo passes no sender.
    void addAttachments(const std::vector<platform::ObjectRef>& attachments, const EventRef& event,
                        const platform::ObjectRef& sender) override;
    void deleteAttachments(const std::vector<platform::ObjectRef>& attachments, const EventRef& event,
                           const platform::ObjectRef& sender) override;

    // --- Reminders: "EventChanged" with "Key" "reminder"; the timers follow.
    // Replacing one (the alarm window snoozes and dismisses so, the
    // inspector too): "Update Reminder".
    void updateReminder(const std::shared_ptr<Reminder>& reminder, const std::shared_ptr<Reminder>& replacement,
                        const std::shared_ptr<Event>& event, const platform::ObjectRef& sender) override;
    void addReminder(const std::shared_ptr<Reminder>& reminder, const EventRef& event, const platform::ObjectRef& sender) override;
    void deleteReminder(const std::shared_ptr<Reminder>& reminder, const EventRef& event,
                        const platform::ObjectRef& sender) override;
    void setReminders(const std::vector<std::shared_ptr<Reminder>>& reminders, const EventRef& event, const platform::ObjectRef& sender);
    void deleteRemindersFromEvent(const EventRef& event, const platform::ObjectRef& sender) override;

    // --- Repetition rules: "EventChanged" with "Key" "recurrence"; the
    // occurrences are laid out again in every model that shows the item.
    void addRecurrence(const std::shared_ptr<Recurrence>& recurrence, const EventRef& event,
                       const platform::ObjectRef& sender) override;
    void deleteRecurrenceFromEvent(const EventRef& event, const platform::ObjectRef& sender) override;
    void updateRecurrenceWith(const std::shared_ptr<Recurrence>& recurrence, const EventRef& event,
                              const platform::ObjectRef& sender) override;

    // --- Permissions. Items of calendars shared for editing may change only
    // after the newest version was fetched from the server (and, for a
    // change, locked); a calendar this program holds locked answers at once.
    bool canUpdateEvent(const EventRef& event) override;
    // The own model's replacement items of a repeated item, and the series of a replacement.
    EventList replacementsForRecurrentEvent(const EventRef& event) override;
    EventRef recurringEventForReplaced(const EventRef& event) override;
    // The object to change (after a fetch: the fresh one), or nullptr after
    // a beep when the change is refused or the item vanished.
    EventRef prepareUpdateEvent(const EventRef& event) override;
    bool canDeleteEvent(const EventRef& event) override;
    bool canInsert();
    bool canInsertEventForDate(const platform::CalendarDate& date) override;
    bool canInsertEvent(const EventRef& event) override;
    // Fetches a shared calendar that is not locked; true when nothing had to
    // be fetched or the fetch succeeded.
    bool refetchSharedCalendar(const DyCalendarRef& calendar) override;

    // The selected item as a list (empty without one).
    EventList platformscriptSelection() const;
    // The application's recorder of named editing actions (the history
    // menu); separate from the document's undo.
    DyHistoryManager& historyManager() const;

    // --- Shared pieces of the operations.
    // The default sender: the last window controller.
    platform::ObjectRef lastWindowController() const;
    // The models of the other open documents that show the item.
    std::vector<std::shared_ptr<CalendarModel>> otherModelsForEvent(const EventRef& event) const;
    // Names the open undo group: the localised key formatted with the
    // item's localised class name.
    void setUndoActionName(const QString& key, const Event& event);
    // Posts name with the dictionary as object.
    static void postItemNotification(const QString& name, const QVariantMap& dictionary);
    // {"Event": event, "Sender": sender or the last window controller,
    // "Inspector" when sender is nothing, "Key" when given}.
    QVariantMap itemDictionary(const EventRef& event, const platform::ObjectRef& sender,
                               const QString& key = QString()) const;
    // The item changed in place: the own model writes it, the other models
    // re-sort their days.
    void updateEventInModels(const EventRef& event);
    // The models of the other open documents that show any of the items, each once.
    std::vector<std::shared_ptr<CalendarModel>> otherModelsForEvents(const EventList& events) const;
    // Every model that shows the item, the own one first.
    std::vector<std::shared_ptr<CalendarModel>> allModelsForEvent(const EventRef& event) const;

    // ================= Items, selection, search and pasteboard data
    // DyEventFetching: the model's lists; empty lists when it has none.
    std::optional<DyXMLNodeList> events() override;
    std::optional<DyXMLNodeList> todos() override;
    std::optional<DyXMLNodeList> notes() override;
    std::optional<DyXMLNodeList> eventsForFetchSpecification(
        const std::shared_ptr<DyXMLFetchSpecification>& specification) override;
    std::optional<DyXMLNodeList> itemsForFetchSpecification(const std::shared_ptr<DyXMLFetchSpecification>& specification)
    {
        return eventsForFetchSpecification(specification);
    }
    std::optional<EventList> repeatedEventsFromDate(const platform::CalendarDate& from,
                                                    const platform::CalendarDate& to) override;
    std::optional<EventList> repeatedItemsFromDate(const platform::CalendarDate& from, const platform::CalendarDate& to)
    {
        return repeatedEventsFromDate(from, to);
    }
    // The entity's elements in the document's own calendar.
    std::optional<DyXMLNodeList> itemsForEntity(const QString& entity,
                                                const std::shared_ptr<DyXMLQualifier>& qualifier = nullptr);
    EventRef searchEventWithIdentifier(const QString& uid, const DyCalendarRef& calendar);

    EventRef selectedEvent() const;
    platform::CalendarDate selectedDate() const;
    // The model selects the item; the document takes its calendar's name.
    void setSelectedEvent(const EventRef& event) override;
    // The model selects the path's calendar; the document takes the path's name.
    void setSelectedDocumentPath(const DyDocumentLocation& path) override;
    QString selectedFileName() const;
    QString selectedEventID() const;
    // The item's calendar is the document's or one it shows.
    bool documentContainsEvent(const EventRef& event) const;

    // Items whose summary, note or an attachment's summary holds the text
    // (ignoring case): events, then to-dos, then notes, each once; nothing
    // for no text or no match.
    std::optional<DyXMLNodeList> itemsWithSearchString(const QString& text) override;
    static void searchItems(const std::optional<DyXMLNodeList>& items, const QString& text, DyXMLNodeList& result);
    void searchString(const QString& text);

    // CopyPasteSupport: one calendar document whose root "events" holds the
    // items' elements in the order given, whatever their kinds.
    static QString calendarDocumentStringForEvents(const EventList& events);
    static QByteArray calendarDocumentDataForEvents(const EventList& events);

    // ================= ScriptSupport: the document as scripts see it
    // The items of an element key ("events", "todos", "notes"), as the
    // model lists them; any other key has none.
    EventList scriptElements(const QString& key);
    // The index when it lies in the key's items; else the line "%@: index %d
    // is out of bounds of (%d) documents" and nothing (the caller then
    // evaluates it by the standard rules: from the end when negative).
    std::optional<qsizetype> indexOfScriptElement(const QString& key, qint64 index);
    // A new item of the key's kind inserted as any new item, without a
    // sender; made at a position it is also selected, at the end not.
    void insertInScriptElements(const QString& key, const EventRef& event, qint64 index);
    void addInScriptElements(const QString& key, const EventRef& event);
    // A property from a script, as an undoable edit of the item announced as
    // made in the inspector; false and the reason when the key or the text
    // is refused (the item stays as it was) or the item may not change.
    bool setScriptProperty(const EventRef& event, const QString& key, const QString& value, QString* error);
    // An attachment with the href and the summary added to the item as an
    // undoable edit; the add-attachment command escapes the href, adds it to
    // the selected item and answers false without one.
    bool addAttachmentToEvent(const EventRef& event, const QString& href, const QString& summary);
    bool addAttachmentCommand(const QString& href, const QString& summary);

private:
    std::shared_ptr<CalendarDocument> self();
    // Registers action on the undo manager with the document as target
    // (nothing without an undo manager); the step holds the document weakly.
    void registerUndo(std::function<void(CalendarDocument&)> action);
    void setUndoActionNameWithCount(const QString& key, std::size_t count);
    // Inserts each item into its path (null: the selected calendar).
    using Locations = std::vector<DyDocumentLocation>;
    void insertEventsAtPaths(const EventList& events, const Locations& paths);
    void deleteEventsAtPaths(const EventList& events, const Locations& paths);
    // The values of the keys of the item, or of its sub-object, to be restored by undo.
    void willUpdateEventValues(const EventRef& event, const QString& objectKey, const QStringList& keys, bool single);
    void undoEventValues(const EventRef& event, const QString& objectKey, const QVariantMap& values, bool single);
    void willMoveEvent(const EventRef& event, const QVariantMap& values);
    // A status change; rolledOver: the change being undone or redone moved
    // the item, so the step keeps the name "Move Event".
    void updateStatus(const EventRef& event, int status, const platform::ObjectRef& sender, bool rolledOver);
    // The item belongs to a known calendar that this document does not show.
    bool isInCalendarNotShown(const EventRef& event) const;
    // The attachment, reminder and rule changes share their tail.
    void eventPartsChanged(const EventRef& event, const platform::ObjectRef& sender, const QString& key);
    // The open calendar documents of the selected calendar, in the record's order.
    std::vector<std::shared_ptr<CalendarDocument>> documentsOfSelectedCalendar() const;
    // A calendar for the URL or the category, the registry's equal one preferred.
    static DyCalendarRef registeredCalendar(const DyCalendarRef& calendar);
    // The selected node when it names the calendar a read installs.
    DyXMLNodeRef categoryToRead() const;
    bool installModelForURL(const QUrl& url, bool markLoaded);
    // The calendar of the document's category (else of its model's calendar,
    // else of its location), the registry's equal one preferred.
    void bindCalendarAtShow();

    std::shared_ptr<CalendarModel> m_calendarModel;
    unsigned m_sheetCount = 0;
    bool m_hasPrintInfo = false;
    bool m_boundAtShow = false;
    std::shared_ptr<platform::SavePanel> m_exportPanel;
    std::shared_ptr<platform::FileWatcher> m_fileWatcher;
    std::shared_ptr<platform::Timer> m_filesChangedRetry; // while an item's text is typed in place
    // The registration of reminders in slices: the items still to offer to
    // the scheduler, and those deleted since it started.
    std::unique_ptr<platform::SlicedWork> m_timerSlices;
    DyXMLNodeList m_timerItems;
    std::size_t m_nextTimerItem = 0;
    std::vector<const Event*> m_timerItemsDeleted;
    // Offers the element's item to the scheduler when it has reminders.
    void updateTimerForElement(const DyXMLNodeRef& element);
    // Offers the alarms of an element whose item is not made, read from the
    // element alone, when the scheduler needs no kept item for them; false
    // when the item is to be made and handed over.
    bool offerAlarmsOfElement(const DyXMLNodeRef& element);
    void stopTimerSlices();
};

using CalendarDocumentRef = std::shared_ptr<CalendarDocument>;
