#pragma once

#include "DyDOMModel/DyXMLNode.h"
#include "DyXMLControl/DyXMLFetchSpecification.h"
#include "daybrook/model/DyCalendar.h"
#include "platform/core/CalendarDate.h"
#include "platform/ui/Responder.h"

#include <QList>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <vector>

class CalendarModel;
class DyXMLQualifier;
class Event;
namespace platform {
class Matrix;
}

// The receiver of the items a filter controller lets through, and where
// they come from.
class DyFilterDelegate {
public:
    using EventList = std::vector<std::shared_ptr<Event>>;

    virtual ~DyFilterDelegate() = default;
    virtual DyCalendarList calendars() const = 0;
    virtual CalendarModel* calendarModel() const = 0;
    virtual void setFilteredEvents(const std::optional<EventList>& events) = 0;
};

// The three kind filters of an item list (appointments, to-dos, notes) on a
// matrix of toggle cells tagged 0, 1 and 2, kept in the user defaults so
// that the last state of any list is the state of the next one opened. The
// to-do cell has three states: on lists unfinished to-dos, mixed lists all,
// off none. The event list uses these filters on its own matrix; windows
// without a list (the subscription sheet) fetch through this controller
// itself, over every date.
class EventFilterController : public platform::Responder {
public:
    using EventRef = std::shared_ptr<Event>;
    using EventList = std::vector<EventRef>;
    using Tags = QList<int>;

    enum Tag { AppointmentsTag = 0, ToDosTag = 1, NotesTag = 2 };

    EventFilterController();
    ~EventFilterController() override;
    QString className() const override { return QStringLiteral("EventFilterController"); }

    // A matrix of the three toggle cells, one row, sending the action to
    // the target.
    static std::shared_ptr<platform::Matrix> makeFilterMatrix(const QString& action, platform::Responder* target);

    // Not owned.
    platform::Matrix* filterMatrix() const { return m_filterMatrix; }
    void setFilterMatrix(platform::Matrix* matrix) { m_filterMatrix = matrix; }
    DyFilterDelegate* delegate() const { return m_delegate; }
    void setDelegate(DyFilterDelegate* delegate) { m_delegate = delegate; }

    // ---- The cells and the user defaults.
    void saveFilterButtons();
    void restoreFilterButtons();
    void awakeFromNib() { resetDisplay(); }
    void resetDisplay() { restoreFilterButtons(); }
    // The tags of the cells that are not off (mixed counts as on), in the matrix's order.
    Tags currentFilters() const;
    void setAllFilters(bool on);
    // Nothing turns every cell on; tags turn their cells on (the to-do
    // cell on, not mixed) and the others off.
    void setFilters(const std::optional<Tags>& tags);
    void setFetchMatrixEnabled(bool enabled);
    // The matrix's action: the delegate gets the items of the current filters.
    void filterAction(platform::Object* sender);

    // ---- Filtering lists held in memory.
    // The items of kinds the cells show; with the to-do cell on, no item
    // that is completed or cancelled, whatever its kind.
    EventList filteredEventTypes(const EventList& events) const;
    // The entries whose item is of a kind one of the tags names (statuses
    // are not looked at); nothing for no entries or no tags.
    static std::optional<EventList> filterArray(const std::optional<EventList>& entries, const Tags& tags);

    // ---- Fetching.
    // The entity a tag fetches ("events" for any tag but the to-do and note tags).
    static QString entityForTag(int tag);
    // The status the tag's entity leaves out now; empty for none.
    QString excludedStatusForTag(int tag) const;
    // A one-sided range as the store's qualifier; nothing for both sides or none.
    static std::shared_ptr<DyXMLQualifier> qualifierFromDate(const platform::CalendarDate& from,
                                                             const platform::CalendarDate& to, const QString& status);
    // The fetch of one tag's entity: the qualifier of a one-sided range, else
    // the in-memory test over userInfo, which gets the tag's "status".
    std::shared_ptr<DyXMLFetchSpecification> fetchSpecificationForTag(int tag, const platform::CalendarDate& from,
                                                                      const platform::CalendarDate& to,
                                                                      QVariantMap userInfo) const;
    // Every item with a start or an end of the tags' kinds whose status is
    // not excluded, from the delegate's calendars; nothing without tags. For
    // one tag the model's answer itself (nothing when it finds nothing).
    std::optional<EventList> eventsForFilters(const Tags& tags);

    // The in-memory test of a fetch over the user info: "status" excluded
    // along with "cancelled" (when not empty), then "displayAll", else an
    // overlap with "from" to "to". The element when it passes.
    static platform::ObjectRef intersectsWithValuesFromDictionary(const platform::ObjectRef& element,
                                                                  const QVariantMap& userInfo);
    static DyXMLFetchSelector intersectsSelector();
    // The items of fetched records, in order.
    static std::optional<EventList> itemsOfRecords(const std::optional<DyXMLNodeList>& records);
    // The item an entry stands for: the entry itself, or a record's item.
    static EventRef itemOf(const platform::ObjectRef& entry);

private:
    int stateOfTag(int tag) const;
    void updateToDoImage();

    platform::Matrix* m_filterMatrix = nullptr;
    DyFilterDelegate* m_delegate = nullptr;
};
