#pragma once

#include "platform/core/AttributedString.h"
#include "platform/core/CalendarDate.h"
#include "platform/core/Object.h"
#include "platform/core/RGBColor.h"

#include <QString>
#include <memory>
#include <optional>
#include <variant>

class Event;

// One edit of an item as the item views make it and the repeated-event
// question and dialog carry it to the view that applies it: the field with
// its new value, the item, and where the item stands on the view's day.
// A visit of `field` names every kind, so a kind nobody applies does not
// compile.
struct ItemChange {
    // New times: the change's start and end.
    struct Time {};
    // No colour, or white, is stored as no colour.
    struct Color {
        std::optional<platform::RGBColor> color{};
    };
    struct Priority {
        int type = 0;
    };
    struct Status {
        int type = 0;
    };
    struct Summary {
        platform::AttributedString text{};
    };
    using Field = std::variant<Time, Color, Priority, Status, Summary>;

    // The item; for a repeated one, its series.
    std::shared_ptr<Event> event{};
    Field field{};
    // The item's times on the view's day; the new ones for Time.
    platform::CalendarDate start{};
    platform::CalendarDate end{};
    // The start of the one occurrence the change was made on, if any.
    platform::CalendarDate recurid{};
    // The menu item or control the value was chosen with.
    platform::ObjectRef sender{};
    // The view that applies the change (a DyEventChangeTarget) and its
    // document, held weakly: a change outlives neither's window.
    std::weak_ptr<platform::Object> target{};
    std::weak_ptr<platform::Object> document{};

    // The item's key the change touches ("time", "color", "priority",
    // "status", "summary"): the key of the undo step and of "EventChanged".
    QString key() const;
    // Sets the new value on an item; times are the caller's (they differ
    // between a replacement, a new series and the series itself).
    void applyValueTo(Event& event) const;
    // The item's stored colour text for the change's colour: empty for none and white.
    static QString storedColor(const std::optional<platform::RGBColor>& color);
};
