/*
 * Forwards starting, reloading and dropping a document's calendars, and clearing the cache,
 * straight to the shared calendar manager: the document passes through unchecked, a null one
 * included, and nothing returned tells whether a load began.
 */
#include "daybrook/model/DyCalendarController.h"
#include "daybrook/model/DyCalendarManager.h"

// Loading is the calendar manager's: the tree controller only hands on.

void DyCalendarController::startLoadForDocument(const DyCalendarDocumentRef& document)
{
    DyCalendarManager::sharedCalendarManager().startLoadForDocument(document);
}

void DyCalendarController::reloadCalendarsForDocument(const DyCalendarDocumentRef& document)
{
    DyCalendarManager::sharedCalendarManager().reloadCalendarsForDocument(document);
}

void DyCalendarController::removeLoadedDocument(const DyCalendarDocumentRef& document)
{
    DyCalendarManager::sharedCalendarManager().removeLoadedDocument(document);
}

void DyCalendarController::clearCache() { DyCalendarManager::sharedCalendarManager().clearCache(); }
