/*
 * Writes changed calendars to disk and passes them on to their publishing place and their
 * synchronised copy. writeCalendars takes the calendars one by one: it notes which entity
 * documents have changes, commits them, writes the calendar's own files and then runs the two
 * follow-up steps, setting the change marks again if any step fails. The steps get their bytes
 * from the static functions at the end, which read the entity documents from the shared editing
 * context and pack them by document type. Whether the run is a save-as is decided once at the
 * start of writeCalendars, and writeOwnFiles depends on it.
 */
#include "daybrook/model/CalendarSaver.h"

#include "DyXMLControl/DyCalendarDocumentTypes.h"
#include "DyXMLControl/DyXMLDocumentConverter.h"
#include "DyXMLControl/DyXMLDocumentManager.h"
#include "DyXMLControl/DyXMLEditingContext.h"
#include "DyXMLParser/StringDyXMLURLStringExtensions.h"
#include "daybrook/model/CalendarEntities.h"
#include "daybrook/model/CategoryExtensions.h"
#include "daybrook/model/DyAuthenticationController.h"
#include "daybrook/model/DyNetManagerSupport.h"
#include "platform/core/Assertion.h"
#include "platform/core/FileWrapper.h"
#include "platform/core/Log.h"
#include "platform/core/PathText.h"

namespace {

const QString kPackageExtension = QStringLiteral("calendar");

DyXMLEditingContext& editingContext() { return DyXMLEditingContext::defaultEditingContext(); }

// The change flags of a calendar's entity documents, to be set again when a
// save does not reach the disk.
QStringList changedEntities(const DyDocumentLocation& calendar)
{
    // Has to run before the documents are committed, because markUnsaved later needs the list as
    // it stood before the save.
    QStringList changed;
    for (const QString& entity : CalendarEntities::all())
        if (editingContext().hasChangesForPath(calendar, {entity}))
            changed.append(entity);
    return changed;
}

void markUnsaved(const DyCalendarRef& calendar, const DyDocumentLocation& location, const QStringList& entities)
{
    // The list is empty when a save-as of an unchanged calendar fails; then no document is
    // flagged, but the calendar's status still becomes Changed.
    if (!entities.isEmpty())
        editingContext().setChanged(true, location, entities);
    if (calendar)
        calendar->setStatus(DyCalendar::Changed);
}

bool isLockedForSharing(const DyCalendarRef& calendar)
{
    return calendar && calendar->isSharedEditingEnabled() && calendar->isLocked();
}

void unlockCalendar(const DyCalendarRef& calendar)
{
    // A failure is logged and not handed back, so it does not alter the result of a save. Code -1
    // stands for having no controller to ask.
    int code = 0;
    const auto controller = DyAuthenticationController::sharedController();
    if (!controller)
        code = -1;
    else if (controller->unlockCalendar(calendar, nullptr, &code))
        return;
    platform::log(QStringLiteral("unlock calendar: %1 failed with error: %2").arg(calendar->localizedName()).arg(code));
}

void fail(QString* error, const QString& reason)
{
    if (error)
        *error = reason;
}

} // namespace

CalendarSaver::CalendarSaver(const DyDocumentLocation& target, const QVariantMap& contextInfo)
    : m_target(target.calendar()), m_contextInfo(contextInfo)
{
}

bool CalendarSaver::writeCalendars(const DyCalendarList& calendars, QString* error)
{
    // Decided anew on each call. With two calendars in the list, operation type 1 is not treated
    // as a save-as, and each goes to its own location instead of both to the one target.
    m_saveAs = m_contextInfo.value(QStringLiteral("NSSaveOperationType")).toInt() == 1 && calendars.size() == 1;
    bool result = true;
    QStringList reasons;

    for (const DyCalendarRef& calendar : calendars) {
        if (!calendar)
            continue;
        const DyDocumentLocation location = calendar->usedLocation();
        // A save-as goes on even without changes, because the target needs its files anyway. In a
        // plain save an unchanged calendar has nothing to write or publish, so what is left to do
        // is to give up its lock.
        if (!m_saveAs && !editingContext().hasChangesForPath(location.calendar(), CalendarEntities::all())) {
            if (isLockedForSharing(calendar))
                unlockCalendar(calendar);
            continue;
        }
        // Each calendar gets its own copy of the context, so the "Calendar" entry of one never
        // reaches the next.
        QVariantMap context = m_contextInfo;
        context.insert(QStringLiteral("Calendar"), QVariant::fromValue(calendar));
        const QStringList changed = changedEntities(location);
        editingContext().commitDocumentsForPath(location, CalendarEntities::all());

        // Anything that stops the write leaves the documents marked changed.
        QString reason;
        bool written = false;
        try {
            written = writeOwnFiles(calendar, location, context, &reason);
        } catch (...) {
            // The marks are restored before the exception travels on to the caller; calendars
            // later in the list are not visited.
            markUnsaved(calendar, location, changed);
            throw;
        }
        if (!written) {
            // The loop ends here, before publishing, so a calendar whose own files could not be
            // written is not sent anywhere else.
            markUnsaved(calendar, location, changed);
            fail(error, reason);
            return false;
        }

        bool saved = true;
        // Both steps run even if the first fails, so a publishing place that cannot be reached
        // does not hold up the synchronised copy. A further step needs the same signature and has
        // to answer true when it does not apply to the calendar.
        for (const auto step : {&CalendarSaver::publish, &CalendarSaver::writeSyncCopy}) {
            QString stepReason;
            if (!(this->*step)(calendar, location, context, &stepReason)) {
                reasons.append(stepReason);
                saved = false;
            }
        }
        if (saved) {
            calendar->setStatus(DyCalendar::Saved);
        } else {
            // The calendar's own files are already on disk here. Marking the documents again gets
            // the calendar past the test for changes next time, and that save then repeats all the
            // steps, the first one included.
            markUnsaved(calendar, location, changed);
            result = false;
        }
    }
    // Failed follow-up steps of all calendars are gathered into one text, so two failures read as
    // "first reason; second reason".
    if (!result)
        fail(error, reasons.join(QStringLiteral("; ")));
    return result;
}

bool CalendarSaver::writeOwnFiles(const DyCalendarRef&, const DyDocumentLocation& location,
                                  const QVariantMap& context, QString* reason) const
{
    // `place` is where the files go and `location` is where the documents are read from. They
    // differ in a save-as, where the format follows the extension of the target while the content
    // still comes from the old location.
    const DyDocumentLocation place = m_saveAs ? m_target : location;
    const QString fileType = typeForDocumentPath(place);
    bool written = false;
    if (!place.isFile()) {
        *reason = QStringLiteral("%1 is not a file").arg(place.displayText());
    } else if (auto wrapper = fileWrapperOfType(fileType, location, platform::PathText::lastPathComponent(location.key()),
                                                context)) {
        // The source data is renewed only for a plain save of a package. A save-as leaves the
        // files at `location` untouched, so what is remembered about them must stay. Entities that
        // got no file in the wrapper are passed over.
        written = wrapper->writeToFile(place.calendarPath(),
                                       fileType == DyXMLCalendarDocumentType, m_saveAs, reason);
        // What the package's files now hold is what a later save compares
        // them with to see whether someone else wrote them in between.
        if (written && !m_saveAs && fileType == DyXMLCalendarDocumentType)
            for (const QString& entity : CalendarEntities::all())
                if (const auto file = wrapper->fileWrappers().find(entity + QStringLiteral(".xml"));
                    file != wrapper->fileWrappers().end())
                    DyXMLDocumentManager::sharedDocumentManager().setSourceDataAt(location.calendar().entity(entity),
                                                                                file->second->regularFileContents());
    } else {
        *reason = QStringLiteral("nothing to write for type %1").arg(fileType);
    }
    if (!written)
        platform::log(QStringLiteral("subURL: can't writeToFile: %1").arg(place.displayText()));
    return written;
}

bool CalendarSaver::publish(const DyCalendarRef& calendar, const DyDocumentLocation& location,
                            const QVariantMap& context, QString* reason) const
{
    // Having nothing to publish counts as success; otherwise each unshared calendar would be
    // marked unsaved again.
    if (!isLockedForSharing(calendar))
        return true;
    const QByteArray data = dataOfType(DyiCalendarDocumentType, location, context);
    const auto controller = DyAuthenticationController::sharedController();
    int code = 0;
    // The tests run from left to right, so nothing is sent without a controller or with empty
    // data. Neither case sets a code, and 0 becomes -1 so that a failure is not reported as error
    // 0.
    if (!controller || data.isEmpty() || !controller->putCalendar(calendar, data, nullptr, &code)) {
        if (code == 0)
            code = -1;
        platform::log(QStringLiteral("put calendar: %1 failed with error: %2").arg(calendar->localizedName()).arg(code));
        *reason = QStringLiteral("could not publish %1 (error %2)").arg(calendar->localizedName()).arg(code);
        return false;
    }
    // Reached only after the calendar has been put. Having no network manager is no failure, since
    // the peers are merely told of it.
    if (const auto peers = DyNetManagerSupport::sharedManager())
        peers->sendDictionary(
            {{QStringLiteral("publishingURL"), DyDocumentLocation::withURL(calendar->publishingURL()).key()},
             {QStringLiteral("publicName"),
              calendar->category() ? CategoryExtensions::publicName(*calendar->category()) : QString()}});
    return true;
}

bool CalendarSaver::writeSyncCopy(const DyCalendarRef& calendar, const DyDocumentLocation& location,
                                  const QVariantMap& context, QString* reason) const
{
    // Another kind of calendar, a missing category or an empty path means that no copy is wanted,
    // which is a success.
    if (!calendar->isXMLCalendar() || !calendar->category())
        return true;
    const QString syncPath = CategoryExtensions::syncPath(*calendar->category());
    if (syncPath.isEmpty())
        return true;
    const DyDocumentLocation target = DyDocumentLocation::withPath(platform::PathText::stringByStandardizingPath(syncPath));
    const QString copyPath = target.filePath();
    auto copy = fileWrapperOfType(DyiCalendarDocumentType, location,
                                  platform::PathText::lastPathComponent(location.key()), context);
    if (copy && copy->writeToFile(target.calendarPath(), false, false, reason))
        return true;
    platform::log(QStringLiteral("syncFile: can't writeToFile: %1").arg(copyPath));
    // When no wrapper could be made, nothing has filled in the reason, so it is given here; a
    // reason left by writeToFile is kept.
    if (reason->isEmpty())
        *reason = QStringLiteral("could not write %1").arg(copyPath);
    return false;
}

void CalendarSaver::unlockLockedCalendars(const DyCalendarList& calendars)
{
    // Empty entries need no test of their own, as isLockedForSharing answers false for them.
    for (const DyCalendarRef& calendar : calendars)
        if (isLockedForSharing(calendar))
            unlockCalendar(calendar);
}

// ================= The data of one calendar

QByteArray CalendarSaver::dataOfType(const QString& type, const DyDocumentLocation& calendar,
                                     const QVariantMap& contextInfo)
{
    const QString converterClass = DyXMLDocumentManager::converterClassForType(type);
    if (calendar.isNull())
        DY_ASSERT_FAILURE(QStringLiteral("No URL specified"));
    auto converter = DyXMLDocumentManager::newConverter(converterClass);
    if (!converter)
        DY_ASSERT_FAILURE(QStringLiteral("%1: No converter for type %2 available").arg(calendar.displayText(), type));
    DyXMLDocumentConverter::DocumentList documents;
    // Documents are handed over in the order of CalendarEntities::all, and an entity without one
    // is skipped.
    for (const QString& entity : CalendarEntities::all())
        if (auto document = editingContext().documentFromPath(calendar, entity))
            documents.push_back(document);
    // A converter that gives no value ends up as an empty array, so callers test for emptiness:
    // publish reports an error and fileWrapperOfType returns no wrapper.
    return converter->dataForDocuments(documents, type, contextInfo).value_or(QByteArray());
}

std::shared_ptr<platform::FileWrapper> CalendarSaver::fileWrapperOfType(const QString& type,
                                                                        const DyDocumentLocation& calendar,
                                                                        const QString& name,
                                                                        const QVariantMap& contextInfo)
{
    if (type == DyXMLCalendarDocumentType) {
        platform::FileWrapper::Children files;
        // An entity without a document is left out; a package written over an
        // old one keeps that file of the old package.
        for (const QString& entity : CalendarEntities::all())
            if (const auto data = editingContext().dataForDocumentPath(calendar, entity))
                files[entity + QStringLiteral(".xml")] = platform::FileWrapper::regularFileWithContents(*data);
        auto wrapper = platform::FileWrapper::directoryWithFileWrappers(files);
        // The name may come from a location key with percent escapes: "Team%20Plan.ics" is
        // unescaped, loses its extension and becomes "Team Plan.calendar". safePathComponent comes
        // after the unescaping, since "%2F" turns into a slash there. If unescaping gives null,
        // the name is used as it is.
        QString unescaped = StringDyXMLURLStringExtensions::unpercentEscapeString(name);
        if (unescaped.isNull())
            unescaped = name;
        wrapper->setPreferredFilename(platform::PathText::stringByAppendingPathExtension(
            platform::PathText::safePathComponent(platform::PathText::stringByDeletingPathExtension(unescaped)),
            kPackageExtension));
        return wrapper;
    }
    if (type == DyiCalendarDocumentType || type == DyvCalDocumentType) {
        // A converter that cannot write the calendar (text the chosen encoding
        // lacks) gives no data: nothing to write, rather than an empty file.
        const QByteArray data = dataOfType(type, calendar, contextInfo);
        if (data.isEmpty())
            return nullptr;
        auto wrapper = platform::FileWrapper::regularFileWithContents(data);
        wrapper->setPreferredFilename(platform::PathText::safePathComponent(name));
        return wrapper;
    }
    return nullptr;
}

QString CalendarSaver::typeForDocumentPath(const DyDocumentLocation& calendar)
{
    // Letter case does not matter. An unknown or missing extension is not an error but means a
    // package, so this always names a type that fileWrapperOfType handles.
    const QString extension = platform::PathText::pathExtension(calendar.key());
    if (extension.compare(DyiCalendarDocumentExtension, Qt::CaseInsensitive) == 0)
        return DyiCalendarDocumentType;
    if (extension.compare(DyvCalDocumentExtension, Qt::CaseInsensitive) == 0)
        return DyvCalDocumentType;
    return DyXMLCalendarDocumentType;
}
