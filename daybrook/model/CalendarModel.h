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
#include "daybrook/model/OverdueItemMover.h"
#include "daybrook/model/ReplacementStore.h"
#include "platform/core/CalendarDate.h"
#include "platform/core/Object.h"
#include "platform/core/RGBColor.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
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
// Its callers hold the helpers they use: the days and months built so far
// (DayCache, answered by days() and dayModelForDate), the repeated,
// timeless and replacement items (ReplacementStore, items()) and saving
// (CalendarSaver). Editing the items is CalendarItemEditor's, moving
// overdue items OverdueItemMover's; ranges and their titles are
// CalendarRanges', finding items by uid CalendarSearch's.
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

    // The model of the calendar at the location (a null location is an
    // assertion failure).
    static std::shared_ptr<CalendarModel> modelWithDocumentPath(const DyDocumentLocation& location);
    static std::shared_ptr<CalendarModel> modelWithCalendar(const DyCalendarRef& calendar);
    // Starts reading the entity documents of the local calendar package at
    // the URL on worker threads, for a model about to be made of it: the
    // model takes them when its first page asks, and the window is made
    // while they are parsed. Anything other than a local package is left
    // alone.
    static void readAheadDocumentsAt(const DyDocumentLocation& location);
    // The designated initialiser's work on a fresh model (calendar or none,
    // location or none: the calendar's). The make… form below answers a new
    // initialised model.
    void initWithCalendar(const DyCalendarRef& calendar, const DyDocumentLocation& document);
    void initWithDocumentPath(const DyDocumentLocation& location);
    static std::shared_ptr<CalendarModel> makeWithCalendar(const DyCalendarRef& calendar,
                                                           const DyDocumentLocation& document);
    static QStringList entities() { return CalendarEntities::all(); } // "events", "todos", "notes"

    const DyCalendarRef& calendar() const { return m_calendar; }
    void setCalendar(const DyCalendarRef& calendar) { m_calendar = calendar; }
    const QVariantMap& configurationDictionary() const { return m_configDict; }
    void setConfigurationDictionary(const QVariantMap& dictionary) { m_configDict = dictionary; }

    // The calendars the registry holds for the document path.
    DyCalendarList calendars() const;
    DyCalendarRef calendarForPath(const DyDocumentLocation& path) const;
    bool hasData() const;
    bool hasDataForURL(const DyDocumentLocation& location) const;
    // The keys of the calendar's documents not read yet (a package's entity
    // documents, a foreign file itself); nothing for another kind of file.
    static std::optional<QStringList> unloadedDocumentsForPath(const DyDocumentLocation& calendar);

    // Data in: bytes of the calendar at the location (the data type is a
    // path extension: "ics"/"vcs" or the XML of one entity document; by
    // default the location's), with its local copy if it has one.
    void setData(const QByteArray& data, const DyDocumentLocation& location,
                 const DyDocumentLocation& alternate = {}, const std::optional<QString>& dataType = std::nullopt);

    // Data out.
    QByteArray dataOfType(const QString& type, const DyDocumentLocation& calendar, const QVariantMap& contextInfo);
    std::shared_ptr<platform::FileWrapper> fileWrapperOfType(const QString& type, const DyDocumentLocation& calendar,
                                                             const QVariantMap& contextInfo = {});
    std::shared_ptr<platform::FileWrapper> fileWrapperOfTypeForCalendars(const QString& type,
                                                                         const DyCalendarList& calendars,
                                                                         const QVariantMap& contextInfo = {});
    DyDocumentLocation currentDocumentPath() const;

    // Paths.
    bool isPathCalendarPath(const DyDocumentLocation& path) const;
    bool isFileNameSubURL(const DyDocumentLocation& path) const;
    void setFileName(const DyDocumentLocation& path);

    // Changes.
    bool hasChangesForDocumentPath(const DyDocumentLocation& calendar) const;
    bool hasChangesForSubUrls();
    bool hasChanges() { return hasChangesForSubUrls(); }
    bool hasLocks() const;
    void setChanged(bool changed);
    void commitChangesForDocumentPath(const DyDocumentLocation& calendar);
    void commitChanges();

    // Saving and closing; a failed write answers false with the reason in
    // *error and leaves the calendar's changes marked unsaved.
    bool commitChangesToURL(const DyDocumentLocation& target, const QString& type, const QVariantMap& contextInfo = {},
                            QString* error = nullptr);
    bool writeCalendars(const DyCalendarList& calendars, const DyDocumentLocation& target, const QString& type,
                        const QVariantMap& contextInfo, QString* error = nullptr);
    void closeModel();

    // ================= Fetching
    void buildDayModelsFromDate(const platform::CalendarDate& start, const platform::CalendarDate& end,
                                const SkipSelector& skip, bool forceFetch);
    void buildDayModelsFromDate(const platform::CalendarDate& start, const platform::CalendarDate& end,
                                bool forceFetch = false);
    void refetchData();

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

    void refetchForLoadedURL(const DyDocumentLocation& location) { refetchForURL(location, true); }
    void refetchForUnloadedURL(const DyDocumentLocation& location) { refetchForURL(location, false); }
    void refetchForURL(const DyDocumentLocation& location, bool isLoaded);
    void refetchDayModelForDate(const platform::CalendarDate& date);
    void enumerateForRefetchingURL(const DyDocumentLocation& location);
    void enumerateRefetchedElement(const DyXMLNodeRef& element);
    void removeEventsForDocumentURLString(const DyDocumentLocation& location);

    std::optional<DayModelList> dayModelsForEvent(const Event& event);
    DayModelList allDayModelsForEvent(const Event& event);
    bool containsEvent(const Event& event);
    EventRef eventSimilar(const EventRef& event);
    std::optional<platform::ObjectList> objectsForDate(const platform::CalendarDate& date, const QString& entityName);

    void setCalendarsToDisplay(const std::optional<DyCalendarList>& calendars);
    DyCalendarList calendarsToDisplay() const;
    std::optional<DyXMLNodeList> elementsForEntityInCalendar(const QString& entity, const DyCalendarRef& calendar);
    std::optional<DyXMLNodeList> elementsForEntity(const QString& entity);

    // ================= Repeated items and replacements
    static platform::CalendarDate dateForEvent(const Event& event);
    // The key of a replacement entry; null without a recurid.
    static QString keyForEvent(const Event& event);
    // The repeated, timeless and replacement items read so far.
    ReplacementStore& items() { return m_items; }
    const ReplacementStore& items() const { return m_items; }
    EventRef recurringEventForReplaced(const Event& event) const;
    EventRef replacementForEvent(const Event& event) const;
    EventRef replacementForRecurrentEvent(const Event& event) const;
    void deleteRecurrentEvent(const EventRef& event, const DayModelRef& dayModel);
    // Links each replacement to its series on the replacement's day and takes
    // the occurrence it stands for out of the days it covers.
    void updateRecuridModels();
    // The repeated item a replacement stands in for when it is not on the
    // replaced day any more: same uid and calendar, occurring on the day.
    EventRef repeatedSeriesOnDay(const Event& replacement, const platform::CalendarDate& day) const;

    void updateAllModelsForRepeatedEvent(const EventRef& event);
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

    // ================= Paths and selection
    void initFromDate(const platform::CalendarDate& from, const platform::CalendarDate& to,
                      const DyDocumentLocation& documentPath, const SkipSelector& skip = {});
    void clearCache();

    // The document's own path and the calendar selected in it, as locations:
    // a document never saved has a plain name (DyDocumentLocation::withName).
    void registerDocumentPath(const DyDocumentLocation& path);
    void renameDocument(const DyDocumentLocation& path);
    void setPathForDocumentRegisteredWithPath(const DyDocumentLocation& path, const DyDocumentLocation& oldPath);
    void setDocumentPath(const DyDocumentLocation& path);
    // The own path, else the selected one.
    DyDocumentLocation documentPath() const;
    void setSelectedDocumentPath(const DyDocumentLocation& path);
    const DyDocumentLocation& selectedDocumentPath() const { return m_selectedDocumentPath; }
    void setSelectedCalendar(const DyCalendarRef& calendar) { m_selectedCalendar = calendar; }
    const DyCalendarRef& selectedCalendar() const { return m_selectedCalendar; }
    // The calendar whose document holds the item (or a similar one); else
    // the model's own path.
    DyDocumentLocation pathForObject(const EventRef& event);
    void setSelectedEvent(const EventRef& event);
    const EventRef& selectedEvent() const { return m_selectedEvent; }
    EventList eventsForEvent(const EventRef& event) const;

    // The day models follow an item inserted, deleted or changed
    // (CalendarItemEditor stores it).
    void insertEventToDayModels(const EventRef& event);
    void insertEventsToDayModels(const EventList& events);
    void insertEventModels(const EventRef& event, const DayModelList& models);
    void insertEventToDayModel(const EventRef& event, const DayModelRef& dayModel);
    void deleteEventFromDayModels(const EventRef& event);
    void deleteEventsFromDayModels(const EventList& events);
    void deleteEventModels(const EventRef& event, const DayModelList& models);
    bool needsResortDayModels(const DayModelList& models, const Event& event) const;
    void sortDayModels(const DayModelList& models);
    void sortDayModelsForEvent(const Event& event);
    // Takes a repeated item's occurrences out of the days but its own.
    void deleteRecurrenceForEvent(const EventRef& event);
    // The fetch's indexes of the calendar hear of an item stored in it or
    // taken out of it.
    void noteInserted(const DyDocumentLocation& calendar, const EventRef& event, const QString& entity);
    void noteDeleted(const DyDocumentLocation& calendar, const Event& event, const QString& entity);
    // The path the model was registered with (null for none).
    const DyDocumentLocation& documentLocation() const { return m_documentLocation; }

    // ================= Ranges and item lists
    void setDateRangeFrom(const platform::CalendarDate& from, const platform::CalendarDate& to);
    void setFetchRangeFrom(const platform::CalendarDate& from, const platform::CalendarDate& to);
    void setSelectedDate(const platform::CalendarDate& date);
    const platform::CalendarDate& selectedDate() const { return m_dateRange.selected; }
    void setCalendarRange(const DyCalendarViewRange& range);
    DyCalendarViewRange calendarRange() const { return m_dateRange; }
    const DyCalendarViewRange& fetchRange() const { return m_fetchRange; }
    bool isEqualToRange(const DyCalendarViewRange& range) const;
    bool containsInRangeForDate(const platform::CalendarDate& date) const;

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
    // Read a page ahead: the days from start to end (of a year page, the
    // first of each month) that are not cached yet are fetched and cached,
    // the range on screen left as it is, so that a later build of that page
    // reads nothing.
    void prepareDayModelsFromDate(const platform::CalendarDate& start, const platform::CalendarDate& end);
    void prepareYearModelForDate(const platform::CalendarDate& date);

    // DyEventFetching
    std::optional<EventList> repeatedEventsFromDate(const platform::CalendarDate& from,
                                                    const platform::CalendarDate& to) override;
    std::optional<DyXMLNodeList> eventsForFetchSpecification(
        const std::shared_ptr<DyXMLFetchSpecification>& specification) override;
    std::optional<DyXMLNodeList> events() override;
    std::optional<DyXMLNodeList> todos() override;
    std::optional<DyXMLNodeList> notes() override;

    // --- CalendarModelExtensions
    static std::shared_ptr<CalendarModel> modelForDay(const platform::CalendarDate& date, const DyDocumentLocation& path);
    static std::shared_ptr<CalendarModel> modelForWeek(const platform::CalendarDate& date, const DyDocumentLocation& path);
    static std::shared_ptr<CalendarModel> modelForMonth(const platform::CalendarDate& date, const DyDocumentLocation& path);
    static std::shared_ptr<CalendarModel> modelForYear(const platform::CalendarDate& date, const DyDocumentLocation& path);


private:
    DyDocumentLocation m_documentLocation;
    DyDocumentLocation m_selectedDocumentPath;
    DyCalendarRef m_selectedCalendar;
    DayCache m_cache;
    QVariantMap m_configDict;
    ReplacementStore m_items;
    // The days one fetch or refetch fills span this range; elements outside
    // it are not filed.
    DyDateRange m_fillRange;

    // --- Fetching and repeated items, inside the model
    // The qualification step; the element's item, nullptr when it has none.
    EventRef qualifiedEvent(const platform::ObjectRef& element, const OverdueItemMover::OverdueMoves& moves);
    // Files an item into the days being filled that it meets.
    void fileFetchedEvent(const EventRef& item);
    // The index of a calendar's items by their spans, made on first use.
    CalendarSpanIndex& spanIndexFor(const DyDocumentLocation& calendar);
    // Makes the repeated items the indexes hold back that may occur from
    // `from` to `to` (every one when either is missing), or that have the
    // uid, before the repeated items are read.
    void makeRepeatedItemsMeeting(const platform::CalendarDate& from, const platform::CalendarDate& to);
    void makeRepeatedItemsWithUid(const QString& uid);
    // Brings the calendar's index in step and hands its items to the fetch:
    // overdue items moved, repeated, timeless and replacement items stored,
    // the items that meet the filled days filed into them.
    void fetchFromIndex(const DyDocumentLocation& calendar, const OverdueItemMover::OverdueMoves& moves);
    // A replacement the overdue move stored for a series of the calendar
    // (none: nothing to do) marks the calendar changed and stands for its
    // occurrence.
    void fileOverdueReplacement(const EventRef& replacement, const EventRef& series,
                                const DyDocumentLocation& calendar);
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
