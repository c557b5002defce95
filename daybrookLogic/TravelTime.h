#pragma once

#include "daybrookLogic/Event.h"

// A time-tracking item for a journey (type letter "T"), with odometer
// readings at its start and end.
class TravelTime : public Event {
public:
    TravelTime();

    QString className() const override;
    const platform::KeyTableBase& keyTable() const override;

    // The start reading, answered only when an end reading exists.
    std::optional<double> counterStart() const;
    const std::optional<double>& storedCounterStart() const { return m_counterStart; }
    void setCounterStart(std::optional<double> counterStart);
    const std::optional<double>& counterEnd() const { return m_counterEnd; }
    void setCounterEnd(std::optional<double> counterEnd);
    // With an end reading, end − start; without, the start reading, which
    // then holds the distance.
    std::optional<double> distance() const;
    void setDistance(double distance);

    std::shared_ptr<Event> copy() const override;

protected:
    std::shared_ptr<Event> newInstance() const override;

private:
    std::optional<double> m_counterStart;
    std::optional<double> m_counterEnd;
};
