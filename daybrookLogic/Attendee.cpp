/*
 * Adds the "src" field to a person and carries it through key access and copying. The key table
 * starts from personKeys(), so the person's keys stay reachable beside "src".
 */
#include "daybrookLogic/Attendee.h"

#include "platform/core/URLText.h"

namespace {
const DomainClassRegistration<Attendee> registration(QStringLiteral("Attendee"));
} // namespace

QString Attendee::className() const { return QStringLiteral("Attendee"); }

const platform::KeyTableBase& Attendee::keyTable() const
{
    static const DomainKeyTable<Attendee> keys =
        DomainKeyTable<Attendee>(personKeys()).add(QStringLiteral("src"), &Attendee::src, &Attendee::setSrc);
    return keys;
}

void Attendee::setSrc(const QString& src)
{
    willChange();
    m_src = src;
}

QUrl Attendee::url() const { return m_src.isNull() ? QUrl() : platform::URLText::urlWithString(m_src); }

std::shared_ptr<Person> Attendee::newInstance() const { return std::make_shared<Attendee>(); }

void Attendee::copyValuesTo(Person& other) const
{
    // The base part copies the person's fields; "src" is added after it. The cast is unchecked:
    // `other` must be an Attendee, as newInstance() makes it.
    Person::copyValuesTo(other);
    static_cast<Attendee&>(other).m_src = m_src;
}
