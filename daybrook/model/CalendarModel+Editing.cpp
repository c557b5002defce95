#include "daybrook/model/CalendarModel.h"

#include "DyXMLControl/DyXMLDocumentManager.h"
#include "daybrook/model/DyCalendarManager.h"
#include "platform/core/Assertion.h"
#include "platform/core/URLText.h"

#include <type_traits>

namespace {

// The documents and the calendar known under the old path take the new one.
void renameRegisteredPath(const QString& path, const QString& oldPath)
{
    DyXMLDocumentManager::sharedDocumentManager().setName(path, oldPath);
    DyCalendarManager::sharedCalendarManager().setName(path, oldPath);
}

} // namespace

// Not built yet: answers nothing.
void CalendarModel::initFromDate(const platform::CalendarDate& from, const platform::CalendarDate& to, const QString& documentPath, const SkipSelector& skip) {}
void CalendarModel::clearCache() {}
void CalendarModel::registerDocumentPath(const QString& path)
{
    DY_ASSERT(!path.isEmpty(), QStringLiteral("new documentPath with length 0"));
    if (path != m_documentPath) {
        if (!m_documentPath.isEmpty())
            renameRegisteredPath(path, m_documentPath);
        m_selectedDocumentPath.clear();
    }
    setDocumentPath(path);
}
void CalendarModel::renameDocument(const QString& path)
{
    if (!m_documentPath.isEmpty() && !path.isEmpty() && path != m_documentPath)
        renameRegisteredPath(path, m_documentPath);
}
void CalendarModel::setPathForDocumentRegisteredWithPath(const QString& path, const QString& oldPath)
{
    if (path.isEmpty() || oldPath.isEmpty() || path == oldPath)
        return;
    renameRegisteredPath(path, oldPath);
    if (oldPath == m_documentPath)
        setDocumentPath(path);
    else if (oldPath == m_selectedDocumentPath)
        setSelectedDocumentPath(path);
}
void CalendarModel::setDocumentPath(const QString& path)
{
    const bool selectionFollows =
        m_selectedDocumentPath.isEmpty() ||
        (!m_documentPath.isEmpty() && (m_selectedDocumentPath == m_documentPath || path != m_documentPath));
    if (path != m_documentPath) {
        const QString scheme = platform::URLText::urlWithString(m_documentPath).scheme();
        if (scheme == u"webcal" || scheme == u"http")
            renameDocument(path);
    }
    m_documentPath = path;
    if (selectionFollows)
        setSelectedDocumentPath(path);
}
QString CalendarModel::documentPath() const
{
    return m_documentPath.isEmpty() ? m_selectedDocumentPath : m_documentPath;
}
void CalendarModel::setSelectedDocumentPath(const QString& path)
{
    if (path == m_selectedDocumentPath && (path.isEmpty() || m_selectedCalendar))
        return;
    // The model's own document, its calendar, or a calendar shown under it.
    const bool ownDocument = !path.isEmpty() && !m_documentPath.isEmpty() &&
                             DyXMLDocumentManager::documentPathForPath(path) ==
                                 DyXMLDocumentManager::documentPathForPath(m_documentPath);
    if (!ownDocument && !isPathCalendarPath(path) &&
        !DyCalendarManager::sharedCalendarManager().isURLStringChildOfDocumentPath(path, m_documentPath))
        return;
    m_selectedDocumentPath = DyXMLDocumentManager::documentPathForPath(path);
    m_selectedCalendar = DyCalendarManager::sharedCalendarManager().calendarForDocumentPath(m_selectedDocumentPath);
}
QString CalendarModel::pathForObject(const EventRef& event) { return {}; }
QString CalendarModel::entityNameForEvent(const Event& event) { return {}; }
void CalendarModel::setSelectedEvent(const EventRef& event) {}
CalendarModel::EventList CalendarModel::eventsForEvent(const EventRef& event) const { return {}; }
void CalendarModel::insertEvent(const EventRef& event, const QString& documentPath) {}
void CalendarModel::insertEvent(const EventRef& event) {}
void CalendarModel::insertEvents(const EventList& events, const QString& documentPath) {}
void CalendarModel::insertEventToDayModels(const EventRef& event) {}
void CalendarModel::insertEventsToDayModels(const EventList& events) {}
void CalendarModel::insertEventModels(const EventRef& event, const DayModelList& models) {}
void CalendarModel::insertEventToDayModel(const EventRef& event, const DayModelRef& dayModel) {}
void CalendarModel::deleteEvent(const EventRef& event, const QString& documentPath) {}
void CalendarModel::deleteEvent(const EventRef& event) {}
void CalendarModel::deleteEvents(const EventList& events, const QString& documentPath) {}
void CalendarModel::deleteEventFromDayModels(const EventRef& event) {}
void CalendarModel::deleteEventsFromDayModels(const EventList& events) {}
void CalendarModel::deleteEventModels(const EventRef& event, const DayModelList& models) {}
void CalendarModel::updateEvent(const EventRef& event) {}
bool CalendarModel::needsResortDayModels(const DayModelList& models, const Event& event) const { return {}; }
bool CalendarModel::needsResortDayModelsForEvent(const Event& event) { return {}; }
void CalendarModel::sortDayModel(const DayModelRef& model) {}
void CalendarModel::sortDayModels(const DayModelList& models) {}
void CalendarModel::sortDayModelsForEvent(const Event& event) {}
bool CalendarModel::modelsNeedsUpdateEvent(const Event* event, const platform::CalendarDate& start, const platform::CalendarDate& end, QStringList* changeKeys) const { return {}; }
bool CalendarModel::validateEvent(const Event& event, const platform::CalendarDate& start, const platform::CalendarDate& end, QString* message) const { return {}; }
std::optional<CalendarModel::DayModelList> CalendarModel::modelsToDeleteEvent(const Event& event, const platform::CalendarDate& start, const platform::CalendarDate& end) { return {}; }
std::optional<CalendarModel::DayModelList> CalendarModel::modelsToInsertEvent(const Event& event, const platform::CalendarDate& start, const platform::CalendarDate& end) { return {}; }
void CalendarModel::setEvent(const EventRef& event, const platform::CalendarDate& start, const platform::CalendarDate& end, const QStringList& changeKeys) {}
void CalendarModel::updateEvent(const EventRef& event, const platform::CalendarDate& start, const platform::CalendarDate& end, const QStringList& changeKeys) {}
void CalendarModel::updateEvent(const EventRef& event, const platform::CalendarDate& start, const platform::CalendarDate& end) {}
void CalendarModel::deleteRecurrenceForEvent(const EventRef& event) {}
void CalendarModel::deleteRecurrenceFromEvent(const EventRef& event) {}
void CalendarModel::updateRecurrenceWith(const std::shared_ptr<Recurrence>& recurrence, const EventRef& event) {}
