/*
 * Adds a person to an event with a status and supplies the statuses an appointment can have.
 * Key-based access, copying and creation extend or override what the base class offers, and the
 * class registers under the same name that className() returns.
 */
#include "daybrookLogic/Appointment.h"

#include "daybrookLogic/Person.h"

namespace {
const DomainClassRegistration<Appointment> registration(QStringLiteral("Appointment"));
} // namespace

QString Appointment::className() const { return QStringLiteral("Appointment"); }

const platform::KeyTableBase& Appointment::keyTable() const
{
    static const DomainKeyTable<Appointment> keys = DomainKeyTable<Appointment>(statusEventKeys())
        .add(QStringLiteral("person"), &Appointment::person, &Appointment::setPerson);
    return keys;
}

const EventStatusTable& Appointment::appointmentStatusTable()
{
    // Three statuses face four titles, as "None" has no status: "tentative" at 0 belongs to
    // "Tentative" at 1.
    static const EventStatusTable table{
        {QStringLiteral("tentative"), QStringLiteral("confirmed"), QStringLiteral("cancelled")},
        {QStringLiteral("None"), QStringLiteral("Tentative"), QStringLiteral("Confirmed"), QStringLiteral("Cancelled Event")}};
    return table;
}

void Appointment::setPerson(const std::shared_ptr<Person>& person)
{
    // Announced before the assignment, while the old person is still in place.
    willChange();
    m_person = person;
}

void Appointment::setValuesFromOtherObject(const Event& other)
{
    EventWithStatus::setValuesFromOtherObject(other);
    // Another kind of event has no person to give, so the present one is kept.
    if (const auto* appointment = dynamic_cast<const Appointment*>(&other))
        setPerson(appointment->m_person);
}

std::shared_ptr<Event> Appointment::newInstance() const { return std::make_shared<Appointment>(); }
