/*
 * Adds a due time and a fixed status table to an event with a status. Access by key reads the due
 * time as stored, but writes it through the setter, which hands the new and the stored time to
 * inKeptTimeZone().
 */
#include "daybrookLogic/ToDo.h"

namespace {
const DomainClassRegistration<ToDo> registration(QStringLiteral("ToDo"));
} // namespace

QString ToDo::className() const { return QStringLiteral("ToDo"); }

const platform::KeyTableBase& ToDo::keyTable() const
{
    static const DomainKeyTable<ToDo> keys = DomainKeyTable<ToDo>(statusEventKeys())
        .add(QStringLiteral("expirationTime"), &ToDo::storedExpirationTime, &ToDo::setExpirationTime);
    return keys;
}

const EventStatusTable& ToDo::toDoStatusTable()
{
    // The second list begins with "None", so its entries sit one place later: "completed" is at
    // index 1, "Completed" at index 2.
    static const EventStatusTable table{
        {QStringLiteral("needs-action"), QStringLiteral("completed"), QStringLiteral("in-process"), QStringLiteral("cancelled")},
        {QStringLiteral("None"), QStringLiteral("Needs Action"), QStringLiteral("Completed"), QStringLiteral("In Process"),
         QStringLiteral("Cancelled ToDo")}};
    return table;
}

void ToDo::setExpirationTime(const platform::CalendarDate& expirationTime)
{
    willChange();
    m_expirationTime = inKeptTimeZone(expirationTime, m_expirationTime);
}

void ToDo::setValuesFromOtherObject(const Event& other)
{
    EventWithStatus::setValuesFromOtherObject(other);
    // Another kind of event has no due time to give, so this one keeps its own.
    if (const auto* toDo = dynamic_cast<const ToDo*>(&other))
        setExpirationTime(toDo->m_expirationTime);
}

std::shared_ptr<Event> ToDo::newInstance() const { return std::make_shared<ToDo>(); }
