#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

class Event;

// The calendar data of copied items, as every copy of items writes it.
namespace CopyPasteSupport {

// One calendar document whose root "events" holds the items' elements in the
// order given, whatever their kinds; pending changes of their records are
// committed first, so the data shows the items as they are now.
QString calendarDocumentStringForEvents(const std::vector<std::shared_ptr<Event>>& events);
// The same as UTF-8.
QByteArray calendarDocumentDataForEvents(const std::vector<std::shared_ptr<Event>>& events);

} // namespace CopyPasteSupport
