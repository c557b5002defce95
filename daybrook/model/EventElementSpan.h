#pragma once

#include "DyDOMModel/DyXMLNode.h"

#include <QtGlobal>
#include <optional>

// What an item element's own text tells of the moments its item covers,
// read without making the item. Loading a large calendar makes tens of
// thousands of items that no page shows; an index over the elements' dates
// lets the items be made when a page meets them.
//
// Only the plain case is read: an appointment with a uid, a start (and
// perhaps an end) in the document's date forms, no other attributes than
// the plain ones (no duration, no replaced occurrence), no repetition and a
// status the overdue rule never moves or "tentative" (marked `mayMove`).
// A repeated one is read apart (`ofRepeated`), with the same demands on
// the appointment itself and a span reaching to its series' last
// occurrence. Any other element answers nothing, and its caller makes its
// item at once, as before.
struct EventElementSpan {
    // Milliseconds since 1970, widened by days on either side so that the
    // span holds the item's own in every time zone: a superset, the caller's
    // own test of the item decides.
    qint64 first = 0;
    qint64 last = 0;
    // A tentative appointment: the overdue rule moves it when the user asks
    // for it, so its dates are the stored ones only until a fetch moves it.
    bool mayMove = false;

    static std::optional<EventElementSpan> of(const DyXMLNode& element);
    // A plain appointment with one repetition rule: the span runs from its
    // start to the end of its last occurrence by the rule's until day, or
    // for a count of daily (without weekdays) or weekly occurrences and no
    // range values by count and one periods; `last` is the largest number
    // for any other rule (a series whose end the text does not bound).
    // Nothing for every element `of` reads and every element that is not
    // such an appointment, a rule with attributes the reading does not
    // know or an until it cannot read among them.
    static std::optional<EventElementSpan> ofRepeated(const DyXMLNode& element);
    // Either reading, the element read once; `repeated` tells which.
    static std::optional<EventElementSpan> ofPlainOrRepeated(const DyXMLNode& element, bool& repeated);

    // Whether the element may carry reminders: a bound record asks its item
    // (false here: the caller reads the item itself); an unbound one whether
    // its parsed children hold a reminders element that is not empty.
    static bool mayHaveReminders(const DyXMLNode& element);
};
