#pragma once

#include <daybrook/interchange/ABRecord.h>

#include <daybrook/interchange/DyABSelection.h>

#include <platform/core/InstalledService.h>

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class Attendee;
class DyABSelection;

namespace platform {
class Image;
class Menu;
class Object;
}

// The Address Book plug-in as the application asks it: the records of the
// user's address book (ABRecord), found by record id, e-mail address or
// group name, their names, addresses, links and pictures, and attendees
// made from them and back. The plug-in loader installs the loaded plug-in's
// instance; without one, sharedAddressBook answers nothing and every caller
// does without. Main thread only.
class DyABSupport {
public:
    virtual ~DyABSupport() = default;

    static std::shared_ptr<DyABSupport> sharedAddressBook() { return platform::InstalledService<DyABSupport>::get(); }
    static void setSharedAddressBook(std::shared_ptr<DyABSupport> addressBook)
    {
        platform::InstalledService<DyABSupport>::install(std::move(addressBook));
    }

    // The first e-mail address of the user's own card; null without one.
    virtual QString defaultOrganizerEmail() = 0;
    // A group's name; null for a person or no record.
    virtual QString defaultGroupNameForRecord(const ABRecordRef& record) = 0;
    // The record's first e-mail address (the card's preferred one); null
    // without one (a group has none).
    virtual QString defaultEmailAddressForRecord(const ABRecordRef& record) = 0;
    // New attendees of the records the ids find, in order, those that find
    // nothing left out; nothing for an empty list.
    virtual std::optional<std::vector<std::shared_ptr<Attendee>>> attendeesFromPropertyList(const QStringList& recordIds) = 0;
    // New attendees of the records, in order; nothing for an empty list.
    virtual std::optional<std::vector<std::shared_ptr<Attendee>>> attendeesFromArray(const std::vector<ABRecordRef>& records) = 0;
    // The record an attendee names by its source, else a new person (in no
    // file) made of its names and address, whose link becomes the attendee's
    // source; nothing for an attendee without names and address.
    virtual ABRecordRef abRecordForAttendee(Attendee& attendee) = 0;
    // The same; nothing for no attendee.
    virtual ABRecordRef recordFromAttendee(const std::shared_ptr<Attendee>& attendee) = 0;
    // A new attendee (in no item) with the record's name, link as source and
    // first e-mail address; nothing for no record.
    virtual std::shared_ptr<Attendee> attendeeFromRecord(const ABRecordRef& record) = 0;
    // The record of a record id, else the first person with that e-mail
    // address, else the first group of that name; nothing when none is.
    virtual ABRecordRef searchWithString(const QString& text) = 0;
    // "addressbook://" and the record id; null without one.
    virtual QString uriForRecord(const ABRecordRef& record) = 0;
    // The name shown for a record; null for no record.
    virtual QString nameForRecord(const ABRecordRef& record) = 0;
    // The picture of the record a record id or e-mail address finds (every
    // group has the same one); nothing without one.
    virtual std::shared_ptr<platform::Image> imageForID(const QString& text) = 0;
    // Opens a record link ("addressbook://" and a record id): the file of the
    // record's card opens with the desktop's handler for it. False (and a log
    // line) when the link names no card in a file.
    virtual bool openRecordLink(const QString& link) = 0;
    // The menu of a record (a record id): its addresses, e-mail and card;
    // nothing for an unknown record.
    virtual std::shared_ptr<platform::Menu> menuForRecordID(const QString& recordId) { return nullptr; }
    // "Send Email To Attendee" and "Add To Address Book" for a person not in
    // the address book; nothing without an address.
    virtual std::shared_ptr<platform::Menu> menuForAttendee(const std::shared_ptr<Attendee>& attendee) { return nullptr; }
    // The record's e-mail addresses (a group: its name), each item sending
    // the action with the address as represented object; nothing without
    // the record.
    virtual std::shared_ptr<platform::Menu> emailMenuForRecord(const ABRecordRef& record, const QString& action) { return nullptr; }
    // Opens the record a record id or e-mail address finds when the action
    // is "open"; false otherwise.
    virtual bool handleAddress(const QString& address, const QString& action) { return false; }
    // Shows the shared modeless people picker, which posts
    // "DyABRecordsSelected" with the attendees chosen; a plug-in without a
    // picker shows nothing.
    virtual void showPeoplePicker(platform::Object* sender) {}
    // Runs the people picker modally and returns when it closes; the
    // responder (held weakly, kept alive by the caller) gets
    // recordsSelected or selectionAborted. A plug-in without a picker
    // aborts at once.
    virtual void showModalPeoplePicker(const std::shared_ptr<DyABSelection>& responder)
    {
        if (responder)
            responder->selectionAborted(nullptr);
    }
};
