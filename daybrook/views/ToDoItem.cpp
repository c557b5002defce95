/*
 * Registers the to-do item by name and gives each new one a translucent white background.
 */
#include "daybrook/views/ToDoItem.h"

#include "platform/core/ClassRegistry.h"

namespace {
const platform::ClassRegistration<EventItem, ToDoItem> registration(QStringLiteral("ToDoItem"));
}

ToDoItem::ToDoItem()
{
    setBackgroundColor(platform::Color::white(1.0, 0.75));
}

std::shared_ptr<EventItem> ToDoItem::newInstance() const
{
    return std::make_shared<ToDoItem>();
}
