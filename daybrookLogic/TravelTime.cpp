/*
 * Keeps a journey's two optional odometer readings and works out the distance from them. The end
 * reading decides how the start field is understood: with an end it is a reading, without one it
 * is the distance itself.
 */
#include "daybrookLogic/TravelTime.h"

namespace {
const DomainClassRegistration<TravelTime> registration(QStringLiteral("TravelTime"));
} // namespace

TravelTime::TravelTime() { setType(QStringLiteral("T")); }

QString TravelTime::className() const { return QStringLiteral("TravelTime"); }

const platform::KeyTableBase& TravelTime::keyTable() const
{
    // The key reads the stored start reading, so that a journey without an
    // end reading keeps its distance in the file.
    static const DomainKeyTable<TravelTime> keys = DomainKeyTable<TravelTime>(eventKeys())
        .add(QStringLiteral("counterStart"), &TravelTime::storedCounterStart, &TravelTime::setCounterStart)
        .add(QStringLiteral("counterEnd"), &TravelTime::counterEnd, &TravelTime::setCounterEnd);
    return keys;
}

std::optional<double> TravelTime::counterStart() const { return m_counterEnd ? m_counterStart : std::nullopt; }

void TravelTime::setCounterStart(std::optional<double> counterStart)
{
    willChange();
    m_counterStart = counterStart;
}

void TravelTime::setCounterEnd(std::optional<double> counterEnd)
{
    willChange();
    m_counterEnd = counterEnd;
}

std::optional<double> TravelTime::distance() const
{
    // A start of 1200 and an end of 1250 give 50; a missing start counts as 0.
    if (m_counterEnd)
        return *m_counterEnd - m_counterStart.value_or(0);
    return m_counterStart;
}

void TravelTime::setDistance(double distance)
{
    // Writes the field that distance() will read back: with start 1200 and an end present, 80
    // moves the end to 1280; without an end, 80 goes into the start field.
    if (m_counterEnd)
        setCounterEnd(m_counterStart.value_or(0) + distance);
    else
        setCounterStart(distance);
}

std::shared_ptr<Event> TravelTime::copy() const
{
    // The cast is unchecked and relies on newInstance() making a TravelTime. The readings are
    // assigned directly, without willChange() on the copy.
    auto other = std::static_pointer_cast<TravelTime>(Event::copy());
    other->m_counterStart = m_counterStart;
    other->m_counterEnd = m_counterEnd;
    return other;
}

std::shared_ptr<Event> TravelTime::newInstance() const { return std::make_shared<TravelTime>(); }
