/*
 * Turns the variant held by a change into what its appliers need: a key, a write to an event and
 * the colour text to store; both visits list the kinds by hand, so a new kind needs a lambda in
 * each.
 */
#include "daybrook/views/ItemChange.h"

#include "daybrook/model/DyXMLColorExtensions.h"
#include "daybrookLogic/Event.h"
#include "platform/core/Overloaded.h"

using platform::Overloaded;

QString ItemChange::key() const
{
    return std::visit(Overloaded{[](const Time&) { return QStringLiteral("time"); },
                                 [](const Color&) { return QStringLiteral("color"); },
                                 [](const Priority&) { return QStringLiteral("priority"); },
                                 [](const Status&) { return QStringLiteral("status"); },
                                 [](const Summary&) { return QStringLiteral("summary"); }},
                      field);
}

void ItemChange::applyValueTo(Event& event) const
{
    // Time's lambda does nothing but has to be there, or the visit would not compile.
    std::visit(Overloaded{[](const Time&) {},
                          [&](const Color& change) { event.setColor(storedColor(change.color)); },
                          [&](const Priority& change) { event.setPriorityType(change.type); },
                          [&](const Status& change) { event.setStatusType(change.type); },
                          [&](const Summary& change) { event.setSummary(change.text); }},
               field);
}

QString ItemChange::storedColor(const std::optional<platform::RGBColor>& color)
{
    if (!color)
        return QString();
    const QString text = DyXMLColorExtensions::xmlAttributeString(*color);
    // White is compared as text after both colours went through the same formatter, so a colour
    // written like opaque white counts as none too.
    return text == DyXMLColorExtensions::xmlAttributeString(platform::RGBColor{255, 255, 255, 255}) ? QString() : text;
}
