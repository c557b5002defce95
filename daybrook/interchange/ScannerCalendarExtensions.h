#pragma once

#include <daybrook/interchange/VCard.h>
#include <daybrook/interchange/VContentRecord.h>
#include <daybrook/interchange/VProperty.h>

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <vector>

class VContentScanner;

// The V-content readers over a VContentScanner: logical lines, properties,
// and the blocks of a text (calendars, their items and alarms; vCards).
//
// Reading never fails and never stops early: text without calendars gives
// no records; an unreadable line is passed over; a block without its END
// line ends at the end of the text; components nested in an item other than
// alarms are passed over whole. Nothing here recurses, so nesting depth costs
// no stack.
namespace ScannerCalendarExtensions {

// The next logical line (VContentScanner::nextLine); nothing when none is left.
QString propertyString(VContentScanner& scanner);

// The next line as a property; nothing when no line is left. A line without
// a name part (no ":" outside quotes, or nothing before it) gives an empty
// property.
std::optional<VProperty> scanProperty(VContentScanner& scanner);
// The same into a property a reader keeps for its lines (so that its
// parameter list is not made anew for each); false when no line is left.
bool scanProperty(VContentScanner& scanner, VProperty& property);

// The whole text: calendars (BEGIN:VCALENDAR in any case) give their item
// records; vCards (BEGIN:VCARD in any case) go to cards when it is given,
// each but empty ones (VCard::isEmpty), else they are passed over; other
// lines are passed over. With a configuration, "message" receives the whole
// text when some line was no property, and the n-th card of the text (from
// 0) takes the n-th entry of its "sources" list as its source.
std::vector<VContentRecord> scanVContentWithAttributes(VContentScanner& scanner, QVariantMap* configuration,
                                                       std::vector<VCard>* cards = nullptr);
// The same, each record handed to the sink as soon as it is read (none kept).
using RecordSink = std::function<void(VContentRecord&&)>;
void scanVContentWithAttributes(VContentScanner& scanner, QVariantMap* configuration, std::vector<VCard>* cards,
                                const RecordSink& sink);

// One card, read after its BEGIN:VCARD line (VCard::read); its source is the
// configuration's "source" when that is not empty.
VCard scanVCardDictionaryWithAttributes(VContentScanner& scanner, const QVariantMap* configuration);
VCard scanVCardDictionary(VContentScanner& scanner);

// One calendar, up to its END:VCALENDAR (any case) or the end of the text:
// its items, its default time zone (X-WR-TIMEZONE: "x-wr-timezone", the
// local zone when it names none), its name ("x-wr-calname") and its writer
// ("prodid") in the configuration.
std::vector<VContentRecord> scanVCalendarWithAttributes(VContentScanner& scanner, QVariantMap& configuration);
std::vector<VContentRecord> scanVCalendar(VContentScanner& scanner);

// One item block, read after its BEGIN line whose value the configuration
// holds under "Type": VEVENT "Appointment", VTODO "ToDo", VJOURNAL "Note"
// (any case); nothing for any other kind (the caller passes its lines over).
std::optional<VContentRecord> scanVTypeWithAttributes(VContentScanner& scanner, QVariantMap& configuration);

// Passes over the lines of a component whose BEGIN line was just read, up to
// its matching END (nested components counted, any case), or to the end of
// the text. The END of an enclosing block (types in lower case) that stands
// before it ends the component there and is left for that block to read.
void skipComponent(VContentScanner& scanner, const QString& type, const QStringList& enclosing);

} // namespace ScannerCalendarExtensions
