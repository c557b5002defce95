/*
 * Answers address book questions with nothing: empty strings, null records, attendees and images,
 * and false for opening a link. The overrides keep no state and do not call one another, so a
 * derived class that replaces one of them, such as the search, leaves the rest at their empty
 * answers until it replaces those as well.
 */
#pragma once

#include "daybrook/interchange/DyABSupport.h"
#include "daybrookLogic/Attendee.h"
#include "platform/ui/Image.h"
#include "platform/ui/Menu.h"

// An address book that knows nobody: every question has the empty answer.
// Tests override what their case needs.
class AddressBookDouble : public DyABSupport {
public:
    QString defaultOrganizerEmail() override { return {}; }
    QString defaultGroupNameForRecord(const ABRecordRef&) override { return {}; }
    QString defaultEmailAddressForRecord(const ABRecordRef&) override { return {}; }
    // The braces make an optional without a value, not an empty list: a caller testing has_value
    // sees "no answer" rather than "no attendees".
    std::optional<std::vector<std::shared_ptr<Attendee>>> attendeesFromPropertyList(const QStringList&) override { return {}; }
    std::optional<std::vector<std::shared_ptr<Attendee>>> attendeesFromArray(const std::vector<ABRecordRef>&) override { return {}; }
    ABRecordRef abRecordForAttendee(Attendee&) override { return nullptr; }
    ABRecordRef recordFromAttendee(const std::shared_ptr<Attendee>&) override { return nullptr; }
    std::shared_ptr<Attendee> attendeeFromRecord(const ABRecordRef&) override { return nullptr; }
    ABRecordRef searchWithString(const QString&) override { return nullptr; }
    QString uriForRecord(const ABRecordRef&) override { return {}; }
    QString nameForRecord(const ABRecordRef&) override { return {}; }
    std::shared_ptr<platform::Image> imageForID(const QString&) override { return nullptr; }
    bool openRecordLink(const QString&) override { return false; }
};
