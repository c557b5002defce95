/*
 * Keeps the status as keyword text and turns it into a number and back through the table the
 * item's kind supplies.
 */
#include "daybrookLogic/EventWithStatus.h"

const platform::KeyTableBase& EventWithStatus::statusEventKeys()
{
    static const DomainKeyTable<EventWithStatus> keys = DomainKeyTable<EventWithStatus>(eventKeys())
        .add(QStringLiteral("status"), &EventWithStatus::status, &EventWithStatus::setStatus);
    return keys;
}

const platform::KeyTableBase& EventWithStatus::keyTable() const { return statusEventKeys(); }

void EventWithStatus::setStatus(const QString& status)
{
    willChange();
    m_status = status;
    noteFilingChange();
}

int EventWithStatus::statusType() const
{
    const EventStatusTable* table = statusTable();
    return table ? table->typeForString(m_status) : 0;
}

void EventWithStatus::setStatusType(int type)
{
    const EventStatusTable* table = statusTable();
    // Zero or a number beyond the table gives a null string, which clears the status.
    setStatus(table ? table->stringForType(type) : QString());
}

void EventWithStatus::setValuesFromOtherObject(const Event& other)
{
    Event::setValuesFromOtherObject(other);
    // A source without a status field leaves the present status alone; a copied keyword this
    // kind's table lacks reads as 0.
    if (const auto* kind = dynamic_cast<const EventWithStatus*>(&other))
        setStatus(kind->m_status);
}
