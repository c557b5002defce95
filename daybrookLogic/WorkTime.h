#pragma once

#include "daybrookLogic/Event.h"

// A time-tracking item for work done (type letter "W").
class WorkTime : public Event {
public:
    WorkTime();

    QString className() const override;

protected:
    std::shared_ptr<Event> newInstance() const override;
};
