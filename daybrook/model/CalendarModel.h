#pragma once

#include "DyFoundation/DyCalendarViewRange.h"
#include "DyFoundation/DyDateRange.h"
#include "DyXMLControl/DyXMLElementEnumerator.h"
#include "DyXMLControl/DyXMLFetchDelegate.h"
#include "DyXMLControl/DyXMLFetchSpecification.h"
#include "daybrook/model/CalendarEntities.h"
#include "daybrook/model/CalendarSpanIndex.h"
#include "daybrook/model/DayCache.h"
#include "daybrook/model/DayModel.h"
#include "daybrook/model/DyCalendar.h"
#include "daybrook/model/MonthModel.h"
#include "daybrook/model/ReplacementStore.h"
#include "platform/core/CalendarDate.h"
#include "platform/core/Object.h"
#include "platform/core/RGBColor.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class Event;
class Recurrence;
class CalendarLayout;
namespace platform {
class FileWrapper;
}

// Places a week-long range around a date.
enum DyDateAlignment { DateAlignFirstDate = 0, DateAlignMiddleDate = 1, DateAlignLastDate = 2 };

// The item lists a model answers to views, printing and interchange.
class DyEventFetching {
public:
    virtual ~DyEventFetching() = default;
    using EventList = std::vector<std::shared_ptr<Event>>;
    virtual std::optional<DyXMLNodeList> events() = 0;
    virtual std::optional<DyXMLNodeList> todos() = 0;
    virtual std::optional<DyXMLNodeList> notes() = 0;
    virtual std::optional<DyXMLNodeList> eventsForFetchSpecification(
        const std::shared_ptr<DyXMLFetchSpecification>& specification) = 0;
    virtual std::optional<EventList> repeatedEventsFromDate(const platform::CalendarDate& from,
                                                            const platform::CalendarDate& to) = 0;
};

// The in-memory model of one calendar document: the calendars it shows, the
// day and month models of the range on screen, the repeated and replacement
// items read so far, and the way in and out for the document's data. The
// entity documents themselves live in the document registry and are read and
// written through the editing context. Main thread only.
//
// Three jobs are classes of their own, which the model holds or uses and
// whose members it forwards under its own names: the days and months built
// so far (DayCache), the repeated, timeless and replacement items
// (ReplacementStore) and saving (CalendarSaver). The rest of the class is
// defined in files named after its parts:
//   CalendarModel.cpp                          creation, documents, data in and out, saving
//   CalendarModel+Fetching.cpp                 building and fetching day models
//   CalendarModel+RecurrenceInstanceSupport.cpp repeated items and replacements on the days
//   CalendarModel+Editing.cpp                  insert, delete, update, paths, selection
//   CalendarModel+Ranges.cpp                   ranges, layouts, item lists, search, titles
//   CalendarModel+OverdueItems.cpp             moving overdue items to today
class CalendarModel : public platform::Object,
                      public DyXMLFetchDelegate,
                      public DyXMLElementEnumerator,
                      public DyEventFetching {
public:
    using EventRef = std::shared_ptr<Event>;
    using EventList = std::vector<EventRef>;
    using DayModelRef = std::shared_ptr<DayModel>;
    using DayModelList = std::vector<DayModelRef>;
    using DayModelDict = std::map<QString, DayModelRef>; // day key → day model
    using MonthModelDict = std::map<QString, std::shared_ptr<MonthModel>>; // month key → month model
    // The stepping operation of a build: the next date to visit.
    using SkipSelector = std::function<platform::CalendarDate(const platform::CalendarDate&)>;

    using RecuridEntry = ReplacementStore::RecuridEntry;

    QString className() const override { return QStringLiteral("CalendarModel"); }

    // ================= Creation, documents, data in and out, saving
    // The empty model: converters registered, today's range.
    CalendarModel();
    ~CalendarModel() override;

    static std::shared_ptr<CalendarModel> modelWithDocumentPath(const QString& path);
    static std::shared_ptr<CalendarModel> modelWithDocumentURL(const QUrl& url);
    static std::shared_ptr<CalendarModel> modelWithCalendar(const DyCalendarRef& calendar);
    // The designated initialiser's work on a fresh model (calendar or none,
    // URL or none). The make… forms below answer a new initialised model.
    void initWithCalendar(const DyCalendarRef& calendar, const QUrl& documentURL);
    void initWithDocumentURL(const QUrl& url) { initWithCalendar(nullptr, url); }
    void initWithCalendar(const DyCalendarRef& calendar) { initWithCalendar(calendar, QUrl()); }
    void initWithDocumentPath(const QString& path);
    static std::shared_ptr<CalendarModel> makeWithCalendar(const DyCalendarRef& calendar, const QUrl& documentURL);
    static QStringList entities() { return CalendarEntities::all(); } // "events", "todos", "notes"

    const DyCalendarRef& calendar() const { return m_calendar; }
    void setCalendar(const DyCalendarRef& calendar) { m_calendar = calendar; }
    const QVariantMap& configurationDictionary() const { return m_configDict; }
    void setConfigurationDictionary(const QVariantMap& dictionary) { m_configDict = dictionary; }

    // The calendars the registry holds for the document path.
    DyCalendarList calendars() const;
    DyCalendarRef calendarForPath(const QString& path) const;
    bool hasData() const;
    bool hasDataForURL(const QUrl& url) const;
    static std::optional<QStringList> unloadedDocumentsForPathStatic(const QString& path);
    std::optional<QStringList> unloadedDocumentsForPath(const QString& path) const;

    // Data in: bytes of a calendar (T is a path extension: "ics"/"vcs" or
    // the XML of one entity document).
    void setData(const QByteArray& data, const QUrl& url, const QString& dataType, const QUrl& alternateURL);
    void setData(const QByteArray& data, const QUrl& url, const QUrl& alternateURL);
    void setData(const QByteArray& data, const QUrl& url);

    // Data out.
    QByteArray dataOfType(const QString& type, const QString& documentPath, const QVariantMap& contextInfo);
    std::shared_ptr<platform::FileWrapper> fileWrapperOfType(const QString& type, const QString& documentPath,
                                                             const QVariantMap& contextInfo = {});
    std::shared_ptr<platform::FileWrapper> fileWrapperOfTypeForCalendars(const QString& type,
                                                                         const DyCalendarList& calendars,
                                                                         const QVariantMap& contextInfo = {});
    static QString typeForDocumentPath(const QString& path);
    QString currentDocumentPath() const;

    // Paths.
    static QString urlPathForDocumentPath(const QString& path);
    static QString filePathForDocumentPath(const QString& path);
    bool isPathCalendarPath(const QString& path) const;
    bool isFileNameSubURL(const QString& path) const;
    void setFileName(const QString& path);

    // Changes.
    bool hasChangesForDocumentPath(const QString& path) const;
    bool hasChangesForSubUrls();
    bool hasChanges() { return hasChangesForSubUrls(); }
    bool hasLocks() const;
    void setChanged(bool changed);
    void commitChangesForDocumentPath(const QString& path);
    void commitChanges();
    bool writeDocumentWithPathToFile(const QString& path, const QString& file);
    bool writeDocumentWithPathToURL(const QString& path, const QUrl& url);

    // Saving and closing; a failed write answers false with the reason in
    // *error and leaves the calendar's changes marked unsaved.
    bool commitChangesToFile(const QString& file, const QString& type, const QVariantMap& contextInfo = {},
                             QString* error = nullptr);
    bool commitChangesToURL(const QUrl& url, const QString& type, const QVariantMap& contextInfo = {},
                            QString* error = nullptr);
    bool writeCalendars(const DyCalendarList& calendars, const QUrl& url, const QString& type,
                        const QVariantMap& contextInfo, QString* error = nullptr);
    void closeModel();

    // ================= Fetching
    void buildDayModelsFromDate(const platform::CalendarDate& start, const platform::CalendarDate& end,
                                const SkipSelector& skip, bool forceFetch);
    void buildDayModelsFromDate(const platform::CalendarDate& start, const platform::CalendarDate& end,
                                bool forceFetch = false);
    void refetchData();
    void update() { refetchData(); }

    DayModelDict dayModelsToFetchFromDate(const platform::CalendarDate& start, const platform::CalendarDate& end,
                                          const SkipSelector& skip, bool forceFetch);
    DayModelList fetchDayModelsFromDate(const platform::CalendarDate& start, const platform::CalendarDate& end,
                                        const SkipSelector& skip, bool forceFetch);
    DayModelList dayModelsFromDate(const platform::CalendarDate& start, const platform::CalendarDate& end,
                                   const SkipSelector& skip, bool forceFetch = false);
    DayModelList dayModelsFromDate(const platform::CalendarDate& start, const platform::CalendarDate& end);
    DayModelList dayModelArrayFromDate(const platform::CalendarDate& start, const platform::CalendarDate& end,
                                       const SkipSelector& skip);
    DayModelDict supposedDayModelsFromDate(const platform::CalendarDate& start, const platform::CalendarDate& end);
    std::optional<DayModelDict> supposedDayModelsForEvent(const Event& event);
    void enumerateForFetch();
    // DyXMLFetchDelegate: the qualification step; always true.
    std::optional<bool> willQualifyElement(const platform::ObjectRef& element) override;
    // DyXMLElementEnumerator: files one element into the fetch set.
    void enumerateElement(const DyXMLNodeRef& element) override;

    void refetchForLoadedURL(const QUrl& url) { refetchForURL(url, true); }
    void refetchForUnloadedURL(const QUrl& url) { refetchForURL(url, false); }
    void refetchForURL(const QUrl& url, bool isLoaded);
    void refetchDayModelForDate(const platform::CalendarDate& date);
    void addEventsForDocumentURLString(const QString& urlString);
    void enumerateForRefetchingURL(const QUrl& url);
    void enumerateRefetchedElement(const DyXMLNodeRef& element);
    void removeEventsForDocumentURLString(const QString& urlString);

    std::optional<DayModelList> dayModelsForEvent(const Event& event);
    DayModelList allDayModelsForEvent(const Event& event);
    bool containsEvent(const Event& event);
    EventRef eventSimilar(const EventRef& event);
    void insertTimelessEvent(const EventRef& event) { m_items.insertTimelessEvent(event); }
    void removeTimelessEvent(const Event& event) { m_items.removeTimelessEvent(event); }
    std::optional<platform::ObjectList> objectsForDate(const platform::CalendarDate& date, const QString& entityName);

    void setCalendarsToDisplay(const std::optional<DyCalendarList>& calendars);
    DyCalendarList calendarsToDisplay() const;
    std::optional<DyXMLNodeList> elementsForEntityInCalendar(const QString& entity, const DyCalendarRef& calendar);
    std::optional<DyXMLNodeList> elementsForEntity(const QString& entity);

    // Fetching always runs on the calling (main) thread: the flag changes nothing.
    void setFetchUsingThread(bool) {}
    bool fetchUsingThread() const { return false; }

    // ================= Repeated items and replacements
    static platform::CalendarDate dateForEvent(const Event& event);
    // The key of a replacement entry; null without a recurid.
    static QString keyForEvent(const Event& event);
    // The replacement store's answers (ReplacementStore).
    EventRef recurringEventForReplaced(const Event& event) const;
    EventRef replacementForEvent(const Event& event) const;
    std::optional<EventList> replacementsForRecurrentEvent(const Event& event) const
    {
        return m_items.replacementsForRecurrentEvent(event);
    }
    EventRef replacementForRecurrentEvent(const Event& event) const;
    const RecuridEntry* recurrenceDictForEvent(const Event& event) const { return m_items.recurrenceDictForEvent(event); }
    void insertRecuridEvent(const EventRef& event) { m_items.insertRecuridEvent(event); }
    void removeRecuridEvent(const Event& event, bool forceUpdateModels = true) { m_items.removeRecuridEvent(event); }
    EventRef repeatedEventForRecuridEvent(const Event& event) const { return m_items.repeatedEventForRecuridEvent(event); }
    void initSummaryForRecuridEvents() { m_items.initSummaryForRecuridEvents(); }
    void resetSummaryForRecuridEvents() { m_items.resetSummaryForRecuridEvents(); }
    void deleteRecurrentEvent(const EventRef& event, const DayModelRef& dayModel);
    // Links each replacement to its series on the replacement's day and takes
    // the occurrence it stands for out of the days it covers.
    void updateRecuridModels();
    // The repeated item a replacement stands in for when it is not on the
    // replaced day any more: same uid and calendar, occurring on the day.
    EventRef repeatedSeriesOnDay(const Event& replacement, const platform::CalendarDate& day) const;

    void insertRepeatedEvent(const EventRef& event) { m_items.insertRepeatedEvent(event); }
    void removeRepeatedEvent(const Event& event) { m_items.removeRepeatedEvent(event); }
    EventRef repeatedEventSimilar(const Event& event) const { return m_items.repeatedEventSimilar(event); }
    void updateAllModelsForRepeatedEvent(const EventRef& event);
    std::optional<EventList> addRepeatedToForDate(const std::optional<EventList>& list,
                                                  const platform::CalendarDate& date) const
    {
        return m_items.addRepeatedToForDate(list, date);
    }
    std::optional<EventList> addRepeatedTo(const std::optional<EventList>& list, const QVariantMap& userInfo);
    // The instance items of one repeated item from `from` to `to`, the
    // occurrences its linked replacements stand for left out, each carrying
    // the item's colour (colorForEvent) as colour text; nothing when none.
    std::optional<EventList> coloredInstancesOfRepeatedEvent(const Event& event, const platform::CalendarDate& from,
                                                             const platform::CalendarDate& to, bool addOnce = false) const;
    std::optional<platform::RGBColor> colorForEvent(const Event& event) const;
    // The calendars a request names under "calendars": a list of calendars,
    // or of variants holding calendars or plain objects.
    static DyCalendarList calendarsInRequest(const QVariant& value);

    // ================= Editing, paths and selection
    void initFromDate(const platform::CalendarDate& from, const platform::CalendarDate& to,
                      const QString& documentPath, const SkipSelector& skip = {});
    void clearCache();

    void registerDocumentPath(const QString& path);
    void renameDocument(const QString& path);
    void setPathForDocumentRegisteredWithPath(const QString& path, const QString& oldPath);
    void setDocumentPath(const QString& path);
    QString documentPath() const;
    void setSelectedDocumentPath(const QString& path);
    const QString& selectedDocumentPath() const { return m_selectedDocumentPath; }
    void setSelectedCalendar(const DyCalendarRef& calendar) { m_selectedCalendar = calendar; }
    const DyCalendarRef& selectedCalendar() const { return m_selectedCalendar; }
    QString pathForObject(const EventRef& event);
    static QString entityNameForEvent(const Event& event);
    void setSelectedEvent(const EventRef& event);
    const EventRef& selectedEvent() const { return m_selectedEvent; }
    EventList eventsForEvent(const EventRef& event) const;
    const std::optional<EventList>& repeatedEvents() const { return m_items.repeatedEvents(); }
    const std::optional<EventList>& timelessEvents() const { return m_items.timelessEvents(); }

    void insertEvent(const EventRef& event, const QString& documentPath);
    void insertEvent(const EventRef& event);
    void insertEvents(const EventList& events, const QString& documentPath = QString());
    void insertEventToDayModels(const EventRef& event);
    void insertEventsToDayModels(const EventList& events);
    void insertEventModels(const EventRef& event, const DayModelList& models);
    void insertEventToDayModel(const EventRef& event, const DayModelRef& dayModel);

    void deleteEvent(const EventRef& event, const QString& documentPath);
    void deleteEvent(const EventRef& event);
    void deleteEvents(const EventList& events, const QString& documentPath = QString());
    void deleteEventFromDayModels(const EventRef& event);
    void deleteEventsFromDayModels(const EventList& events);
    void deleteEventModels(const EventRef& event, const DayModelList& models);

    void updateEvent(const EventRef& event);
    bool needsResortDayModels(const DayModelList& models, const Event& event) const;
    bool needsResortDayModelsForEvent(const Event& event);
    void sortDayModel(const DayModelRef& model);
    void sortDayModels(const DayModelList& models);
    void sortDayModelsForEvent(const Event& event);
    bool modelsNeedsUpdateEvent(const Event* event, const platform::CalendarDate& start,
                                const platform::CalendarDate& end, QStringList* changeKeys = nullptr) const;
    bool validateEvent(const Event& event, const platform::CalendarDate& start, const platform::CalendarDate& end,
                       QString* message) const;
    std::optional<DayModelList> modelsToDeleteEvent(const Event& event, const platform::CalendarDate& start,
                                                    const platform::CalendarDate& end);
    std::optional<DayModelList> modelsToInsertEvent(const Event& event, const platform::CalendarDate& start,
                                                    const platform::CalendarDate& end);
    void setEvent(const EventRef& event, const platform::CalendarDate& start, const platform::CalendarDate& end,
                  const QStringList& changeKeys);
    void updateEvent(const EventRef& event, const platform::CalendarDate& start, const platform::CalendarDate& end,
                     const QStringList& changeKeys);
    void updateEvent(const EventRef& event, const platform::CalendarDate& start, const platform::CalendarDate& end);
    void deleteRecurrenceForEvent(const EventRef& event);
    void deleteRecurrenceFromEvent(const EventRef& event);
    void updateRecurrenceWith(const std::shared_ptr<Recurrence>& recurrence, const EventRef& event);

    // ================= Ranges, layouts, item lists, search, titles
    void setDateRangeFrom(const platform::CalendarDate& from, const platform::CalendarDate& to);
    void setFetchRangeFrom(const platform::CalendarDate& from, const platform::CalendarDate& to);
    void setSelectedDate(const platform::CalendarDate& date);
    const platform::CalendarDate& selectedDate() const { return m_dateRange.selected; }
    void setCalendarRange(const DyCalendarViewRange& range);
    DyCalendarViewRange calendarRange() const { return m_dateRange; }
    const DyCalendarViewRange& fetchRange() const { return m_fetchRange; }
    bool isEqualToRange(const DyCalendarViewRange& range) const;
    bool containsInRangeForDate(const platform::CalendarDate& date) const;
    static DyCalendarViewRange rangeForDate(const platform::CalendarDate& date, const CalendarLayout& layout,
                                            const QString& theme, bool cacheMethod = false);
    static DyCalendarViewRange rangeForDayWithDate(const platform::CalendarDate& date);
    static DyCalendarViewRange rangeForMonthWithDate(const platform::CalendarDate& date);
    static DyCalendarViewRange rangeForYearWithDate(const platform::CalendarDate& date);
    static DyCalendarViewRange rangeForWeekWithDate(const platform::CalendarDate& date);

    // The day and month cache's answers (DayCache).
    const DayModelList& days() const { return m_cache.days(); }
    DayModelRef dayModelForDay(std::size_t index) const { return m_cache.dayModelForDay(index); }
    bool containsModelForDate(const platform::CalendarDate& date) const { return m_cache.containsModelForDate(date); }
    const MonthModelDict& monthDictionary() const { return m_cache.monthDictionary(); }
    std::shared_ptr<MonthModel> monthModelForDate(const platform::CalendarDate& date) const
    {
        return m_cache.monthModelForDate(date);
    }
    // Creates and files the month model when missing; never creates a day model.
    DayModelRef dayModelForDate(const platform::CalendarDate& date) { return m_cache.dayModelForDate(date); }

    void buildDayModelForDate(const platform::CalendarDate& date, bool forceFetch = false);
    void buildWeekModelForDate(const platform::CalendarDate& date, bool forceFetch = false);
    void buildWeekModelForDate(const platform::CalendarDate& date, DyDateAlignment alignment, bool forceFetch = false);
    void buildMonthModelForDate(const platform::CalendarDate& date, bool forceFetch = false);
    void buildYearModelForDate(const platform::CalendarDate& date, bool forceFetch = false);

    // DyEventFetching
    std::optional<EventList> repeatedEventsFromDate(const platform::CalendarDate& from,
                                                    const platform::CalendarDate& to) override;
    std::optional<DyXMLNodeList> eventsForFetchSpecification(
        const std::shared_ptr<DyXMLFetchSpecification>& specification) override;
    std::optional<DyXMLNodeList> events() override;
    std::optional<DyXMLNodeList> todos() override;
    std::optional<DyXMLNodeList> notes() override;

    // --- CalendarModelSearching
    static DyCalendarRef searchCalendar(const DyCalendarRef& calendar, const DyCalendarList& calendars);
    EventRef eventWithIdentifier(const QString& identifier, const DyCalendarRef& calendar, const QString& entity);
    EventRef searchEventWithIdentifier(const QString& identifier, const DyCalendarRef& calendar);

    // --- CalendarModelDescription: null for an unknown theme.
    QString descriptionForCalendarType(const QString& theme, const DyCalendarViewRange& range,
                                       bool useSelectedDay = false) const;
    QString descriptionForCurrentRangeOfType(const QString& theme) const;
    QString descriptionForSelectedDayOfType(const QString& theme) const;

    // --- CalendarModelExtensions
    static std::shared_ptr<CalendarModel> modelForDay(const platform::CalendarDate& date, const QString& path);
    static std::shared_ptr<CalendarModel> modelForWeek(const platform::CalendarDate& date, const QString& path);
    static std::shared_ptr<CalendarModel> modelForMonth(const platform::CalendarDate& date, const QString& path);
    static std::shared_ptr<CalendarModel> modelForYear(const platform::CalendarDate& date, const QString& path);

    // ================= OverdueItems: unfinished items whose start lies on a
    // day before today move to today, same wall-clock times, when the user
    // asks for it by the user defaults "MoveNoStateTodos",
    // "MoveUncompletedTodos", "MoveInProcessTodos", "MoveDraftNotes" and
    // "MoveTentativeAppointments" (each off unless set; read again on every
    // call). These are class operations; a model answers them too
    // (model.willMoveEvent(item)).

    // The rule by kind and status, without dates: `status` is the status
    // text the item has or is about to get (null: none). "MoveNoStateTodos"
    // looks at the to-do's own status, not at `status`.
    static bool willMoveEvent(const Event& event, const QString& status);
    // The rule with the item's own status.
    static bool willMoveEvent(const Event& event);
    // The user's choice of items to move, read once for a run over many
    // items, and the rule with it.
    struct OverdueMoves {
        bool noStateTodos = false;
        bool uncompletedTodos = false;
        bool inProcessTodos = false;
        bool draftNotes = false;
        bool tentativeAppointments = false;
        bool any() const
        {
            return noStateTodos || uncompletedTodos || inProcessTodos || draftNotes || tentativeAppointments;
        }
        static OverdueMoves current();
        static OverdueMoves all() { return {true, true, true, true, true}; }
    };
    static bool willMoveEvent(const Event& event, const QString& status, const OverdueMoves& moves);
    static bool willMoveEvent(const Event& event, const OverdueMoves& moves);
    // For a status change about to be made: the item under "event", the
    // name of the entry with the new status number under "key". False when
    // the dictionary holds no item.
    static bool willMoveEventFromDictionary(const QVariantMap& dictionary);
    // The item's start and end as they would be after moving; the start and
    // end unchanged when the rule does not apply or the start's day is not
    // before today. The end keeps its wall-clock time and its distance in
    // days from the start; an item without an end gets none.
    static void moveTimeForEvent(const Event& event, platform::CalendarDate& start, platform::CalendarDate& end);
    // Moves the item when the rule applies and it is overdue. A repeated
    // item (one with a repetition rule) is the start of its series and stays
    // where it is: its occurrences are moved, not the series. When the new
    // start lies ahead and every reminder is "clean", the reminders' status
    // is cleared so that they fire again; an item with reminders has its
    // timers rebuilt by the installed alarm controller
    // (DyAlarmControllerSupport), given {"event": the item, "sender":
    // "CalendarModel"}.
    static void doMoveEvent(Event& event);
    // The start and end of a repeated item's last occurrence whose start's
    // day lies before today (exception days skipped); nothing when it has
    // none or the rule does not move the item.
    static std::optional<std::pair<platform::CalendarDate, platform::CalendarDate>>
    overdueOccurrence(const Event& series);
    // A stored repeated item whose overdue occurrence is not replaced yet
    // gets a replacement of that occurrence, moved to today and stored in
    // the calendar of the index that holds the series, like any edit; the
    // series keeps its start. The index hears of the insertion, so that the
    // fetch files the replacement with the other items.
    void replaceOverdueOccurrence(const EventRef& series, CalendarSpanIndex& index);


private:
    // --- Editing helpers (CalendarModel+Editing.cpp)
    // The calendar of the path, when it is one of the model's, goes to changed.
    void markCalendarChanged(const QString& path);
    // The item's calendar goes to changed and the editing context stores it.
    void storeChangedEvent(const EventRef& event);
    // Inserting and deleting with the calendar's path and its location.
    void insertEventAt(const EventRef& event, const QString& path, const DyDocumentLocation& calendar);
    void deleteEventAt(const EventRef& event, const QString& path, const DyDocumentLocation& calendar);
    // The location of a path this model answered (pathForObject, documentPath).
    DyDocumentLocation locationOfPath(const QString& path) const;

    QString m_documentPath;
    DyDocumentLocation m_documentLocation; // m_documentPath's, made when it is set
    QString m_selectedDocumentPath;
    DyCalendarRef m_selectedCalendar;
    DayCache m_cache;
    QVariantMap m_configDict;
    ReplacementStore m_items;
    // The days one fetch or refetch fills span this range; elements outside
    // it are not filed.
    DyDateRange m_fillRange;

    // --- Fetching and repeated items, inside the model
    // The qualification step; the element's item, nullptr when it has none.
    EventRef qualifiedEvent(const platform::ObjectRef& element, const OverdueMoves& moves);
    // Files an item into the days being filled that it meets.
    void fileFetchedEvent(const EventRef& item);
    // The index of a calendar's items by their spans, made on first use.
    CalendarSpanIndex& spanIndexFor(const DyDocumentLocation& calendar);
    // Brings the calendar's index in step and hands its items to the fetch:
    // overdue items moved, repeated, timeless and replacement items stored,
    // the items that meet the filled days filed into them.
    void fetchFromIndex(const DyDocumentLocation& calendar, const OverdueMoves& moves);
    // Files every repeated item into the days of the fetch set it occurs on.
    void fileRepeatedOccurrences(const platform::CalendarDate& from, const platform::CalendarDate& to);
    // Takes the items of a calendar (and items whose document is gone) out
    // of the given days and of the repeated, timeless and replacement stores.
    void forgetEventsOfCalendar(const DyDocumentLocation& calendar, const DayModelList& days);
    // The item is of a kind the list asks for: "events" (appointments),
    // "todos" or "notes" present in the dictionary.
    static bool isKindListed(const Event& event, const QVariantMap& kinds);
    std::optional<DayModelDict> m_dayModelsToFetch;
    std::vector<std::unique_ptr<CalendarSpanIndex>> m_spanIndexes;
    std::optional<DyCalendarList> m_calendarsToDisplay;
    DyCalendarViewRange m_dateRange;
    DyCalendarViewRange m_fetchRange;
    EventRef m_selectedEvent;
    DyCalendarRef m_calendar;
};
