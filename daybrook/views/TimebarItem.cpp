#include "daybrook/views/TimebarItem.h"

#include "platform/core/ClassRegistry.h"

namespace {
const platform::ClassRegistration<EventItem, TimebarItem> registration(QStringLiteral("TimebarItem"));
}

std::shared_ptr<EventItem> TimebarItem::newInstance() const
{
    return std::make_shared<TimebarItem>();
}
