#include "daybrook/model/CalendarModel.h"

#include "DyDOMModel/DyXMLDocument.h"
#include "DyXMLControl/DyCalendarDocumentTypes.h"
#include "DyDOMModel/DyDocumentLocation.h"
#include "DyXMLControl/DyXMLDocumentConverter.h"
#include "DyXMLControl/DyXMLDocumentManager.h"
#include "DyXMLControl/DyXMLEditingContext.h"
#include "daybrook/model/CalendarSaver.h"
#include "daybrook/model/DyCalendarManager.h"
#include "platform/core/Assertion.h"
#include "platform/core/Exception.h"
#include "platform/core/FileWrapper.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/PathText.h"
#include "platform/core/TextEncoding.h"
#include "platform/core/URLText.h"


namespace {

// Converters name the documents they make by these entities.
const bool entityNamesRegistered = (DyXMLDocumentConverter::registerEntityNames(CalendarModel::entities()), true);

const QString kPackageExtension = QStringLiteral("calendar");
const QString kHTMLType = QStringLiteral("HTML");

DyXMLDocumentManager& registry() { return DyXMLDocumentManager::sharedDocumentManager(); }
DyXMLEditingContext& editingContext() { return DyXMLEditingContext::defaultEditingContext(); }
DyCalendarManager& calendarManager() { return DyCalendarManager::sharedCalendarManager(); }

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
    if (!hasExtension(path, kPackageExtension))
        path = platform::PathText::stringByDeletingLastPathComponent(path);
    if (hasExtension(path, kPackageExtension))
        platform::FileWrapper::removeLeftoverBuildFolders(path);
}

bool isForeignFileExtension(const QString& extension)
{
    return extension.compare(DyiCalendarDocumentExtension, Qt::CaseInsensitive) == 0 ||
           extension.compare(DyvCalDocumentExtension, Qt::CaseInsensitive) == 0;
}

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
    setCalendarRange(DyCalendarViewRange{now, now, now});
}

CalendarModel::~CalendarModel() = default;

std::shared_ptr<CalendarModel> CalendarModel::modelWithDocumentPath(const QString& path)
{
    auto model = std::make_shared<CalendarModel>();
    model->initWithDocumentPath(path);
    return model;
}

std::shared_ptr<CalendarModel> CalendarModel::modelWithDocumentURL(const QUrl& url)
{
    return makeWithCalendar(nullptr, url);
}

std::shared_ptr<CalendarModel> CalendarModel::modelWithCalendar(const DyCalendarRef& calendar)
{
    return makeWithCalendar(calendar, QUrl());
}

std::shared_ptr<CalendarModel> CalendarModel::makeWithCalendar(const DyCalendarRef& calendar, const QUrl& documentURL)
{
    auto model = std::make_shared<CalendarModel>();
    model->initWithCalendar(calendar, documentURL);
    return model;
}

void CalendarModel::initWithCalendar(const DyCalendarRef& calendar, const QUrl& documentURL)
{
    const DyDocumentLocation location = documentURL.isValid() ? DyDocumentLocation::withURL(documentURL)
                                        : calendar           ? calendar->usedLocation()
                                                             : DyDocumentLocation();
    const QString path = location.key();
    registerDocumentPath(path);
    const DyCalendarRef registered = calendarForPath(path);
    m_calendar = registered ? registered : calendar;

    bool loaded = false;
    DyXMLEditingContext& context = editingContext();
    const bool isPackage = location.isFile() && hasExtension(location.documentPath(), kPackageExtension);
    if (isPackage)
        removeLeftoversOfPackage(location);
    if (context.hasDocumentsForPath(location) || isPackage) {
        for (const QString& entity : entities())
            loaded = context.documentFromPath(location, entity) != nullptr || loaded;
    } else if (location.isFile()) {
        if (auto converter = DyXMLDocumentManager::newConverter(DyXMLDocumentManager::converterClassForURL(location.url()))) {
            converter->initWithURL(location.url(), false);
            if (const auto converted = converter->convertedDocumentsByEntity()) {
                if (converted->configDict)
                    m_configDict = *converted->configDict;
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

    DyCalendarViewRange range = m_dateRange;
    range.start = platform::CalendarDate();
    range.end = platform::CalendarDate();
    m_dateRange = range;
    setSelectedDate(platform::CalendarDate::now());
    if (loaded && m_calendar)
        m_calendar->setStatus(DyCalendar::Loaded);
}

void CalendarModel::initWithDocumentPath(const QString& path)
{
    // A file path names its calendar package also through an entity document.
    const DyDocumentLocation location = DyDocumentLocation::withCalendarPath(path);
    if (location.isNull())
        DY_ASSERT_FAILURE(QStringLiteral("can't create URL for path %1").arg(path));
    initWithDocumentURL(location.url());
}

// ================= Calendars and loaded data

DyCalendarList CalendarModel::calendars() const
{
    return calendarManager().calendarsForDocumentPath(m_documentPath).value_or(DyCalendarList());
}

DyCalendarRef CalendarModel::calendarForPath(const QString& path) const
{
    DyCalendarManager& manager = calendarManager();
    const DyCalendarRef calendar = manager.calendarForDocumentPath(path);
    if (!calendar || !manager.isCalendarChildOfDocumentPath(calendar, m_documentPath))
        return nullptr;
    return calendar;
}

bool CalendarModel::hasData() const
{
    if (!m_calendar)
        return false;
    for (const DyCalendarRef& calendar : m_calendar->calendarsToLoad())
        if (calendar && editingContext().hasDocumentsForPath(calendar->usedLocation()))
            return true;
    return false;
}

bool CalendarModel::hasDataForURL(const QUrl& url) const
{
    return url.isValid() && editingContext().hasDocumentsForPath(DyDocumentLocation::withURL(url));
}

std::optional<QStringList> CalendarModel::unloadedDocumentsForPathStatic(const QString& path)
{
    const QString extension = platform::PathText::pathExtension(path);
    if (extension.compare(kPackageExtension, Qt::CaseInsensitive) == 0)
        return registry().entityKeysAt(DyDocumentLocation::withKey(path), entities(), false);
    if (isForeignFileExtension(extension)) {
        if (registry().hasDocumentsAt(DyDocumentLocation::withKey(path)))
            return registry().entityKeysAt(DyDocumentLocation::withKey(path), entities(), false);
        return QStringList{path};
    }
    return std::nullopt;
}

std::optional<QStringList> CalendarModel::unloadedDocumentsForPath(const QString& path) const
{
    return unloadedDocumentsForPathStatic(path);
}

// ================= Data in

void CalendarModel::setData(const QByteArray& data, const QUrl& url, const QString& dataType, const QUrl& alternateURL)
{
    // A load that failed or was cancelled brings nothing: the model keeps
    // what it had.
    if (data.isEmpty()) {
        platform::log(QStringLiteral("no data for URL %1").arg(platform::URLText::stringWithoutUserInfo(url)));
        return;
    }
    const DyDocumentLocation source = DyDocumentLocation::withURL(url);
    const bool hasLocalCopy = alternateURL.isValid() && alternateURL.isLocalFile();
    const DyDocumentLocation local = hasLocalCopy ? DyDocumentLocation::withURL(alternateURL) : DyDocumentLocation();
    const QString key = hasLocalCopy ? local.key() : source.key();
    QString keyPath = source.key();
    QString oldPath;
    if (hasLocalCopy) {
        keyPath = key;
        if (DyDocumentLocation::lookupKey(m_documentPath) == DyDocumentLocation::lookupKey(source.key())) {
            oldPath = m_documentPath;
            setDocumentPath(key);
        }
    }

    if (isForeignFileExtension(dataType)) {
        auto converter = DyXMLDocumentManager::newConverter(DyXMLDocumentManager::converterClassForURL(url));
        if (!converter)
            return;
        converter->initWithData(data, url);
        if (const auto converted = converter->convertedDocumentsByEntity()) {
            if (converted->configDict) {
                m_configDict = *converted->configDict;
                const QString message = m_configDict.value(QStringLiteral("message")).toString();
                if (!message.isEmpty()) {
                    const QVariantMap info{{QStringLiteral("url"), hasLocalCopy ? alternateURL : url},
                                           {QStringLiteral("message"), message}};
                    platform::NotificationCenter::defaultCenter().postNotificationName(
                        QStringLiteral("DisplayLoadMessage"), QVariant(info));
                }
            }
            for (auto it = converted->documents.cbegin(); it != converted->documents.cend(); ++it) {
                const QString documentKey = DyDocumentLocation::entityKey(keyPath, it.key());
                if (!it.value())
                    platform::log(QStringLiteral("%1: cannot create converted document").arg(documentKey));
                else
                    registry().setDocumentAt(it.value(), DyDocumentLocation::withKey(documentKey));
            }
        }
        if (!oldPath.isEmpty())
            calendarManager().setName(keyPath, oldPath);
        return;
    }

    // The XML of one entity document.
    DyDocumentLocation target = hasLocalCopy ? local : source;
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
    removeLeftoversOfPackage(target);
    std::shared_ptr<DyXMLDocument> document;
    try {
        document = registry().createDocumentAt(target, data);
    } catch (const platform::Exception&) {
        // Malformed data from outside is a failed load, not a fault of the program.
        document = nullptr;
    }
    if (!document)
        platform::log(QStringLiteral("%1: cannot create document with data").arg(target.displayText()));
}

void CalendarModel::setData(const QByteArray& data, const QUrl& url, const QUrl& alternateURL)
{
    setData(data, url, platform::PathText::pathExtension(url.path()), alternateURL);
}

void CalendarModel::setData(const QByteArray& data, const QUrl& url)
{
    setData(data, url, platform::PathText::pathExtension(url.path()), QUrl());
}

// ================= Data out

QByteArray CalendarModel::dataOfType(const QString& type, const QString& documentPath, const QVariantMap& contextInfo)
{
    return CalendarSaver::dataOfType(type, DyDocumentLocation::withString(documentPath), contextInfo);
}

std::shared_ptr<platform::FileWrapper> CalendarModel::fileWrapperOfType(const QString& type, const QString& documentPath,
                                                                        const QVariantMap& contextInfo)
{
    return CalendarSaver::fileWrapperOfType(type, DyDocumentLocation::withDocumentPath(documentPath),
                                            platform::PathText::lastPathComponent(documentPath), contextInfo);
}

std::shared_ptr<platform::FileWrapper> CalendarModel::fileWrapperOfTypeForCalendars(const QString& type,
                                                                                    const DyCalendarList& calendars,
                                                                                    const QVariantMap& contextInfo)
{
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
        const auto encoding = number == 0 ? platform::TextEncoding::utf8() : platform::TextEncoding::encodingWithNumber(number);
        auto converter = DyXMLDocumentManager::newConverter(DyXMLDocumentManager::converterClassForType(type));
        if (!converter)
            DY_ASSERT_FAILURE(QStringLiteral("No converter for type %1 available").arg(type));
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

QString CalendarModel::typeForDocumentPath(const QString& path) { return CalendarSaver::typeForDocumentPath(path); }

QString CalendarModel::currentDocumentPath() const
{
    return const_cast<CalendarModel*>(this)->pathForObject(m_selectedEvent);
}

// ================= Paths

QString CalendarModel::urlPathForDocumentPath(const QString& path)
{
    const DyDocumentLocation location = DyDocumentLocation::withString(path);
    return location.isNull() ? path : location.documentPath();
}

QString CalendarModel::filePathForDocumentPath(const QString& path)
{
    const DyDocumentLocation location = DyDocumentLocation::withString(path);
    if (location.isNull())
        return path;
    return DyDocumentLocation::documentPathForKey(location.isFile() ? location.filePath() : location.key());
}

bool CalendarModel::isPathCalendarPath(const QString& path) const
{
    if (!m_calendar || path.isEmpty())
        return false;
    const QString normalized = urlPathForDocumentPath(path);
    auto names = [&](const DyDocumentLocation& location) {
        return !location.isNull() && normalized == location.documentPath();
    };
    return names(m_calendar->location()) || names(m_calendar->alternateLocation());
}

bool CalendarModel::isFileNameSubURL(const QString& path) const
{
    if (!m_calendar || path.isEmpty())
        return false;
    if (isPathCalendarPath(path))
        return true;
    const QString normalized = urlPathForDocumentPath(path);
    for (const DyCalendarRef& calendar : m_calendar->calendarsToLoad()) {
        if (!calendar)
            continue;
        for (const DyDocumentLocation& location : {calendar->location(), calendar->alternateLocation()})
            if (!location.isNull() && normalized == location.documentPath())
                return true;
    }
    return false;
}

void CalendarModel::setFileName(const QString& path)
{
    if (path == m_documentPath) {
        if (path != m_selectedDocumentPath)
            setSelectedDocumentPath(urlPathForDocumentPath(path));
    } else if (isFileNameSubURL(path)) {
        setSelectedDocumentPath(path);
    } else {
        registerDocumentPath(urlPathForDocumentPath(path));
    }
}

// ================= Changes

bool CalendarModel::hasChangesForDocumentPath(const QString& path) const
{
    return editingContext().hasChangesForPath(DyDocumentLocation::withDocumentPath(DyDocumentLocation::documentPathForKey(path)), entities());
}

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

void CalendarModel::setChanged(bool changed)
{
    editingContext().setChanged(changed, DyDocumentLocation::withDocumentPath(currentDocumentPath()), entities());
}

void CalendarModel::commitChangesForDocumentPath(const QString& path)
{
    editingContext().commitDocumentsForPath(DyDocumentLocation::withDocumentPath(path), entities());
}

void CalendarModel::commitChanges() { editingContext().commitDocumentsForPath(m_documentLocation, entities()); }

bool CalendarModel::writeDocumentWithPathToFile(const QString& path, const QString&)
{
    return editingContext().commitDocumentsForPathToFile(DyDocumentLocation::withDocumentPath(path), entities());
}

bool CalendarModel::writeDocumentWithPathToURL(const QString& path, const QUrl& url)
{
    return editingContext().commitDocumentsForPathToURL(DyDocumentLocation::withDocumentPath(path), url, entities());
}

// ================= Saving and closing

bool CalendarModel::commitChangesToFile(const QString& file, const QString& type, const QVariantMap& contextInfo,
                                        QString* error)
{
    const QUrl url = DyDocumentLocation::withPath(file).url();
    if (!url.isValid()) {
        fail(error, QStringLiteral("no file to save to"));
        return false;
    }
    return commitChangesToURL(url, type, contextInfo, error);
}

bool CalendarModel::commitChangesToURL(const QUrl& url, const QString& type, const QVariantMap& contextInfo,
                                       QString* error)
{
    // Summaries that replacements only copied from their series are not
    // written; they are copied back however the save ends.
    resetSummaryForRecuridEvents();
    bool written = false;
    try {
        written = writeCalendars(calendars(), url, type, contextInfo, error);
    } catch (...) {
        initSummaryForRecuridEvents();
        throw;
    }
    initSummaryForRecuridEvents();
    return written;
}

bool CalendarModel::writeCalendars(const DyCalendarList& calendars, const QUrl& url, const QString&,
                                   const QVariantMap& contextInfo, QString* error)
{
    return CalendarSaver(url, contextInfo).writeCalendars(calendars, error);
}

void CalendarModel::closeModel() { CalendarSaver::unlockLockedCalendars(calendars()); }
