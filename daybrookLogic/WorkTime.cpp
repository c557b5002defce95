/*
 * Marks each new item with its type letter and makes further items of the same class for Event.
 */
#include "daybrookLogic/WorkTime.h"

namespace {
const DomainClassRegistration<WorkTime> registration(QStringLiteral("WorkTime"));
} // namespace

WorkTime::WorkTime() { setType(QStringLiteral("W")); }

QString WorkTime::className() const { return QStringLiteral("WorkTime"); }

std::shared_ptr<Event> WorkTime::newInstance() const { return std::make_shared<WorkTime>(); }
