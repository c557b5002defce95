/*
 * Keeps the day models that a calendar view shows and fills them from the documents of the
 * displayed calendars. A build stores the date and fetch ranges, gathers in m_dayModelsToFetch the
 * days still to be read, lets each calendar's span index deliver the items meeting m_fillRange,
 * files repeated items by their occurrences, and at the end takes out the occurrences that
 * replacements stand for. m_items keeps the repeated, timeless and replacement items between
 * builds, so inserting, deleting and refetching must update it together with the days in m_cache.
 * Documents and calendars live in process-wide registries, so a change of path here is seen by
 * other models too. Loading puts documents into the registry and saving goes through
 * CalendarSaver.
 */
#include "daybrook/model/CalendarModel.h"

#include "DyDOMModel/DyXMLDocument.h"
#include "DyDOMModel/DyXMLElement.h"
#include "DyFoundation/DayUtilities.h"
#include "DyFoundation/MonthUtilities.h"
#include "DyFoundation/WeekUtilities.h"
#include "DyXMLControl/DyCalendarDocumentTypes.h"
#include "DyDOMModel/DyDocumentLocation.h"
#include "DyXMLControl/DyXMLDocumentConverter.h"
#include "DyXMLControl/DyXMLDocumentManager.h"
#include "DyXMLControl/DyXMLEditingContext.h"
#include "DyXMLControl/DyXMLFetchSpecification.h"
#include "DyXMLControl/DyXMLGenericRecord.h"
#include "DyXMLControl/DyXMLQualifier.h"
#include "daybrook/model/CalendarRanges.h"
#include "daybrook/model/CalendarSaver.h"
#include "daybrook/model/CalendarSearch.h"
#include "daybrook/model/DyCalendarManager.h"
#include "daybrook/model/DyXMLColorExtensions.h"
#include "daybrook/model/Event+RecurrenceValidation.h"
#include "daybrook/model/EventDateExtensions.h"
#include "daybrook/model/EventDisplayDateExtensions.h"
#include "daybrook/model/EventSort.h"
#include "daybrook/model/RecurrenceLogging.h"
#include "daybrookLogic/Appointment.h"
#include "daybrookLogic/DayRule.h"
#include "daybrookLogic/Event.h"
#include "daybrookLogic/Note.h"
#include "daybrookLogic/ObjectDyUniqueKeySupport.h"
#include "daybrookLogic/Recurrence.h"
#include "daybrookLogic/ToDo.h"
#include "platform/core/Assertion.h"
#include "platform/core/Exception.h"
#include "platform/core/FileWrapper.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/PathText.h"
#include "platform/core/TextEncoding.h"
#include "platform/core/URLText.h"

#include <QTimeZone>
#include <algorithm>
#include <functional>
#include <unordered_map>

using platform::CalendarDate;

namespace {

// Converters name the documents they make by these entities.
const bool entityNamesRegistered = (DyXMLDocumentConverter::registerEntityNames(CalendarModel::entities()), true);

const QString kPackageExtension = QStringLiteral("calendar");
const QString kHTMLType = QStringLiteral("HTML");

DyXMLDocumentManager& registry() { return DyXMLDocumentManager::sharedDocumentManager(); }
DyXMLEditingContext& editingContext() { return DyXMLEditingContext::defaultEditingContext(); }
DyCalendarManager& calendarManager() { return DyCalendarManager::sharedCalendarManager(); }

// The extension is given without its dot, as pathExtension is compared with it here; case is
// ignored, so "Home.CALENDAR" counts as a package as well.
bool hasExtension(const QString& path, const QString& extension)
{
    return platform::PathText::pathExtension(path).compare(extension, Qt::CaseInsensitive) == 0;
}

// Opening a local package removes what killed saves left beside it: a
// package by its own location or by one of its entity documents.
void removeLeftoversOfPackage(const DyDocumentLocation& location)
{
    if (!location.isFile())
        return;
    QString path = location.filePath();
    // For "Home.calendar/events.xml" the last component is dropped and "Home.calendar" is tested
    // below. A file in an ordinary folder fails that second test too, so nothing is removed for
    // it.
    if (!hasExtension(path, kPackageExtension))
        path = platform::PathText::stringByDeletingLastPathComponent(path);
    if (hasExtension(path, kPackageExtension))
        platform::FileWrapper::removeLeftoverBuildFolders(path);
}

// In setData these two kinds go through a converter, because one such file supplies the documents
// of several entities; other data is read there as the XML of a single entity document.
bool isForeignFileExtension(const QString& extension)
{
    return extension.compare(DyiCalendarDocumentExtension, Qt::CaseInsensitive) == 0 ||
           extension.compare(DyvCalDocumentExtension, Qt::CaseInsensitive) == 0;
}

// The error pointer is optional: a caller that passes null still learns of the failure from the
// return value.
void fail(QString* error, const QString& reason)
{
    if (error)
        *error = reason;
}

} // namespace

// ================= Creation

CalendarModel::CalendarModel()
{
    DyXMLDocumentManager::registerDocumentConverter(QStringLiteral("DyiCalendarConverter"));
    DyXMLDocumentManager::registerDocumentConverter(QStringLiteral("DyHTMLCalendarConverter"));
    const platform::CalendarDate now = platform::CalendarDate::now();
    // Until a calendar is opened or a range is built, the shown range and the fetch range are both
    // the present moment, since setting the calendar range sets the two together.
    setCalendarRange(DyCalendarViewRange{now, now, now});
}

CalendarModel::~CalendarModel() = default;

std::shared_ptr<CalendarModel> CalendarModel::modelWithDocumentPath(const DyDocumentLocation& location)
{
    auto model = std::make_shared<CalendarModel>();
    model->initWithDocumentPath(location);
    return model;
}

// With no document given, initWithCalendar takes the calendar's used location.
std::shared_ptr<CalendarModel> CalendarModel::modelWithCalendar(const DyCalendarRef& calendar)
{
    return makeWithCalendar(calendar, {});
}

std::shared_ptr<CalendarModel> CalendarModel::makeWithCalendar(const DyCalendarRef& calendar,
                                                               const DyDocumentLocation& document)
{
    auto model = std::make_shared<CalendarModel>();
    model->initWithCalendar(calendar, document);
    return model;
}

// Opens a calendar: the given document wins over the calendar's used location, and with neither
// the location is null, which registerDocumentPath asserts against. The documents are then taken
// from a read-ahead in progress, from the editing context, or through a converter for another
// local file. A remote location with no documents in the context yet loads nothing here; its data
// arrives through setData.
void CalendarModel::initWithCalendar(const DyCalendarRef& calendar, const DyDocumentLocation& document)
{
    const DyDocumentLocation location = !document.isNull() ? document
                                        : calendar         ? calendar->usedLocation()
                                                           : DyDocumentLocation();
    registerDocumentPath(location);
    // Comes after the registration because calendarForPath accepts just those calendars that lie
    // under m_documentLocation, which registerDocumentPath has set. If the manager knows the
    // calendar, its object is used instead of the one passed in, so the status set at the end
    // lands on the object other callers get from the manager.
    const DyCalendarRef registered = calendarForPath(location);
    m_calendar = registered ? registered : calendar;

    bool loaded = false;
    DyXMLEditingContext& context = editingContext();
    const bool isPackage = location.isFile() && hasExtension(location.documentPath(), kPackageExtension);
    if (isPackage)
        removeLeftoversOfPackage(location);
    // This case has to be asked before the next one, which would fetch each entity document now
    // and so wait for the parsing. The calendar is marked as loaded at the end although its
    // documents may still be on their way.
    if (isPackage && registry().isReadingAheadAt(location)) {
        // Its documents join the registry when the first page asks for
        // them; until then the window is made while they are parsed.
        loaded = true;
    } else if (context.hasDocumentsForPath(location) || isPackage) {
        // The call stands to the left of "|| loaded" on purpose: with the operands swapped, the
        // evaluation would stop at the first document found and the remaining entities would not
        // be read. One entity found is enough to count as loaded.
        for (const QString& entity : entities())
            loaded = context.documentFromPath(location, entity) != nullptr || loaded;
    } else if (location.isFile()) {
        // For other local files the converter is chosen from the URL. If there is none, or it
        // yields no documents, the model is still set up but the calendar does not get the loaded
        // status.
        if (auto converter = DyXMLDocumentManager::newConverter(DyXMLDocumentManager::converterClassForURL(location.url()))) {
            converter->initWithURL(location.url(), false);
            if (const auto converted = converter->convertedDocumentsByEntity()) {
                if (converted->configDict)
                    m_configDict = *converted->configDict;
                // Each converted entity is registered under a key made of the file's key and the
                // entity name, so one file ends up as several documents. A null document is logged
                // and passed over without giving up the others.
                for (auto it = converted->documents.cbegin(); it != converted->documents.cend(); ++it) {
                    const QString key = DyDocumentLocation::entityKey(location.key(), it.key());
                    if (!it.value()) {
                        platform::log(QStringLiteral("%1: cannot create converted document").arg(key));
                        continue;
                    }
                    registry().setDocumentAt(it.value(), DyDocumentLocation::withKey(key));
                    loaded = true;
                }
            }
        }
    }

    // The bounds are cleared directly rather than through setDateRangeFrom, which would overwrite
    // m_fetchRange as well. With invalid bounds, isEqualToRange and containsInRangeForDate answer
    // false until a build sets a range.
    DyCalendarViewRange range = m_dateRange;
    range.start = platform::CalendarDate();
    range.end = platform::CalendarDate();
    m_dateRange = range;
    setSelectedDate(platform::CalendarDate::now());
    if (loaded && m_calendar)
        m_calendar->setStatus(DyCalendar::Loaded);
}

// Hands the registry one location per entity of a local package, to be parsed ahead of use. When
// initWithCalendar later meets the same location still being read, it does not wait for the
// documents. Remote locations and other files are passed over.
void CalendarModel::readAheadDocumentsAt(const DyDocumentLocation& location)
{
    if (!location.isFile() || !hasExtension(location.documentPath(), kPackageExtension))
        return;
    std::vector<DyDocumentLocation> documents;
    for (const QString& entity : entities())
        documents.push_back(location.entity(entity));
    registry().readAheadAt(documents);
}

void CalendarModel::initWithDocumentPath(const DyDocumentLocation& location)
{
    if (location.isNull())
        DY_ASSERT_FAILURE(QStringLiteral("can't create URL for a document without a location"));
    initWithCalendar(nullptr, location);
}

// ================= Calendars and loaded data

DyCalendarList CalendarModel::calendars() const
{
    return calendarManager().calendarsForDocumentPath(m_documentLocation).value_or(DyCalendarList());
}

// A calendar the manager knows is returned only if it also belongs under this model's document;
// otherwise the result is null, as for an unknown path. Because of that test the answer depends on
// m_documentLocation and changes when the model moves to another document.
DyCalendarRef CalendarModel::calendarForPath(const DyDocumentLocation& path) const
{
    DyCalendarManager& manager = calendarManager();
    const DyCalendarRef calendar = manager.calendarForDocumentPath(path);
    if (!calendar || !manager.isCalendarChildOfDocumentPath(calendar, m_documentLocation))
        return nullptr;
    return calendar;
}

// Asks for the calendars that m_calendar would load, not for those set with setCalendarsToDisplay.
// A single one with documents in the editing context is enough.
bool CalendarModel::hasData() const
{
    if (!m_calendar)
        return false;
    for (const DyCalendarRef& calendar : m_calendar->calendarsToLoad())
        if (calendar && editingContext().hasDocumentsForPath(calendar->usedLocation()))
            return true;
    return false;
}

bool CalendarModel::hasDataForURL(const DyDocumentLocation& location) const
{
    return !location.isNull() && editingContext().hasDocumentsForPath(location);
}

// A package answers with keys per entity. An iCalendar or vCal file with nothing registered
// answers with its own key alone, since reading that one file supplies its entities; once it has
// documents, it is asked per entity like a package. Any other extension gives nullopt, which
// callers must tell apart from an empty list.
std::optional<QStringList> CalendarModel::unloadedDocumentsForPath(const DyDocumentLocation& calendar)
{
    const QString extension = platform::PathText::pathExtension(calendar.key());
    if (extension.compare(kPackageExtension, Qt::CaseInsensitive) == 0)
        return registry().entityKeysAt(calendar, entities(), false);
    if (isForeignFileExtension(extension)) {
        if (registry().hasDocumentsAt(calendar))
            return registry().entityKeysAt(calendar, entities(), false);
        return QStringList{calendar.key()};
    }
    return std::nullopt;
}

// ================= Data in

void CalendarModel::setData(const QByteArray& data, const DyDocumentLocation& source,
                            const DyDocumentLocation& alternate, const std::optional<QString>& type)
{
    // Takes in loaded bytes. The type decides the way: the two foreign formats are converted into
    // entity documents, anything else is parsed as one entity's XML. When a local file is given as
    // the alternate, the documents are keyed by that file instead of the remote source, and the
    // model itself moves to it if the source was its own document.
    const QUrl& url = source.url();
    // A load that failed or was cancelled brings nothing: the model keeps
    // what it had.
    if (data.isEmpty()) {
        platform::log(QStringLiteral("no data for URL %1").arg(source.displayText()));
        return;
    }
    // Without an explicit type, the extension of the URL's path stands in for it, so a name ending
    // in ".ics" is handled by its extension.
    const QString dataType = type.value_or(platform::PathText::pathExtension(url.path()));
    // An alternate that is not a file is ignored: both the keys and the document path then stay
    // with the source.
    const bool hasLocalCopy = alternate.isFile();
    const DyDocumentLocation local = hasLocalCopy ? alternate : DyDocumentLocation();
    const QString key = hasLocalCopy ? local.key() : source.key();
    QString keyPath = source.key();
    DyDocumentLocation oldPath;
    if (hasLocalCopy) {
        keyPath = key;
        // The load may be for another calendar than the model's own document, in which case the
        // model must not move. Lookup keys are compared instead of the raw keys. The old location
        // is kept before setDocumentPath replaces it, because the calendar manager still has to be
        // told about the change further down.
        if (DyDocumentLocation::lookupKey(m_documentLocation.key()) == DyDocumentLocation::lookupKey(source.key())) {
            oldPath = m_documentLocation;
            setDocumentPath(local);
        }
    }

    if (isForeignFileExtension(dataType)) {
        auto converter = DyXMLDocumentManager::newConverter(DyXMLDocumentManager::converterClassForURL(url));
        if (!converter)
            return;
        converter->initWithData(data, url);
        if (const auto converted = converter->convertedDocumentsByEntity()) {
            // The configuration is replaced only when the conversion brought one; otherwise the
            // earlier dictionary stays. A non-empty "message" in it is posted for display, with
            // the local URL if there is a local copy.
            if (converted->configDict) {
                m_configDict = *converted->configDict;
                const QString message = m_configDict.value(QStringLiteral("message")).toString();
                if (!message.isEmpty()) {
                    const QVariantMap info{{QStringLiteral("url"), hasLocalCopy ? local.url() : url},
                                           {QStringLiteral("message"), message}};
                    platform::NotificationCenter::defaultCenter().postNotificationName(
                        QStringLiteral("DisplayLoadMessage"), QVariant(info));
                }
            }
            for (auto it = converted->documents.cbegin(); it != converted->documents.cend(); ++it) {
                // keyPath is the local copy's key when there is one, else the source's, so later
                // lookups find the documents under the path the model itself now uses.
                const QString documentKey = DyDocumentLocation::entityKey(keyPath, it.key());
                if (!it.value())
                    platform::log(QStringLiteral("%1: cannot create converted document").arg(documentKey));
                else
                    registry().setDocumentAt(it.value(), DyDocumentLocation::withKey(documentKey));
            }
        }
        // oldPath is set only if the model moved to its local copy above. The calendar known under
        // the old path is then registered under the new one, so that lookups by the local path
        // find it.
        if (!oldPath.isNull())
            calendarManager().setName(DyDocumentLocation::withCalendarPath(keyPath), oldPath);
        return;
    }

    // The XML of one entity document.
    DyDocumentLocation target = hasLocalCopy ? local : source;
    // A remote XML calendar consists of one document per entity, and each arrives in a call of its
    // own. The local package as a whole cannot be the target, so the key of the entity inside it
    // is worked out.
    if (hasLocalCopy && hasExtension(local.url().path(), kPackageExtension)) {
        // The local package of a remote XML calendar: the entity is the name
        // of the remote document.
        const QString entity = platform::PathText::safePathComponent(platform::PathText::stringByDeletingPathExtension(
            platform::PathText::lastPathComponent(url.path())));
        const QString documentKey = DyDocumentLocation::entityKey(key, entity);
        target = DyDocumentLocation::withKey(documentKey);
        platform::log(QStringLiteral("alternateURL is calendar create document with URL: %1 key=%2 data %3 bytes")
                          .arg(target.displayText(), documentKey)
                          .arg(data.size()));
    }
    // Done before the document is created. The target may be an entity inside a package; the
    // helper climbs to the package itself.
    removeLeftoversOfPackage(target);
    std::shared_ptr<DyXMLDocument> document;
    // Only the platform's own exception is turned into a failed load and a log line; any other
    // exception passes on to the caller.
    try {
        document = registry().createDocumentAt(target, data);
    } catch (const platform::Exception&) {
        // Malformed data from outside is a failed load, not a fault of the program.
        document = nullptr;
    }
    if (!document)
        platform::log(QStringLiteral("%1: cannot create document with data").arg(target.displayText()));
}

// ================= Data out

QByteArray CalendarModel::dataOfType(const QString& type, const DyDocumentLocation& calendar,
                                     const QVariantMap& contextInfo)
{
    return CalendarSaver::dataOfType(type, calendar, contextInfo);
}

std::shared_ptr<platform::FileWrapper> CalendarModel::fileWrapperOfType(const QString& type,
                                                                        const DyDocumentLocation& calendar,
                                                                        const QVariantMap& contextInfo)
{
    // A remote location has no file path, so the wrapper's name is then the last component of its
    // URL path.
    const QString name = platform::PathText::lastPathComponent(calendar.isFile() ? calendar.filePath()
                                                                                 : calendar.url().path());
    return CalendarSaver::fileWrapperOfType(type, calendar, name, contextInfo);
}

std::shared_ptr<platform::FileWrapper> CalendarModel::fileWrapperOfTypeForCalendars(const QString& type,
                                                                                    const DyCalendarList& calendars,
                                                                                    const QVariantMap& contextInfo)
{
    // The calendars' data is joined in list order. For HTML these are only rows, which
    // finishConvertedString turns into a page below; for other types the joined bytes are the
    // file. If no calendar gives any bytes, the result is null rather than an empty file.
    QByteArray data;
    for (const DyCalendarRef& calendar : calendars)
        if (calendar)
            data += CalendarSaver::dataOfType(type, calendar->usedLocation(), contextInfo);
    if (data.isEmpty())
        return nullptr;
    if (type == kHTMLType) {
        // The rows and the page in the context's encoding (none or 0:
        // UTF-8), never a lossy one.
        const quint64 number = contextInfo.value(QStringLiteral("Encoding")).toULongLong();
        // A missing "Encoding" entry reads as 0 too, because an invalid variant converts to 0, so
        // both cases give UTF-8.
        const auto encoding = number == 0 ? platform::TextEncoding::utf8() : platform::TextEncoding::encodingWithNumber(number);
        auto converter = DyXMLDocumentManager::newConverter(DyXMLDocumentManager::converterClassForType(type));
        if (!converter)
            DY_ASSERT_FAILURE(QStringLiteral("No converter for type %1 available").arg(type));
        // Decoding, finishing and encoding form a chain in which a failed stage leaves the next
        // one empty. The single test of the page below therefore covers an unknown encoding
        // number, rows that do not decode and a page with characters the encoding lacks.
        const std::optional<QString> rows = encoding ? encoding->decode(data) : std::nullopt;
        const std::optional<QByteArray> page = rows ? encoding->encode(converter->finishConvertedString(*rows, contextInfo)) : std::nullopt;
        if (!page) {
            platform::log(QStringLiteral("HTML export: the page has no form in the encoding %1; nothing written").arg(number));
            return nullptr;
        }
        return platform::FileWrapper::regularFileWithContents(*page);
    }
    return platform::FileWrapper::regularFileWithContents(data);
}

DyDocumentLocation CalendarModel::currentDocumentPath() const
{
    // The cast is needed because pathForObject may look for a similar event, and that lookup can
    // make held-back series and so change the model. With no event selected the answer is the
    // model's own document.
    return const_cast<CalendarModel*>(this)->pathForObject(m_selectedEvent);
}

// ================= Paths

bool CalendarModel::isPathCalendarPath(const DyDocumentLocation& path) const
{
    if (!m_calendar || path.isNull())
        return false;
    // The path matches the calendar's location or its alternate one. A calendar may lack either,
    // and a null location is never taken as a match.
    const QString& normalized = path.documentPath();
    auto names = [&](const DyDocumentLocation& location) {
        return !location.isNull() && normalized == location.documentPath();
    };
    return names(m_calendar->location()) || names(m_calendar->alternateLocation());
}

bool CalendarModel::isFileNameSubURL(const DyDocumentLocation& path) const
{
    if (!m_calendar || path.isNull())
        return false;
    // The model's own calendar is tried first, then those it would load, each by both of its
    // locations.
    if (isPathCalendarPath(path))
        return true;
    const QString& normalized = path.documentPath();
    for (const DyCalendarRef& calendar : m_calendar->calendarsToLoad()) {
        if (!calendar)
            continue;
        for (const DyDocumentLocation& location : {calendar->location(), calendar->alternateLocation()})
            if (!location.isNull() && normalized == location.documentPath())
                return true;
    }
    return false;
}

// Three cases: the model's own document becomes the selection, a calendar shown under it becomes
// the selection while the model stays where it is, and any other path re-registers the whole
// model. The last case also moves the registered documents of the old path, so a path that merely
// should be selected must be recognised by the first two.
void CalendarModel::setFileName(const DyDocumentLocation& path)
{
    if (DyDocumentLocation::same(path, m_documentLocation)) {
        if (!DyDocumentLocation::same(path, m_selectedDocumentPath))
            setSelectedDocumentPath(path);
    } else if (isFileNameSubURL(path)) {
        setSelectedDocumentPath(path);
    } else {
        registerDocumentPath(path.calendar());
    }
}

// ================= Changes

bool CalendarModel::hasChangesForDocumentPath(const DyDocumentLocation& calendar) const
{
    return editingContext().hasChangesForPath(calendar.calendar(), entities());
}

// Not a pure question: each calendar with changes also gets the Changed status. For that reason
// the loop goes on after the first hit instead of returning at once.
bool CalendarModel::hasChangesForSubUrls()
{
    bool any = false;
    for (const DyCalendarRef& calendar : calendars()) {
        if (calendar && editingContext().hasChangesForPath(calendar->usedLocation().calendar(), entities())) {
            calendar->setStatus(DyCalendar::Changed);
            any = true;
        }
    }
    return any;
}

bool CalendarModel::hasLocks() const
{
    for (const DyCalendarRef& calendar : calendars())
        if (calendar && calendar->isLocked())
            return true;
    return false;
}

// Acts on the document that holds the selected event, or on the model's own document when nothing
// is selected.
void CalendarModel::setChanged(bool changed)
{
    editingContext().setChanged(changed, currentDocumentPath(), entities());
}

void CalendarModel::commitChangesForDocumentPath(const DyDocumentLocation& calendar)
{
    editingContext().commitDocumentsForPath(calendar, entities());
}

// Commits the model's own document path; a calendar with another path goes through
// commitChangesForDocumentPath.
void CalendarModel::commitChanges() { editingContext().commitDocumentsForPath(m_documentLocation, entities()); }

// ================= Saving and closing

bool CalendarModel::commitChangesToURL(const DyDocumentLocation& target, const QString& type,
                                       const QVariantMap& contextInfo, QString* error)
{
    if (target.isNull()) {
        fail(error, QStringLiteral("no file to save to"));
        return false;
    }
    // Summaries that replacements only copied from their series are not
    // written; they are copied back however the save ends.
    m_items.resetSummaryForRecuridEvents();
    bool written = false;
    // A failing write may throw. The handler puts the copied summaries back and throws on, so the
    // items on screen keep their titles and the caller still sees the failure.
    try {
        written = writeCalendars(calendars(), target, type, contextInfo, error);
    } catch (...) {
        m_items.initSummaryForRecuridEvents();
        throw;
    }
    m_items.initSummaryForRecuridEvents();
    return written;
}

bool CalendarModel::writeCalendars(const DyCalendarList& calendars, const DyDocumentLocation& target, const QString&,
                                   const QVariantMap& contextInfo, QString* error)
{
    return CalendarSaver(target, contextInfo).writeCalendars(calendars, error);
}

void CalendarModel::closeModel() { CalendarSaver::unlockLockedCalendars(calendars()); }

namespace {

CalendarDate nextDayOf(const CalendarDate& date) { return DayUtilities::nextDay(date); }

// The wheel flag travels in the user info; a fetch posts the start with true and the end with
// false.
void postProgress(const QString& name, bool showWheel)
{
    platform::NotificationCenter::defaultCenter().postNotificationName(
        name, QVariant(), QVariantMap{{QStringLiteral("showWheel"), showWheel}});
}

// The dates a build visits: from the first second of the start's day, by the
// stepping operation, while the date's day is not after the end's day. A
// missing end, or one whose day is not after the start's, gives the start's
// day alone. A step that does not move forward ends the walk.
std::vector<CalendarDate> visitedDates(const CalendarDate& start, const CalendarDate& end,
                                       const CalendarModel::SkipSelector& skip)
{
    std::vector<CalendarDate> dates;
    // A missing start gives no dates at all, whereas a missing end gives the start's day.
    if (!start.isValid())
        return dates;
    CalendarDate date = DayUtilities::firstOfDay(start);
    dates.push_back(date);
    if (!end.isValid() || !DayUtilities::isLessThanDay(date, end))
        return dates;
    // An empty selector means day by day. The conditional makes a temporary, which lives as long
    // as the reference bound to it.
    const CalendarModel::SkipSelector& step = skip ? skip : nextDayOf;
    // From 3 March 15:30 to 5 March 09:00 the walk gives 3, 4 and 5 March, each at its first
    // second; 6 March is rejected because the end's day lies before it. The time of the end does
    // not matter. The test next > date ends the loop for a step that stands still, which would
    // otherwise never finish.
    for (CalendarDate next = step(date); next.isValid() && next > date && !DayUtilities::isLessThanDay(end, next);
         next = step(date)) {
        date = next;
        dates.push_back(date);
    }
    return dates;
}

// The domain item of an item element, made on first use; nullptr for an
// element that stands for no item.
std::shared_ptr<Event> itemOfElement(const platform::ObjectRef& element)
{
    // Null both for an element that is no generic record and for a record whose bound object is
    // not an Event, so one check at the caller covers the two.
    const auto record = std::dynamic_pointer_cast<DyXMLGenericRecord>(element);
    return record ? std::dynamic_pointer_cast<Event>(record->boundUserObject()) : nullptr;
}

// An item with neither start nor end.
bool isTimeless(const Event& event)
{
    return EventDateExtensions::durationType(event) == EventDateExtensions::NoDates;
}

// The first day of an item's span (its start, else its end).
CalendarDate firstDateOf(const Event& event)
{
    // Invalid when the item has neither time, so callers test isTimeless first.
    return event.hasStartTime() ? event.startTime() : event.endTime();
}

// The last day of an item's span: the day before an end that falls exactly
// on midnight, else the end's day; without an end the start's day.
CalendarDate lastDayOf(const Event& event)
{
    const CalendarDate end = event.endTime();
    if (!end.isValid())
        return DayUtilities::endsOnDate(firstDateOf(event));
    // An end on 5 March 00:00 gives 4 March, an end at 10:00 that day gives 5 March. An item that
    // starts and ends at the same midnight therefore gets a last day before its first one; the
    // callers have to treat such a span as the first day alone, as visitedDates does.
    return DayUtilities::isDayAligned(end) ? DayUtilities::endsOnDate(end) : DayUtilities::firstOfDay(end);
}

// The item was read from the calendar, or from a document that is gone (the
// item is left over from an earlier load). Documents are named by their
// registry keys, so the texts compare as they are.
bool isFromCalendarOrGone(const Event& event, const DyDocumentLocation& calendar)
{
    const DyDocumentLocation owner = DyXMLDocumentManager::locationOfObject(event.XMLElement().get());
    return owner.isNull() || owner == calendar;
}

} // namespace

// ================= Building

void CalendarModel::buildDayModelsFromDate(const CalendarDate& start, const CalendarDate& end, const SkipSelector& skip,
                                           bool forceFetch)
{
    // Makes the given range the shown one and fills its days. Setting the date range also sets the
    // fetch range, and the build below reads the bounds back from there, with their zones dropped.
    setDateRangeFrom(start, end);
    if (forceFetch) {
        m_items.clear(); // the fetch reads them all again
        // The places the indexes gave out count within the list of repeated items that was just
        // cleared, so they go together with it.
        for (const auto& index : m_spanIndexes)
            index->forgetPlaces();
    }
    // The shown days are emptied first, so during the fetch, when the progress notifications are
    // posted, m_cache lists none instead of those of the previous range.
    m_cache.setDays({});
    m_cache.setDays(dayModelsFromDate(m_fetchRange.start, m_fetchRange.end, skip, forceFetch));
}

void CalendarModel::buildDayModelsFromDate(const CalendarDate& start, const CalendarDate& end, bool forceFetch)
{
    buildDayModelsFromDate(start, end, nextDayOf, forceFetch);
}

void CalendarModel::refetchData()
{
    // Uses the fetch range and not the shown one, and makes it the shown range again on the way,
    // since a build sets both.
    buildDayModelsFromDate(m_fetchRange.start, m_fetchRange.end, nextDayOf, true);
}

// ================= Fetching

CalendarModel::DayModelDict CalendarModel::dayModelsToFetchFromDate(const CalendarDate& start, const CalendarDate& end,
                                                                    const SkipSelector& skip, bool forceFetch)
{
    // Collects the days a fetch has to fill: those not cached, those marked as needing it, and
    // with forceFetch every visited day. New empty models are made even for cached days, so items
    // deleted meanwhile do not survive; the cached models stay in place until the new ones are
    // filled, and also if the fetch throws.
    DayModelDict toFetch;
    for (const CalendarDate& date : visitedDates(start, end, skip)) {
        const DayModelRef cached = dayModelForDate(date);
        if (forceFetch || !cached || cached->needsFetch())
            toFetch[DayModel::keyForDate(date)] = std::make_shared<DayModel>(date);
    }
    return toFetch;
}

CalendarModel::DayModelList CalendarModel::fetchDayModelsFromDate(const CalendarDate& start, const CalendarDate& end,
                                                                  const SkipSelector& skip, bool)
{
    // With nothing to fill, the calendars are not read at all; the cached days are just collected
    // and returned.
    const bool filling = m_dayModelsToFetch && !m_dayModelsToFetch->empty();
    if (filling) {
        // Nothing is filed outside the days being filled: their span is the
        // range test of the elements (the fetch set's keys sort by date).
        m_fillRange = {DayUtilities::firstOfDay(m_dayModelsToFetch->begin()->second->date()),
                       DayUtilities::lastOfDay(m_dayModelsToFetch->rbegin()->second->date())};
        postProgress(QStringLiteral("DyStartProgress"), true);
        try {
            // Has to run first: it brings the repeated items into m_items, from which
            // fileRepeatedOccurrences works. It also files each series on the days of its own
            // times, which the expansion leaves out.
            enumerateForFetch();
            RecurrenceLogging::startLoggingRule();
            fileRepeatedOccurrences(start, end);
            // Only now do the filled days replace the cached ones, sorted and no longer marked for
            // fetching.
            for (const auto& [key, day] : *m_dayModelsToFetch) {
                day->sortEvents();
                day->setNeedsFetch(false);
                dayModelForDate(day->date()); // makes the month model when missing
                monthModelForDate(day->date())->setDayModel(day, day->date());
            }
            RecurrenceLogging::endLoggingRule();
        } catch (...) {
            // The half-filled set is dropped before the exception goes on, so that an item read
            // later is not filed into days of an aborted fetch.
            m_dayModelsToFetch.reset();
            throw;
        }
    }
    m_dayModelsToFetch.reset();
    DayModelList models = dayModelArrayFromDate(start, end, skip);
    // Runs after the new days are in their month models, because it finds the days through
    // dayModelForDate.
    if (filling)
        updateRecuridModels();
    postProgress(QStringLiteral("DyEndProgress"), false);
    return models;
}

CalendarModel::DayModelList CalendarModel::dayModelsFromDate(const CalendarDate& start, const CalendarDate& end,
                                                             const SkipSelector& skip, bool forceFetch)
{
    m_dayModelsToFetch = dayModelsToFetchFromDate(start, end, skip, forceFetch);
    return fetchDayModelsFromDate(start, end, skip, forceFetch);
}

CalendarModel::DayModelList CalendarModel::dayModelsFromDate(const CalendarDate& start, const CalendarDate& end)
{
    return dayModelsFromDate(start, end, nextDayOf, false);
}

CalendarModel::DayModelList CalendarModel::dayModelArrayFromDate(const CalendarDate& start, const CalendarDate& end,
                                                                 const SkipSelector& skip)
{
    // Dates without a day model are left out, so the list can be shorter than the run of dates and
    // must not be indexed by day number.
    DayModelList models;
    for (const CalendarDate& date : visitedDates(start, end, skip))
        if (DayModelRef day = dayModelForDate(date))
            models.push_back(std::move(day));
    return models;
}

// For days that have no model, an empty one is made for the result and is not put into the cache.
// Each visited date thus has an entry, and nothing is fetched.
CalendarModel::DayModelDict CalendarModel::supposedDayModelsFromDate(const CalendarDate& start, const CalendarDate& end)
{
    DayModelDict models;
    for (const CalendarDate& date : visitedDates(start, end, nextDayOf)) {
        DayModelRef day = dayModelForDate(date);
        models[DayModel::keyForDate(date)] = day ? day : std::make_shared<DayModel>(date);
    }
    return models;
}

std::optional<CalendarModel::DayModelDict> CalendarModel::supposedDayModelsForEvent(const Event& event)
{
    if (isTimeless(event))
        return std::nullopt;
    // A last day before the first one, as for an item of zero length at midnight, yields just the
    // first day.
    return supposedDayModelsFromDate(firstDateOf(event), lastDayOf(event));
}

void CalendarModel::enumerateForFetch()
{
    // The settings for overdue items are read once and passed down, so that all the calendars of
    // one fetch are treated alike.
    const OverdueItemMover::OverdueMoves moves = OverdueItemMover::OverdueMoves::current();
    std::vector<DyDocumentLocation> shown;
    for (const DyCalendarRef& calendar : calendarsToDisplay())
        if (calendar) {
            shown.push_back(calendar->usedLocation());
            fetchFromIndex(shown.back(), moves);
        }
    // The indexes of calendars no longer shown go, with the items they hold.
    std::erase_if(m_spanIndexes, [&](const std::unique_ptr<CalendarSpanIndex>& index) {
        return std::none_of(shown.begin(), shown.end(), [&](const DyDocumentLocation& location) {
            return location.key() == index->calendar().key();
        });
    });
}

CalendarSpanIndex& CalendarModel::spanIndexFor(const DyDocumentLocation& calendar)
{
    for (const auto& index : m_spanIndexes)
        if (index->calendar().key() == calendar.key())
            return *index;
    // Indexes are held by pointer so that references returned here stay valid when the vector
    // grows. The index marks what any kind of overdue move could take, and fetchFromIndex narrows
    // that to the moves in force, so a changed setting needs no new index. The second function
    // captures this model, which owns the index and therefore outlives it.
    m_spanIndexes.push_back(std::make_unique<CalendarSpanIndex>(
        calendar, entities(), [](const Event& item) { return OverdueItemMover::willMoveEvent(item, OverdueItemMover::OverdueMoves::all()); },
        [this] { return m_items.takeRepeatedPlace(); }));
    return *m_spanIndexes.back();
}

void CalendarModel::makeRepeatedItemsMeeting(const CalendarDate& from, const CalendarDate& to)
{
    const auto qualify = [this](const DyXMLNodeRef& element) {
        return qualifiedEvent(element, OverdueItemMover::OverdueMoves::current());
    };
    // The indexes hold back series they have not needed yet; this makes those that meet the range,
    // and qualifiedEvent enters them into m_items. If either bound is missing, an empty range is
    // passed on instead of half of one. Anything that reads the repeated items for a range has to
    // call this first.
    const DyDateRange range = from.isValid() && to.isValid() ? DyDateRange{from, to} : DyDateRange{};
    for (const auto& index : m_spanIndexes)
        index->makeSeriesMeeting(range, qualify);
}

// Makes the held-back series of one uid whatever their dates, for lookups that cannot rely on a
// range. All indexes are asked, since the same uid may occur in more than one calendar.
void CalendarModel::makeRepeatedItemsWithUid(const QString& uid)
{
    const auto qualify = [this](const DyXMLNodeRef& element) {
        return qualifiedEvent(element, OverdueItemMover::OverdueMoves::current());
    };
    for (const auto& index : m_spanIndexes)
        index->makeSeriesWithUid(uid, qualify);
}

void CalendarModel::fetchFromIndex(const DyDocumentLocation& calendar, const OverdueItemMover::OverdueMoves& moves)
{
    // Reads one calendar in a fixed order: bring its index up to date, settle the places of
    // waiting series, carry out overdue moves, list the items, and finally file those that meet
    // the days being filled. Moves come before the filing so that an item lands on its new day.
    CalendarSpanIndex& index = spanIndexFor(calendar);
    const auto qualify = [&](const DyXMLNodeRef& element) { return qualifiedEvent(element, moves); };
    index.update(editingContext(), qualify);
    // The series that wait take the places a pass over the stored items
    // gives them, among the made ones, before the moves make any.
    index.placeSeries([this](const EventRef& item) { m_items.insertRepeatedEvent(item); });
    if (moves.any()) {
        // Today's start is the limit: items of earlier days are looked at. The index's candidates
        // are tested again with the moves in force, because it was built for all kinds of move.
        const CalendarDate today = DayUtilities::firstOfDay(CalendarDate::now());
        for (const EventRef& item : index.movableItemsBefore(today, qualify))
            if (OverdueItemMover::willMoveEvent(*item, moves))
                OverdueItemMover::doMoveEvent(*item);
        // A series stays; its overdue occurrence moves as a replacement.
        for (const EventRef& item : index.storedItems())
            if (item->recurrence() && OverdueItemMover::willMoveEvent(*item, moves))
                fileOverdueReplacement(OverdueItemMover::replaceOverdueOccurrence(item, index), item, calendar);
        index.update(editingContext(), qualify); // catches up with the moves
    }
    // Items are offered to all three lists without a test here. This covers the calendar's stored
    // items outside the filled days too, since a timeless item or a replacement is needed whatever
    // range is shown.
    for (const EventRef& item : index.storedItems()) {
        m_items.insertRepeatedEvent(item);
        m_items.insertTimelessEvent(item);
        m_items.insertRecuridEvent(item);
    }
    for (const EventRef& item : index.itemsMeeting(m_fillRange, qualify))
        fileFetchedEvent(item);
}

void CalendarModel::fileOverdueReplacement(const EventRef& replacement, const EventRef& series,
                                           const DyDocumentLocation& calendar)
{
    // Null means that no occurrence was moved, and then the calendar must not be marked as
    // changed.
    if (!replacement)
        return;
    // The replacement is new content in the calendar, so the calendar is marked for saving. One
    // that does not lie under the model's document is not found here and keeps its status.
    if (const DyCalendarRef changed = calendarForPath(calendar))
        changed->setStatus(DyCalendar::Changed);
    m_items.insertRecuridEvent(replacement);
    // It stands for its occurrence from now on: the fetch files no
    // occurrence for it.
    m_items.linkReplacement(*replacement, series);
}

CalendarModel::EventRef CalendarModel::qualifiedEvent(const platform::ObjectRef& element, const OverdueItemMover::OverdueMoves& moves)
{
    // The single way from an element to a listed item: it makes the item, gives it a uid, moves it
    // if overdue and enters it into the lists. All of this is done before the caller files it on
    // days. Null means that the element stands for no item.
    const auto item = itemOfElement(element);
    if (!item)
        return nullptr;
    // A uid is needed from here on: replacements are matched with their series by it, and repeated
    // items without one are not filed. It has to be set before the item enters the lists.
    if (item->uid().isEmpty())
        item->setUid(ObjectDyUniqueKeySupport::uidString());
    // Moved before it is listed or filed, so that both see the new dates.
    if (moves.any() && OverdueItemMover::willMoveEvent(*item, moves))
        OverdueItemMover::doMoveEvent(*item);
    // A series an index held back goes where it would have gone made at once.
    quint64 place = 0;
    if (const auto* node = dynamic_cast<const DyXMLNode*>(element.get()); node && item->recurrence())
        for (const auto& index : m_spanIndexes)
            if ((place = index->placeOf(*node)))
                break;
    // A place of 0 means that no index had reserved one, as for single items.
    m_items.insertRepeatedEvent(item, place);
    m_items.insertTimelessEvent(item);
    m_items.insertRecuridEvent(item);
    return item;
}

// Called by a fetch for each element it considers. The call serves to prepare and list the item;
// the answer is true for any element, so nothing is filtered out here.
std::optional<bool> CalendarModel::willQualifyElement(const platform::ObjectRef& element)
{
    qualifiedEvent(element, OverdueItemMover::OverdueMoves::current());
    return true;
}

void CalendarModel::enumerateElement(const DyXMLNodeRef& element)
{
    fileFetchedEvent(qualifiedEvent(element, OverdueItemMover::OverdueMoves::current()));
}

void CalendarModel::fileFetchedEvent(const EventRef& item)
{
    // Outside a fill there are no days to file into, and an item that misses the filled span is
    // dropped before its day keys are worked out.
    if (!item || !m_dayModelsToFetch || !EventDateExtensions::intersectsWithDateRange(*item, m_fillRange))
        return;
    // The set can have gaps inside the span: a year build holds only the first of each month, and
    // cached days that need no fetch are not in it. Keys that are not found are therefore normal
    // and skipped.
    for (const QString& key : DayModel::keysForEvent(*item, m_fillRange)) {
        const auto found = m_dayModelsToFetch->find(key);
        if (found != m_dayModelsToFetch->end())
            found->second->insertEvent(item);
    }
}

// ================= Repeated items on the fetched days

namespace {

// Two dates the expansion reads alike: the same moment in the same zone and
// format (the zone gives the wall clock, the format an until's day form).
bool readAlike(const CalendarDate& a, const CalendarDate& b)
{
    // Equality of moment is not enough: 09:00 in Berlin and 08:00 in London are the same moment,
    // yet a daily rule repeats at different wall-clock times and may touch other days. Two missing
    // dates read alike without a look at their zones.
    return a == b && (!a.isValid() || (a.timeZone() == b.timeZone() && a.calendarFormat() == b.calendarFormat()));
}

bool readAlike(const std::vector<CalendarDate>& a, const std::vector<CalendarDate>& b)
{
    // The four-iterator form also compares the lengths, so a list with one exception more is
    // different. Order counts too: the same dates in another order lead to a new expansion, which
    // costs time but gives the same days.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const CalendarDate& x, const CalendarDate& y) { return readAlike(x, y); });
}

// Everything of a repeated item that decides the days of its occurrences:
// its times, every part of its rule with the exception days, and the
// occurrences its linked replacements stand for.
struct SeriesReading {
    bool hasUid = false; // items without a uid are not filed
    CalendarDate start;
    CalendarDate end;
    // Compared by address only once the reading is made, never read through, since the rule may be
    // gone by then. The parts of the rule are copied below because it can be changed in place
    // while keeping its address.
    const Recurrence* rule = nullptr;
    QString frequence;
    QString byDay;
    QString byRangeValue;
    QString weekStart;
    std::optional<int> interval;
    std::optional<int> count;
    qint32 rangeType = 0;
    CalendarDate until;
    std::vector<CalendarDate> exceptions;
    std::vector<CalendarDate> replaced;

    SeriesReading() = default;
    SeriesReading(const Event& item, const std::optional<CalendarModel::EventList>& replacements)
        : hasUid(!item.uid().isEmpty()), start(item.startTime()), end(item.storedEndTime()),
          rule(item.recurrence().get())
    {
        if (rule) {
            frequence = rule->frequence();
            byDay = rule->byDay();
            byRangeValue = rule->byRangeValue();
            weekStart = rule->weekStart();
            interval = rule->interval();
            count = rule->count();
            rangeType = rule->rangeType();
            until = rule->until();
            // A missing day rule is kept as an invalid date, so the list still shows how many
            // there were.
            for (const auto& dayRule : rule->dayrules())
                exceptions.push_back(dayRule ? dayRule->date() : CalendarDate());
        }
        for (const auto& replacement : replacements.value_or(CalendarModel::EventList()))
            replaced.push_back(replacement ? replacement->recurid() : CalendarDate());
    }

    // Whatever decides the days of occurrences must be compared here. A new property of the rule
    // that is left out would let RepeatedFiling hand out the old days after that property was
    // changed.
    bool operator==(const SeriesReading& other) const
    {
        return hasUid == other.hasUid && readAlike(start, other.start) && readAlike(end, other.end) && rule == other.rule
            && frequence == other.frequence && byDay == other.byDay && byRangeValue == other.byRangeValue
            && weekStart == other.weekStart && interval == other.interval && count == other.count
            && rangeType == other.rangeType && readAlike(until, other.until)
            && readAlike(exceptions, other.exceptions) && readAlike(replaced, other.replaced);
    }
};

// The keys of the days from `from` to `to` that a repeated item's
// occurrences touch, each occurrence's days in turn (a day twice when two
// occurrences touch it); its own occurrence, excluded ones and those a
// replacement stands for left out.
QStringList occurrenceDayKeys(const Event& item, const CalendarModel::EventList* replacements, const CalendarDate& from,
                              const CalendarDate& to)
{
    // Whether the day starting at a lies before the one starting at b (as
    // DayUtilities::isLessThanDay compares two dates' days).
    const auto dayBefore = [](const CalendarDate& a, const CalendarDate& b) {
        // Integer division cuts toward zero, so a difference of -500 ms gives 0 and counts as the
        // same day start, while -1000 ms gives -1 and counts as earlier.
        return (a.toMSecsSinceEpoch() - b.toMSecsSinceEpoch()) / 1000 < 0;
    };
    // A missing bound leaves that side open; the clipping further down tests for it again.
    const CalendarDate fromDay = from.isValid() ? DayUtilities::firstOfDay(from) : CalendarDate();
    const CalendarDate toDay = to.isValid() ? DayUtilities::firstOfDay(to) : CalendarDate();
    QStringList keys;
    for (const auto& occurrence : RecurrenceValidation::occurrencesTouchingDays(item, from, to)) {
        // The own occurrence is left out because the fetch has already filed the item by its start
        // and end.
        if (occurrence.isOwn || occurrence.isExcluded
            || RecurrenceValidation::hasReplacements(replacements, occurrence.start))
            continue;
        // The days it is shown on: up to its shown end (later occurrences of
        // a long item stand in for it from there on).
        CalendarDate last = occurrence.shownEnd > occurrence.start && DayUtilities::isDayAligned(occurrence.shownEnd)
            ? DayUtilities::endsOnDate(occurrence.shownEnd)
            : occurrence.shownEnd;
        // Only the range's days are walked, however long the occurrence.
        // Days are compared by their starts, each worked out once (a day's
        // start costs a zone conversion).
        CalendarDate first = occurrence.start;
        CalendarDate firstDay = DayUtilities::firstOfDay(first);
        CalendarDate lastDay = last.isValid() ? DayUtilities::firstOfDay(last) : CalendarDate();
        // Without a shown end, or with one on an earlier day, the occurrence counts for its first
        // day alone.
        if (!last.isValid() || dayBefore(lastDay, firstDay)) {
            last = first;
            lastDay = firstDay;
        }
        // An occurrence from 28 February to 3 March in a range starting on 1 March is cut to 1 to
        // 3 March. The date and its day start are changed together, because the later comparisons
        // use the day start and the walk uses the date.
        if (from.isValid() && dayBefore(firstDay, fromDay)) {
            first = from;
            firstDay = fromDay;
        }
        if (to.isValid() && dayBefore(toDay, lastDay)) {
            last = to;
            lastDay = toDay;
        }
        // An occurrence wholly outside the range has crossed bounds after the clipping: one on 27
        // February in a range from 1 March gets the first day 1 March and the last day 27
        // February. It must be dropped here, since visitedDates would return 1 March for it.
        if (dayBefore(lastDay, firstDay))
            continue;
        for (const CalendarDate& day : visitedDates(first, last, nextDayOf))
            keys.append(DayModel::keyForDate(day));
    }
    return keys;
}

// The days each repeated item's occurrences touch over the last few ranges,
// with what they were worked out from. They follow from the item and the
// range alone, so every model of the process shares them; day, week and
// month pages have ranges of their own, and keeping a few lets a switch
// between them expand only what changed. Main thread only.
class RepeatedFiling {
public:
    static RepeatedFiling& shared()
    {
        static RepeatedFiling filing;
        return filing;
    }

    // The id of the range, made anew (the oldest range dropped) when it is
    // not one of the kept ones. Days and weeks are the default zone's and
    // start on the user's weekday: a change of either makes every day kept
    // void.
    quint64 rangeFor(const CalendarDate& from, const CalendarDate& to)
    {
        // The kept keys depend on these two settings without containing them, so they are compared
        // on every request for a range and everything is dropped when one differs.
        const QTimeZone zone = CalendarDate::defaultTimeZone();
        const int weekStart = WeekUtilities::WeekStartsOnDay();
        if (m_zone != zone || m_weekStart != weekStart) {
            m_zone = zone;
            m_weekStart = weekStart;
            m_ranges.clear();
            m_series.clear();
        }
        for (const Range& range : m_ranges)
            if (readAlike(range.from, from) && readAlike(range.to, to))
                return range.id;
        // The range made first goes, whether or not it was used lately, as a hit does not change
        // the order. Its keys are removed later, when dayKeys next looks at each item.
        if (m_ranges.size() == kRanges)
            m_ranges.erase(m_ranges.begin());
        // Ids are counted up and not reset when the ranges are cleared, so keys filed under a
        // dropped range cannot be mistaken for those of a new one.
        m_ranges.push_back({from, to, ++m_lastRange});
        // The series of items that are gone go with them.
        std::erase_if(m_series, [](const auto& entry) { return entry.second.item.expired(); });
        return m_lastRange;
    }

    // The item's day keys over the range; worked out again, and the keys of
    // other ranges forgotten, when the item does not read as it did.
    const QStringList& dayKeys(const std::shared_ptr<Event>& item, SeriesReading reading, quint64 range,
                               const std::function<QStringList()>& expand)
    {
        // The reference returned is good until the next call for the same item or a change of
        // settings in rangeFor; callers read it at once. For an unknown item the subscript makes
        // an empty entry, which the next test replaces.
        Series& kept = m_series[item.get()];
        // The map is keyed by address, and a new item may get the address of one that is gone. The
        // weak pointer tells them apart: it locks to the item itself or to null. A changed reading
        // drops the keys of all ranges, not just the requested one.
        if (kept.item.lock() != item || !(kept.reading == reading))
            kept = Series{item, std::move(reading), {}};
        std::erase_if(kept.dayKeys, [&](const auto& entry) {
            return std::none_of(m_ranges.begin(), m_ranges.end(), [&](const Range& r) { return r.id == entry.first; });
        });
        for (const auto& [id, keys] : kept.dayKeys)
            if (id == range)
                return keys;
        // The expansion runs only here, on a miss. An empty result is kept as well, so an item
        // without occurrences in the range is not expanded again.
        kept.dayKeys.emplace_back(range, expand());
        return kept.dayKeys.back().second;
    }

private:
    static constexpr std::size_t kRanges = 8;
    struct Range {
        CalendarDate from;
        CalendarDate to;
        quint64 id = 0;
    };
    struct Series {
        // Weak, so that this process-wide store does not keep the items of a closed calendar
        // alive.
        std::weak_ptr<Event> item;
        SeriesReading reading;
        std::vector<std::pair<quint64, QStringList>> dayKeys; // range id → keys
    };

    QTimeZone m_zone;
    int m_weekStart = -1;
    std::vector<Range> m_ranges; // the oldest first
    quint64 m_lastRange = 0;
    std::unordered_map<const Event*, Series> m_series;
};

} // namespace

void CalendarModel::fileRepeatedOccurrences(const CalendarDate& from, const CalendarDate& to)
{
    if (!m_items.repeatedEvents() || !m_dayModelsToFetch)
        return;
    // Each repeated item is expanded once over the range and filed as
    // itself, once per day, into the days of its occurrences; the same
    // kinds as the item lists (appointments, to-dos and notes with a uid).
    // The days found for a kept range serve again for every item that reads
    // as it did then.
    const QVariantMap allKinds{{QStringLiteral("events"), true},
                               {QStringLiteral("todos"), true},
                               {QStringLiteral("notes"), true}};
    RepeatedFiling& filing = RepeatedFiling::shared();
    const quint64 range = filing.rangeFor(from, to);
    // Works on a copy of the list, so the loop does not depend on the list staying as it is while
    // items are expanded.
    const EventList repeated = *m_items.repeatedEvents();
    for (const EventRef& item : repeated) {
        // Passes over items that cannot reach the range before a reading is put together and
        // compared for them.
        if (!item || !RecurrenceValidation::mayTouchDays(*item, from, to))
            continue;
        // Serves both the reading and the expansion: a replacement that is added or removed
        // changes the reading, so the day it stands for is worked out anew.
        const auto replacements = m_items.replacementsForRecurrentEvent(*item);
        // An item's kind never changes, so it is asked only when expanding;
        // a change of its uid's presence is part of its reading.
        const QStringList& keys = filing.dayKeys(item, SeriesReading(*item, replacements), range, [&] {
            if (item->uid().isEmpty() || !isKindListed(*item, allKinds))
                return QStringList();
            return occurrenceDayKeys(*item, replacements ? &*replacements : nullptr, from, to);
        });
        for (const QString& key : keys) {
            // Keys cover each touched day of the range, but days that were cached already, or fall
            // between the months of a year build, are not in the set.
            const auto found = m_dayModelsToFetch->find(key);
            if (found != m_dayModelsToFetch->end())
                found->second->insertEvent(item);
        }
    }
}

// ================= Refetching

void CalendarModel::refetchForURL(const DyDocumentLocation& location, bool isLoaded)
{
    // Brings the shown days in line with a calendar that was loaded again or taken away. Unlike a
    // build, it fills the models already on screen instead of making new ones, so items of other
    // calendars stay where they are.
    DayModelDict visible;
    for (const DayModelRef& day : m_cache.days())
        if (day)
            visible[DayModel::keyForDate(day->date())] = day;

    // What the calendar showed before goes, also from the cached days that
    // are not on screen; a loaded calendar's items come back from its
    // documents into the visible days, and the other cached days are fetched
    // again when they are next built.
    const DayModelList cached = m_cache.cachedDays();
    // After a load only the shown days are cleaned, since the others are marked below to be read
    // afresh. Without a load nothing will refill them, so the items have to go from every cached
    // day.
    forgetEventsOfCalendar(location, isLoaded ? m_cache.days() : cached);
    if (!isLoaded)
        std::erase_if(m_spanIndexes, [&](const std::unique_ptr<CalendarSpanIndex>& index) {
            return index->calendar().key() == location.key();
        });
    if (isLoaded)
        for (const DayModelRef& day : cached)
            if (!visible.count(DayModel::keyForDate(day->date())))
                day->setNeedsFetch(true);
    if (visible.empty())
        return;

    // This may be called while another fetch has its set in place, so that set is put aside and
    // put back at the end. The shown days then serve as the set that fetchFromIndex files into.
    const std::optional<DayModelDict> outer = std::move(m_dayModelsToFetch);
    m_dayModelsToFetch = visible;
    m_fillRange = {DayUtilities::firstOfDay(visible.begin()->second->date()),
                   DayUtilities::lastOfDay(visible.rbegin()->second->date())};
    if (isLoaded)
        fetchFromIndex(location, OverdueItemMover::OverdueMoves::current());
    // The calendars' series are made before the loop, which adds from the list of repeated items
    // on each day.
    makeRepeatedItemsMeeting(m_fillRange.start, m_fillRange.end);
    RecurrenceLogging::startLoggingRule();
    for (const auto& [key, day] : visible) {
        day->setEvents(m_items.addRepeatedToForDate(day->events(), day->date()));
        day->sortEvents();
        // Called for its effect: it makes the month model when there is none, which the next line
        // needs.
        dayModelForDate(day->date());
        monthModelForDate(day->date())->setDayModel(day, day->date());
    }
    RecurrenceLogging::endLoggingRule();
    m_dayModelsToFetch = outer;
    // The repeated items just added include the occurrences that
    // replacements stand for; they are taken out again.
    updateRecuridModels();
}

void CalendarModel::forgetEventsOfCalendar(const DyDocumentLocation& calendar, const DayModelList& days)
{
    // Items whose document no longer exists are forgotten along with those of the calendar, so
    // remains of an earlier load disappear here too.
    const auto isForgotten = [&](const EventRef& event) { return event && isFromCalendarOrGone(*event, calendar); };
    for (const DayModelRef& day : days) {
        if (!day)
            continue;
        EventList kept = day->events();
        std::erase_if(kept, isForgotten);
        // The day is written back only if something was removed from it.
        if (kept.size() != day->events().size())
            day->setEvents(kept);
    }
    m_items.forgetEvents(isForgotten);
    for (const auto& index : m_spanIndexes)
        if (index->calendar().key() == calendar.key())
            index->forgetPlaces();
}

void CalendarModel::refetchDayModelForDate(const CalendarDate& date)
{
    // Both ranges are saved because setDateRangeFrom overwrites the two of them.
    const DyCalendarViewRange shown = m_dateRange;
    const DyCalendarViewRange fetched = m_fetchRange;
    const CalendarDate first = DayUtilities::firstOfDay(date);
    const CalendarDate last = DayUtilities::lastOfDay(date);
    setDateRangeFrom(first, last);
    dayModelsFromDate(first, last, nextDayOf, true);
    // Both ranges as they were, then the whole range again.
    setDateRangeFrom(shown.start, shown.end);
    // Has to follow setDateRangeFrom, which sets the fetch range to the shown one; the other way
    // round, a fetch range that differs from it would be lost.
    setFetchRangeFrom(fetched.start, fetched.end);
    dayModelsFromDate(fetched.start, fetched.end, nextDayOf, true);
}

void CalendarModel::enumerateForRefetchingURL(const DyDocumentLocation& location)
{
    if (location.isNull())
        return;
    editingContext().enumerateObjectsInDocumentPath(location, entities(),
                                                    [this](const DyXMLNodeRef& element) { enumerateRefetchedElement(element); });
}

void CalendarModel::enumerateRefetchedElement(const DyXMLNodeRef& element)
{
    // A timeless item needs nothing more after this call, as it has no day and is in its list
    // already.
    const EventRef item = qualifiedEvent(element, OverdueItemMover::OverdueMoves::current());
    if (!item)
        return;
    if (isTimeless(*item))
        return;
    // Only days already built take the item: a day built later reads it
    // with the rest (fetching each item's days here would read every
    // calendar once per item).
    // The cached days are looked through rather than the item's span, which
    // may be centuries long.
    const CalendarDate first = DayUtilities::firstOfDay(firstDateOf(*item));
    CalendarDate last = lastDayOf(*item);
    // Guards against a last day before the first, for example for an item that starts and ends at
    // the same midnight; without it no day would pass the test below.
    if (!last.isValid() || DayUtilities::isLessThanDay(last, first))
        last = first;
    bool appended = false;
    for (const DayModelRef& day : m_cache.cachedDays()) {
        const CalendarDate& date = day->date();
        if (DayUtilities::isLessThanDay(date, first) || DayUtilities::isLessThanDay(last, date))
            continue;
        // A day that already holds the item is left alone, so reading the same document twice does
        // not file it twice.
        if (!day->containsEvent(*item)) {
            day->insertEvent(item);
            appended = true;
        }
    }
    // Only when a day took the item are its repetitions spread over the other cached days and the
    // replaced occurrences sorted out.
    if (appended)
        updateAllModelsForRepeatedEvent(item);
}

void CalendarModel::removeEventsForDocumentURLString(const DyDocumentLocation& location)
{
    if (location.isNull())
        return;
    // Items are matched by their document object, so a location without a registered document has
    // nothing to remove. The cached months are gone through, with the days that are not on screen.
    const auto document = DyXMLDocumentManager::sharedDocumentManager().registeredDocumentAt(location);
    if (!document)
        return;
    for (const auto& [key, month] : m_cache.monthDictionary())
        month->removeEventsForDocument(*document);
}

// ================= Items and days

std::optional<CalendarModel::DayModelList> CalendarModel::dayModelsForEvent(const Event& event)
{
    if (isTimeless(event))
        return std::nullopt;
    const CalendarDate start = firstDateOf(event);
    const CalendarDate last = lastDayOf(event);
    // An item within one day takes that day's model as it is, without a fetch. The test also
    // catches a last day before the start. If there is no model, the general way below is taken.
    if (!last.isValid() || !DayUtilities::isLessThanDay(start, last))
        if (DayModelRef day = dayModelForDate(start))
            return DayModelList{day};
    // This can read calendars: days in the span that are missing or marked are fetched before they
    // are returned.
    return dayModelsFromDate(start, last.isValid() ? last : start);
}

CalendarModel::DayModelList CalendarModel::allDayModelsForEvent(const Event& event)
{
    // A series lies on more days than its own times tell, so the cached months are asked which of
    // their days hold it. For other items the span is enough.
    if (!event.recurrence())
        return dayModelsForEvent(event).value_or(DayModelList());
    DayModelList models;
    for (const auto& [key, month] : m_cache.monthDictionary())
        if (const auto holding = month->dayModelsForEvent(event))
            models.insert(models.end(), holding->begin(), holding->end());
    return models;
}

bool CalendarModel::containsEvent(const Event& event)
{
    // An index may hold back the very series asked for, so those with its uid are made before the
    // list is searched. After that come the day of its start and the timeless items.
    if (event.recurrence())
        makeRepeatedItemsWithUid(event.uid());
    if (m_items.repeatedEventSimilar(event))
        return true;
    if (event.hasStartTime())
        if (const DayModelRef day = dayModelForDate(event.startTime()); day && day->containsEvent(event))
            return true;
    return m_items.holdsTimelessEvent(event);
}

CalendarModel::EventRef CalendarModel::eventSimilar(const EventRef& event)
{
    if (!event)
        return nullptr;
    if (event->recurrence())
        makeRepeatedItemsWithUid(event->uid());
    if (EventRef repeated = m_items.repeatedEventSimilar(*event))
        return repeated;
    if (event->hasStartTime()) {
        if (const DayModelRef day = dayModelForDate(event->startTime())) {
            const QString uid = event->uid();
            const CalendarDate& recurid = event->recurid();
            for (const EventRef& held : day->events()) {
                if (held == event)
                    return held;
                // With a recurid given, the held item must have the same one, so one replacement
                // is not taken for another. Without it, any item of that uid and calendar on the
                // day will do. The calendar is compared because a copied item can keep its uid.
                if (held->uid() == uid && (!recurid.isValid() || held->recurid() == recurid)
                    && ReplacementStore::isSameCalendar(*held, *event))
                    return held;
            }
        }
    }
    // A timeless item is answered with the object passed in, not with the one that is held.
    if (m_items.holdsTimelessEvent(*event))
        return event;
    return nullptr;
}

std::optional<platform::ObjectList> CalendarModel::objectsForDate(const CalendarDate& date, const QString& entityName)
{
    // Elements that stand for no item give no answer instead of false, leaving the decision to the
    // fetch.
    DyXMLFetchSelector intersects{
        QStringLiteral("intersectsWithDate:"), [](const platform::ObjectRef& element, const QVariant& day) -> std::optional<bool> {
            const auto item = itemOfElement(element);
            if (!item)
                return std::nullopt;
            return EventDateExtensions::intersectsWithDate(*item, day.value<CalendarDate>());
        }};
    auto specification = DyXMLFetchSpecification::fetchSpecificationWithEntityName(
        entityName, std::move(intersects), QVariant::fromValue(date));
    // As the delegate, this model sees the elements in willQualifyElement, where they get their
    // uid and enter the lists.
    specification->setDelegate(this);
    const auto objects = editingContext().objectsInDocumentPath(documentPath(), specification);
    if (!objects)
        return std::nullopt;
    // In day order; the objects that are no items keep their place after them.
    EventList items;
    platform::ObjectList others;
    for (const platform::ObjectRef& object : *objects) {
        if (auto item = std::dynamic_pointer_cast<Event>(object))
            items.push_back(std::move(item));
        else
            others.push_back(object);
    }
    // The day is taken as a wall-clock day without a zone, as the stored ranges are.
    const CalendarDate day = DayUtilities::firstOfDay(date).ignoringTimeZone();
    // The sort is stable, so items that compare equal on this day stay in the order in which the
    // fetch gave them.
    EventSort::stableSort(items, [&](const Event& a, const Event& b) { return DayModel::dateSort(a, b, day); });
    platform::ObjectList sorted(items.begin(), items.end());
    sorted.insert(sorted.end(), others.begin(), others.end());
    return sorted;
}

// ================= Calendars and element lists

void CalendarModel::setCalendarsToDisplay(const std::optional<DyCalendarList>& calendars)
{
    m_calendarsToDisplay = calendars;
}

DyCalendarList CalendarModel::calendarsToDisplay() const
{
    // An empty list counts as none: the calendars of the model's own calendar are then shown, not
    // nothing.
    if (m_calendarsToDisplay && !m_calendarsToDisplay->empty())
        return *m_calendarsToDisplay;
    return m_calendar ? m_calendar->calendarsToLoad() : DyCalendarList();
}

std::optional<DyXMLNodeList> CalendarModel::elementsForEntityInCalendar(const QString& entity,
                                                                        const DyCalendarRef& calendar)
{
    DY_ASSERT(calendar, QStringLiteral("Calendar needs to be specified."));
    const DyDocumentLocation location = calendar->usedLocation();
    if (location.isNull())
        return std::nullopt;
    // The store's search of a path (a bundled calendar when no file is there).
    auto elements = editingContext().elementsForDocumentPath(DyDocumentLocation::withSearchPath(location.key()), entity);
    // An empty result is turned into nullopt, so a caller that gets a list can count on at least
    // one element.
    if (!elements || elements->empty())
        return std::nullopt;
    return elements;
}

std::optional<DyXMLNodeList> CalendarModel::elementsForEntity(const QString& entity)
{
    // The lists are joined in display order. As elementsForEntityInCalendar never returns an empty
    // list, the emptiness of the joined one marks the first calendar that gave elements.
    DyXMLNodeList joined;
    for (const DyCalendarRef& calendar : calendarsToDisplay())
        if (calendar)
            if (auto elements = elementsForEntityInCalendar(entity, calendar)) {
                // The first calendar's list is taken as it is.
                if (joined.empty())
                    joined = std::move(*elements);
                else
                    joined.insert(joined.end(), elements->begin(), elements->end());
            }
    if (joined.empty())
        return std::nullopt;
    return joined;
}

namespace {

// The calendar is one of the listed calendars (compared with isEqual).
bool listsCalendar(const DyCalendarList& calendars, const DyCalendarRef& calendar)
{
    return calendar && std::any_of(calendars.begin(), calendars.end(), [&](const DyCalendarRef& listed) {
               return listed && listed->isEqual(calendar.get());
           });
}

} // namespace

// Accepts a calendar list as such, or a general list whose entries are calendars or plain object
// references. Entries that are no calendar are dropped, and a missing value gives an empty list,
// so the caller has to decide what empty means.
DyCalendarList CalendarModel::calendarsInRequest(const QVariant& value)
{
    if (value.canConvert<DyCalendarList>())
        return value.value<DyCalendarList>();
    DyCalendarList calendars;
    for (const QVariant& entry : value.toList()) {
        DyCalendarRef calendar = entry.canConvert<DyCalendarRef>()
            ? entry.value<DyCalendarRef>()
            : std::dynamic_pointer_cast<DyCalendar>(entry.value<platform::ObjectRef>());
        if (calendar)
            calendars.push_back(std::move(calendar));
    }
    return calendars;
}

// ================= Keys and lookups

CalendarDate CalendarModel::dateForEvent(const Event& event)
{
    return event.recurid();
}

QString CalendarModel::keyForEvent(const Event& event)
{
    // Only an item that stands for an occurrence has such a date; for any other the key is the
    // empty string.
    const CalendarDate date = dateForEvent(event);
    return date.isValid() ? date.description() : QString();
}

bool CalendarModel::isKindListed(const Event& event, const QVariantMap& kinds)
{
    return (kinds.contains(QStringLiteral("events")) && dynamic_cast<const Appointment*>(&event))
        || (kinds.contains(QStringLiteral("todos")) && dynamic_cast<const ToDo*>(&event))
        || (kinds.contains(QStringLiteral("notes")) && dynamic_cast<const Note*>(&event));
}

// The two lookups here read the same entry from opposite sides: this one gives the series,
// replacementForEvent the item that stands in for its occurrence. Both are null when no entry
// exists.
CalendarModel::EventRef CalendarModel::recurringEventForReplaced(const Event& event) const
{
    const RecuridEntry* entry = m_items.recurrenceDictForEvent(event);
    return entry ? entry->recurringEvent : nullptr;
}

CalendarModel::EventRef CalendarModel::replacementForEvent(const Event& event) const
{
    const RecuridEntry* entry = m_items.recurrenceDictForEvent(event);
    return entry ? entry->replacingEvent : nullptr;
}

CalendarModel::EventRef CalendarModel::replacementForRecurrentEvent(const Event& event) const
{
    const auto replacements = m_items.replacementsForRecurrentEvent(event);
    // A series can have several replacements; the first in the list is given.
    return replacements && !replacements->empty() ? replacements->front() : nullptr;
}

// ================= Replacements on the days

void CalendarModel::deleteRecurrentEvent(const EventRef& event, const DayModelRef& dayModel)
{
    if (!event || !dayModel)
        return;
    // An occurrence of three days shown from Monday leaves Monday, Tuesday and Wednesday: the
    // first day is cleared directly and the loop runs for i = 1 and 2. Days that have no model or
    // do not hold the item are passed over.
    const int days = RecurrenceValidation::durationDays(*event);
    dayModel->deleteEvent(*event);
    CalendarDate date = dayModel->date();
    for (int i = 1; i < days; ++i) {
        date = DayUtilities::nextDay(date);
        if (const DayModelRef day = dayModelForDate(date); day && day->containsEvent(*event))
            day->deleteEvent(*event);
    }
}

void CalendarModel::updateRecuridModels()
{
    for (const RecuridEntry& entry : m_items.recuridEntries()) {
        const EventRef& replacement = entry.replacingEvent;
        // The replaced occurrence is looked for on the wall-clock day of the recurid. Where no
        // model exists for that day, nothing needs to be taken off.
        const DayModelRef day = dayModelForDate(replacement->recurid().ignoringTimeZone());
        if (!day)
            continue;
        // The series itself, filed on that day for the replaced occurrence;
        // never another replacement of it, nor an item of another calendar.
        EventRef series;
        for (const EventRef& held : day->events()) {
            if (held != replacement && held->uid() == replacement->uid() && held->recurrence()
                && !held->recurid().isValid() && ReplacementStore::isSameCalendar(*held, *replacement)) {
                series = held;
                break;
            }
        }
        // A replacement edited again was unlinked and its series is off the
        // day already: it is the repeated item of that uid and calendar that
        // occurs there.
        bool onDay = series != nullptr;
        if (!series) {
            makeRepeatedItemsWithUid(replacement->uid());
            series = repeatedSeriesOnDay(*replacement, day->date());
        }
        if (!series)
            continue;
        // The copied title is for display only; commitChangesToURL takes it out again before
        // writing. A summary that is present but empty is not overwritten.
        if (!replacement->summary())
            replacement->setSummary(series->summary());
        // From now on the series knows this occurrence as replaced, and occurrenceDayKeys leaves
        // it out of later fetches.
        m_items.linkReplacement(*replacement, series);
        // When the series was found by the fallback it is not on this day, so there is nothing to
        // delete.
        if (onDay)
            deleteRecurrentEvent(series, day);
    }
}

CalendarModel::EventRef CalendarModel::repeatedSeriesOnDay(const Event& replacement, const CalendarDate& day) const
{
    // The uid alone is not enough: replacements share it with their series, and another calendar
    // may hold a copy. Hence the tests for a missing recurid, for the calendar and for an
    // occurrence on that very day.
    for (const EventRef& held : m_items.repeatedEvents().value_or(EventList()))
        if (held->uid() == replacement.uid() && !held->recurid().isValid()
            && ReplacementStore::isSameCalendar(*held, replacement) && RecurrenceValidation::isRepeatedOnDay(*held, day))
            return held;
    return nullptr;
}

// ================= Repeated items on the days

void CalendarModel::updateAllModelsForRepeatedEvent(const EventRef& event)
{
    if (!event)
        return;
    if (event->recurrence()) {
        RecurrenceLogging::startLoggingRule();
        // Files the series on the cached days where it repeats and is not yet held. This also puts
        // it back on days whose occurrence was replaced, so updateRecuridModels must follow.
        for (const DayModelRef& day : m_cache.cachedDays())
            if (!day->containsEvent(*event) && RecurrenceValidation::isRepeatedOnDay(*event, day->date()))
                insertEventToDayModel(event, day);
        RecurrenceLogging::endLoggingRule();
        updateRecuridModels();
    } else if (event->recurid().isValid()) {
        updateRecuridModels();
    }
}

std::optional<CalendarModel::EventList> CalendarModel::addRepeatedTo(const std::optional<EventList>& list,
                                                                     const QVariantMap& userInfo)
{
    const CalendarDate from = userInfo.value(QStringLiteral("fromDate")).value<CalendarDate>();
    const CalendarDate to = userInfo.value(QStringLiteral("toDate")).value<CalendarDate>();
    // The presence of the key turns the filter on. A request that names calendars but resolves to
    // none gets its list back unchanged, instead of the items of all calendars.
    const bool filtersCalendars = userInfo.contains(QStringLiteral("calendars"));
    const DyCalendarList calendars = filtersCalendars ? calendarsInRequest(userInfo.value(QStringLiteral("calendars")))
                                                      : DyCalendarList();
    if (!from.isValid() || !to.isValid() || (filtersCalendars && calendars.empty()))
        return list;
    const bool addOnce = userInfo.value(QStringLiteral("addOnce")).toBool();

    // Series not made so far would be missing from the list read next.
    makeRepeatedItemsMeeting(from, to);
    EventList result;
    const EventList repeated = m_items.repeatedEvents().value_or(EventList());
    for (const EventRef& item : repeated) {
        if (filtersCalendars
            && !listsCalendar(calendars, DyCalendarManager::sharedCalendarManager().calendarForEvent(item)))
            continue;
        if (item->uid().isEmpty() || !isKindListed(*item, userInfo))
            continue;
        if (const auto instances = coloredInstancesOfRepeatedEvent(*item, from, to, addOnce))
            result.insert(result.end(), instances->begin(), instances->end());
    }
    // Without a list the result is returned even when it is empty; with one, the given items come
    // first and the instances after them.
    if (!list)
        return result;
    if (result.empty())
        return list;
    EventList joined = *list;
    joined.insert(joined.end(), result.begin(), result.end());
    return joined;
}

std::optional<CalendarModel::EventList> CalendarModel::coloredInstancesOfRepeatedEvent(const Event& event,
                                                                                        const CalendarDate& from,
                                                                                        const CalendarDate& to,
                                                                                        bool addOnce) const
{
    // Passed on so that occurrences with a replacement can be left out; the local optional must
    // live until the expansion has returned, since a pointer into it is handed over.
    const auto replacements = m_items.replacementsForRecurrentEvent(event);
    auto instances =
        RecurrenceValidation::repeatedEventsFromDate(event, from, to, replacements ? &*replacements : nullptr, addOnce);
    if (!instances)
        return std::nullopt;
    if (const auto color = colorForEvent(event)) {
        // The text is made once for all instances. An item without any colour leaves them as they
        // came.
        const QString text = DyXMLColorExtensions::xmlAttributeString(*color);
        for (const EventRef& instance : *instances)
            instance->setColor(text);
    }
    return instances;
}

std::optional<platform::RGBColor> CalendarModel::colorForEvent(const Event& event) const
{
    // A colour text that reads as no colour gives way to the calendar's.
    if (auto own = DyXMLColorExtensions::colorFromXMLAttributeString(event.color()))
        return own;
    const DyCalendarRef calendar = DyCalendarManager::sharedCalendarManager().calendarAt(
        DyXMLDocumentManager::locationOfObject(&event).calendar());
    return calendar ? calendar->color() : std::nullopt;
}

namespace {

// The documents and the calendar known under the old path take the new one.
void renameRegisteredPath(const DyDocumentLocation& path, const DyDocumentLocation& oldPath)
{
    // Documents and calendar have to move together; otherwise one of the two would still be found
    // under the old path and the other only under the new one. Both registries are shared, so this
    // takes effect for every model.
    DyXMLDocumentManager::sharedDocumentManager().moveDocumentsAt(oldPath, path);
    DyCalendarManager::sharedCalendarManager().setName(path.calendar(), oldPath);
}

// The location of the document that holds the item's record; null for none.
DyDocumentLocation ownerDocument(const Event* event)
{
    return event ? DyXMLDocumentManager::locationOfObject(event->XMLElement().get()) : DyDocumentLocation();
}

} // namespace

// ================= Creation and teardown

void CalendarModel::initFromDate(const CalendarDate& from, const CalendarDate& to, const DyDocumentLocation& documentPath,
                                 const SkipSelector& skip)
{
    // Skipping initWithCalendar, this sets up a model from a path and a range alone. Without
    // forceFetch, just the days not cached yet are read, which for a new model means all of them.
    registerDocumentPath(documentPath);
    buildDayModelsFromDate(from, to, skip ? skip : SkipSelector(&DayUtilities::nextDay), false);
}

void CalendarModel::clearCache()
{
    m_cache.clear();
    m_selectedEvent = nullptr;
    m_items.clear();
    // The places belong to the cleared list of repeated items. The indexes themselves stay, so the
    // calendars need not be scanned from the beginning.
    for (const auto& index : m_spanIndexes)
        index->forgetPlaces();
}

// ================= Document paths and selection

void CalendarModel::registerDocumentPath(const DyDocumentLocation& path)
{
    DY_ASSERT(!path.isNull(), QStringLiteral("new documentPath with length 0"));
    if (!DyDocumentLocation::same(path, m_documentLocation)) {
        // A model that already has a document takes its registered documents along to the new
        // path. The first registration has nothing to move.
        if (!m_documentLocation.isNull())
            renameRegisteredPath(path, m_documentLocation);
        // With the selection emptied, setDocumentPath sees none and lets it follow to the new
        // document.
        m_selectedDocumentPath = {};
    }
    setDocumentPath(path);
}

void CalendarModel::renameDocument(const DyDocumentLocation& path)
{
    // Moves the registry entries but leaves m_documentLocation as it is; setDocumentPath calls
    // this first because the old location is still needed here.
    if (!m_documentLocation.isNull() && !path.isNull() && path != m_documentLocation)
        renameRegisteredPath(path, m_documentLocation);
}

void CalendarModel::setPathForDocumentRegisteredWithPath(const DyDocumentLocation& path, const DyDocumentLocation& oldPath)
{
    if (path.isNull() || oldPath.isNull() || path == oldPath)
        return;
    renameRegisteredPath(path, oldPath);
    // The model follows only if the renamed path is its own or the selected one. For any other
    // calendar the change in the registries is enough.
    if (oldPath == m_documentLocation)
        setDocumentPath(path);
    else if (oldPath == m_selectedDocumentPath)
        setSelectedDocumentPath(path);
}

void CalendarModel::setDocumentPath(const DyDocumentLocation& path)
{
    const bool moves = !DyDocumentLocation::same(path, m_documentLocation);
    // Worked out before m_documentLocation changes, as it compares with the old value. The
    // selection follows when there was none, when it was the model's own document, or when a known
    // document gives way to another; a different calendar selected under an unchanged document
    // stays selected.
    const bool selectionFollows =
        m_selectedDocumentPath.isNull() ||
        (!m_documentLocation.isNull() && (DyDocumentLocation::same(m_selectedDocumentPath, m_documentLocation) || moves));
    if (moves) {
        // Covers a calendar opened from the network that now gets its local path: the documents
        // registered under the remote location go with it.
        const QString scheme = m_documentLocation.url().scheme();
        if (scheme == u"webcal" || scheme == u"http")
            renameDocument(path);
    }
    m_documentLocation = path;
    // Comes after the assignment above, since setSelectedDocumentPath accepts the path because it
    // equals m_documentLocation.
    if (selectionFollows)
        setSelectedDocumentPath(path);
}

DyDocumentLocation CalendarModel::documentPath() const
{
    return m_documentLocation.isNull() ? m_selectedDocumentPath : m_documentLocation;
}

void CalendarModel::setSelectedDocumentPath(const DyDocumentLocation& path)
{
    // The same path is looked up again as long as no calendar was found for it, because the
    // calendar may have been registered since.
    if (DyDocumentLocation::same(path, m_selectedDocumentPath) && (path.isNull() || m_selectedCalendar))
        return;
    // The model's own document, its calendar, or a calendar shown under it.
    const bool ownDocument = !path.isNull() && path == m_documentLocation;
    // A path that has nothing to do with this model is ignored and the earlier selection stays.
    if (!ownDocument && !isPathCalendarPath(path) &&
        !DyCalendarManager::sharedCalendarManager().isURLChildOfDocumentPath(path, m_documentLocation))
        return;
    m_selectedDocumentPath = path.calendar();
    m_selectedCalendar = DyCalendarManager::sharedCalendarManager().calendarForDocumentPath(m_selectedDocumentPath);
}

DyDocumentLocation CalendarModel::pathForObject(const EventRef& event)
{
    // An item without a record of its own, such as an instance made for display, is traced through
    // a similar held item to its document. If that fails as well, the model's document is the
    // answer, so the result is null only when the model has none.
    DyDocumentLocation owner = ownerDocument(event.get());
    if (owner.isNull() && event)
        owner = ownerDocument(eventSimilar(event).get());
    if (!owner.isNull())
        return owner.calendar();
    platform::log(QStringLiteral("pathForObject: ownerDocument path is null! Using documentPath: %1")
                      .arg(m_documentLocation.displayText()));
    return m_documentLocation;
}

void CalendarModel::setSelectedEvent(const EventRef& event)
{
    m_selectedEvent = event;
    // Clearing the selected event leaves the selected calendar as it is.
    if (event)
        setSelectedDocumentPath(pathForObject(event));
}

CalendarModel::EventList CalendarModel::eventsForEvent(const EventRef& event) const
{
    // The event itself comes first, followed by its replacements. For null the list still has one
    // entry, which is null.
    EventList events{event};
    if (!event)
        return events;
    if (const auto replacements = m_items.replacementsForRecurrentEvent(*event))
        events.insert(events.end(), replacements->begin(), replacements->end());
    return events;
}

// ================= Inserting

void CalendarModel::insertEventToDayModels(const EventRef& event)
{
    // An item without times has no days, yet it goes on with an empty list of models, so that it
    // gets into the timeless list.
    if (event)
        insertEventModels(event, dayModelsForEvent(*event).value_or(DayModelList()));
}

void CalendarModel::insertEventsToDayModels(const EventList& events)
{
    for (const EventRef& event : events)
        insertEventToDayModels(event);
}

void CalendarModel::insertEventModels(const EventRef& event, const DayModelList& models)
{
    if (!event)
        return;
    m_items.insertRepeatedEvent(event);
    m_items.insertTimelessEvent(event);
    for (const DayModelRef& model : models)
        insertEventToDayModel(event, model);
    // Follows the direct filing, so the given days already hold a series and are not served a
    // second time.
    updateAllModelsForRepeatedEvent(event);
}

void CalendarModel::insertEventToDayModel(const EventRef& event, const DayModelRef& dayModel)
{
    if (!event || !dayModel)
        return;
    // Taken before the insert, after which the last item may be the new one itself. If the last
    // item starts at 10:00, a new one at 11:00 needs no sort, but one at 09:00 does.
    const EventRef last = dayModel->events().empty() ? nullptr : dayModel->events().back();
    if (event->recurid().isValid())
        m_items.insertRecuridEvent(event);
    dayModel->insertEvent(event);
    // Appending after the day's last item keeps the day order; both are
    // compared by their start on this day (a series by its occurrence).
    if (last && last != event
        && DayModel::dateSort(*event, *last, dayModel->date()) == ComparisonResult::Ascending)
        dayModel->sortEvents();
}

// ================= Deleting

void CalendarModel::deleteEventFromDayModels(const EventRef& event)
{
    // For a series this reaches the days of all its cached occurrences, not just those of its own
    // times.
    if (event)
        deleteEventModels(event, allDayModelsForEvent(*event));
}

void CalendarModel::deleteEventsFromDayModels(const EventList& events)
{
    for (const EventRef& event : events)
        deleteEventFromDayModels(event);
}

void CalendarModel::deleteEventModels(const EventRef& event, const DayModelList& models)
{
    if (!event)
        return;
    // Deselected first, so that the model does not go on naming a deleted item as selected.
    if (event == m_selectedEvent)
        setSelectedEvent(nullptr);
    for (const DayModelRef& model : models)
        if (model)
            model->deleteEvent(*event);
    // The item must leave the lists too, or the next build would file it again from there. All
    // three are tried, whatever kind it is.
    m_items.removeRepeatedEvent(*event);
    m_items.removeTimelessEvent(*event);
    m_items.removeRecuridEvent(*event);
}

// ================= Order of the days

bool CalendarModel::needsResortDayModels(const DayModelList& models, const Event& event) const
{
    for (const DayModelRef& model : models) {
        if (!model)
            continue;
        // Only the neighbours are looked at, on the assumption that the day was in order before
        // this one item changed. An item that is not found is logged, and the other days are still
        // examined.
        const std::size_t index = model->indexOfEvent(event);
        const DayModel::EventList& events = model->events();
        if (index == DayModel::NotFound || index >= events.size()) {
            platform::log(QStringLiteral("Event not found while updating event"));
            continue;
        }
        if (index > 0) {
            const Event& before = *events[index - 1];
            if (event.startsBefore(before) || event.compare(before) != ComparisonResult::Same)
                return true;
        }
        if (index + 1 < events.size()) {
            const Event& after = *events[index + 1];
            if (after.startsBefore(event) || event.compare(after) != ComparisonResult::Same)
                return true;
        }
    }
    return false;
}

void CalendarModel::sortDayModels(const DayModelList& models)
{
    for (const DayModelRef& model : models)
        if (model)
            model->sortEvents();
}

void CalendarModel::sortDayModelsForEvent(const Event& event) { sortDayModels(allDayModelsForEvent(event)); }

void CalendarModel::deleteRecurrenceForEvent(const EventRef& event)
{
    if (!event)
        return;
    // To be called while the item still has its recurrence: without it allDayModelsForEvent gives
    // only the item's own days, and the repetitions would stay on the others. The days of its own
    // times keep the item, which lives on as a single one.
    const DayModelList own = dayModelsForEvent(*event).value_or(DayModelList());
    for (const DayModelRef& model : allDayModelsForEvent(*event))
        if (model && std::find(own.begin(), own.end(), model) == own.end())
            model->deleteEvent(*event);
    m_items.removeRepeatedEvent(*event);
}

// ================= The stores behind the items

void CalendarModel::noteInserted(const DyDocumentLocation& calendar, const EventRef& event, const QString& entity)
{
    // Only an index of that calendar is told. If there is none yet, the item is read when the
    // index is first made and updated.
    for (const auto& index : m_spanIndexes)
        if (index->calendar().key() == calendar.key())
            index->noteInserted(editingContext(), event, entity);
    // A replacement is linked to its series wherever their days lie.
    if (event && event->recurid().isValid())
        makeRepeatedItemsWithUid(event->uid());
}

void CalendarModel::noteDeleted(const DyDocumentLocation& calendar, const Event& event, const QString& entity)
{
    for (const auto& index : m_spanIndexes)
        if (index->calendar().key() == calendar.key())
            index->noteDeleted(editingContext(), event, entity);
}

namespace {

// Ranges keep wall-clock dates: the zone is dropped so that a range read in
// one zone stays the same days in another. No date stays no date.
CalendarDate withoutZone(const CalendarDate& date)
{
    return date.isValid() ? date.ignoringTimeZone() : CalendarDate();
}

} // namespace

// ================= The ranges

void CalendarModel::setDateRangeFrom(const CalendarDate& from, const CalendarDate& to)
{
    m_dateRange.start = withoutZone(from);
    m_dateRange.end = withoutZone(to);
    // The fetch range always follows the shown one; whoever needs a different one sets it
    // afterwards with setFetchRangeFrom.
    setFetchRangeFrom(from, to);
}

void CalendarModel::setFetchRangeFrom(const CalendarDate& from, const CalendarDate& to)
{
    m_fetchRange.start = withoutZone(from);
    m_fetchRange.end = withoutZone(to);
}

void CalendarModel::setSelectedDate(const CalendarDate& date)
{
    m_dateRange.selected = withoutZone(date);
}

void CalendarModel::setCalendarRange(const DyCalendarViewRange& range)
{
    setDateRangeFrom(range.start, range.end);
    setSelectedDate(range.selected);
}

bool CalendarModel::isEqualToRange(const DyCalendarViewRange& range) const
{
    const auto sameSecond = [](const CalendarDate& a, const CalendarDate& b) {
        // Bounds less than a second apart count as equal: a difference of 999 ms divides to 0, one
        // of 1000 ms to 1. A missing date equals nothing, not even another missing one, and the
        // selected date is not compared.
        return a.isValid() && b.isValid() && (a.toMSecsSinceEpoch() - b.toMSecsSinceEpoch()) / 1000 == 0;
    };
    return sameSecond(m_dateRange.start, range.start) && sameSecond(m_dateRange.end, range.end);
}

bool CalendarModel::containsInRangeForDate(const CalendarDate& date) const
{
    // Both bounds belong to the range, and a range with a missing bound contains nothing.
    return m_dateRange.start.isValid() && m_dateRange.end.isValid() && date.isValid() &&
           m_dateRange.start <= date && date <= m_dateRange.end;
}

// ================= Building

void CalendarModel::buildDayModelForDate(const CalendarDate& date, bool forceFetch)
{
    const DyCalendarViewRange range = CalendarRanges::rangeForDayWithDate(date);
    buildDayModelsFromDate(range.start, range.end, forceFetch);
}

void CalendarModel::buildWeekModelForDate(const CalendarDate& date, bool forceFetch)
{
    buildWeekModelForDate(date, DateAlignFirstDate, forceFetch);
}

void CalendarModel::buildWeekModelForDate(const CalendarDate& date, DyDateAlignment alignment, bool forceFetch)
{
    if (!date.isValid())
        return;
    // The middle alignment puts the date inside a week built around it; any other value takes the
    // calendar week that contains the date.
    const DyCalendarViewRange range = alignment == DateAlignMiddleDate ? CalendarRanges::rangeForWeekAroundDate(date)
                                                                       : CalendarRanges::rangeForWeekWithDate(date);
    buildDayModelsFromDate(range.start, range.end, forceFetch);
}

void CalendarModel::buildMonthModelForDate(const CalendarDate& date, bool forceFetch)
{
    if (!date.isValid())
        return;
    const DyCalendarViewRange range = CalendarRanges::rangeForMonthWithDate(date);
    buildDayModelsFromDate(range.start, range.end, forceFetch);
}

void CalendarModel::buildYearModelForDate(const CalendarDate& date, bool forceFetch)
{
    if (!date.isValid())
        return;
    // One day model per month, for the first of each month.
    const DyCalendarViewRange range = CalendarRanges::rangeForYearWithDate(date);
    // Items between those firsts meet the filled span but find no day in the set, so each model
    // lists only what touches its own day.
    buildDayModelsFromDate(range.start, range.end, &MonthUtilities::nextMonth, forceFetch);
}

void CalendarModel::prepareDayModelsFromDate(const CalendarDate& start, const CalendarDate& end)
{
    // Fills the cache ahead of use: the shown range, the fetch range and the list of shown days
    // stay as they are. A later build of the same dates finds the days ready and reads nothing.
    if (start.isValid())
        dayModelsFromDate(start, end, nextDayOf, false);
}

void CalendarModel::prepareYearModelForDate(const CalendarDate& date)
{
    if (!date.isValid())
        return;
    const DyCalendarViewRange range = CalendarRanges::rangeForYearWithDate(date);
    // Steps by months like buildYearModelForDate, so that exactly the days which that build visits
    // are prepared.
    dayModelsFromDate(range.start, range.end, &MonthUtilities::nextMonth, false);
}

// ================= Item lists

std::optional<CalendarModel::EventList> CalendarModel::repeatedEventsFromDate(const CalendarDate& from,
                                                                              const CalendarDate& to)
{
    if (!from.isValid() || !to.isValid())
        return std::nullopt;
    // Brings in the held-back series before the list is tested, which could otherwise still be
    // missing.
    makeRepeatedItemsMeeting(from, to);
    if (!m_items.repeatedEvents())
        return std::nullopt;
    EventList result;
    for (const EventRef& event : *m_items.repeatedEvents()) {
        if (!event)
            continue;
        if (const auto occurrences = coloredInstancesOfRepeatedEvent(*event, from, to))
            result.insert(result.end(), occurrences->begin(), occurrences->end());
    }
    if (result.empty())
        return std::nullopt;
    return result;
}

std::optional<DyXMLNodeList> CalendarModel::eventsForFetchSpecification(
    const std::shared_ptr<DyXMLFetchSpecification>& specification)
{
    if (!specification || !hasData())
        return std::nullopt;
    const QVariantMap userInfo = specification->userInfo().toMap();
    // Calendars named in the request take precedence; without any, or if none of them resolves,
    // those on display are searched.
    DyCalendarList calendars = calendarsInRequest(userInfo.value(QStringLiteral("calendars")));
    if (calendars.empty())
        calendars = calendarsToDisplay();

    // The fetch runs on a copy that carries the delegate, so the caller's
    // specification never keeps a pointer to this model or to a delegate
    // that only the request held.
    const platform::ObjectRef delegateObject = userInfo.value(QStringLiteral("delegate")).value<platform::ObjectRef>();
    auto fetch = std::make_shared<DyXMLFetchSpecification>(*specification);
    // The local reference above keeps the request's delegate alive while the calendars are
    // searched. If it is missing or not of the delegate type, the cast gives null and this model
    // takes the part.
    auto* delegate = dynamic_cast<DyXMLFetchDelegate*>(delegateObject.get());
    fetch->setDelegate(delegate ? delegate : this);

    DyXMLNodeList result;
    for (const DyCalendarRef& calendar : calendars) {
        // A calendar without a used URL is not loaded; a second calendar of
        // the same URL would list the same elements twice.
        if (!calendar || CalendarSearch::searchCalendar(calendar, calendars) != calendar)
            continue;
        const auto elements =
            DyXMLEditingContext::defaultEditingContext().elementsForDocumentPath(
                DyDocumentLocation::withSearchPath(calendar->usedLocation().key()), fetch);
        if (elements)
            result.insert(result.end(), elements->begin(), elements->end());
    }
    if (result.empty())
        return std::nullopt;
    return result;
}

std::optional<DyXMLNodeList> CalendarModel::events()
{
    return elementsForEntity(QStringLiteral("events"));
}

std::optional<DyXMLNodeList> CalendarModel::todos()
{
    return elementsForEntity(QStringLiteral("todos"));
}

std::optional<DyXMLNodeList> CalendarModel::notes()
{
    return elementsForEntity(QStringLiteral("notes"));
}

// ================= Models of a day, week, month or year

namespace {

// A missing selector is passed on as an empty function, which initFromDate turns into a step of
// one day.
std::shared_ptr<CalendarModel> modelOverRange(const DyCalendarViewRange& range, const DyDocumentLocation& path,
                                              const CalendarModel::SkipSelector& skip = {})
{
    auto model = std::make_shared<CalendarModel>();
    model->initFromDate(range.start, range.end, path, skip);
    return model;
}

// Lets the four factories below accept a missing date and open at the present day, where the build
// methods for week, month and year return without doing anything.
CalendarDate dateOrNow(const CalendarDate& date)
{
    return date.isValid() ? date : CalendarDate::now();
}

} // namespace

std::shared_ptr<CalendarModel> CalendarModel::modelForDay(const CalendarDate& date, const DyDocumentLocation& path)
{
    return modelOverRange(CalendarRanges::rangeForDayWithDate(dateOrNow(date)), path);
}

std::shared_ptr<CalendarModel> CalendarModel::modelForWeek(const CalendarDate& date, const DyDocumentLocation& path)
{
    return modelOverRange(CalendarRanges::rangeForWeekWithDate(dateOrNow(date)), path);
}

std::shared_ptr<CalendarModel> CalendarModel::modelForMonth(const CalendarDate& date, const DyDocumentLocation& path)
{
    return modelOverRange(CalendarRanges::rangeForMonthWithDate(dateOrNow(date)), path);
}

std::shared_ptr<CalendarModel> CalendarModel::modelForYear(const CalendarDate& date, const DyDocumentLocation& path)
{
    // The step of a month gives the same days as buildYearModelForDate, not a model for each day
    // of the year.
    return modelOverRange(CalendarRanges::rangeForYearWithDate(dateOrNow(date)), path, &MonthUtilities::nextMonth);
}
