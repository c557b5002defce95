#pragma once

#include <daybrook/interchange/DyABSupport.h>

#include <platform/core/Object.h>

#include <memory>

namespace AddressBookPlugIn {

// The Address Book plug-in's principal class, known to the loader by the
// name "DyABSupport" (its className): attendees from and to the records of
// the user's address book (ABAddressBook, a folder of vCard files). The
// address book is available when its folder exists or can be made; without
// it there is no shared instance. Main thread only.
class AddressBookSupport : public platform::Object, public ::DyABSupport {
public:
    // Whether the address book is available; asked once, then remembered.
    static bool hasAddressBook();
    // The one instance; nothing without an address book.
    static std::shared_ptr<AddressBookSupport> sharedABSupport();

    QString className() const override { return QStringLiteral("DyABSupport"); }

    // ---- ::DyABSupport
    QString defaultOrganizerEmail() override;
    QString defaultGroupNameForRecord(const ABRecordRef& record) override;
    QString defaultEmailAddressForRecord(const ABRecordRef& record) override;
    std::optional<std::vector<std::shared_ptr<Attendee>>> attendeesFromPropertyList(const QStringList& recordIds) override;
    std::optional<std::vector<std::shared_ptr<Attendee>>> attendeesFromArray(const std::vector<ABRecordRef>& records) override;
    ABRecordRef abRecordForAttendee(Attendee& attendee) override;
    ABRecordRef recordFromAttendee(const std::shared_ptr<Attendee>& attendee) override;
    std::shared_ptr<Attendee> attendeeFromRecord(const ABRecordRef& record) override;
    ABRecordRef searchWithString(const QString& text) override;
    QString uriForRecord(const ABRecordRef& record) override;
    QString nameForRecord(const ABRecordRef& record) override;
    std::shared_ptr<platform::Image> imageForID(const QString& text) override;
    bool openRecordLink(const QString& link) override;
    std::shared_ptr<platform::Menu> menuForRecordID(const QString& recordId) override;
    std::shared_ptr<platform::Menu> menuForAttendee(const std::shared_ptr<Attendee>& attendee) override;
    std::shared_ptr<platform::Menu> emailMenuForRecord(const ABRecordRef& record, const QString& action) override;
    bool handleAddress(const QString& address, const QString& action) override;
    void showPeoplePicker(platform::Object* sender) override;
    void showModalPeoplePicker(const std::shared_ptr<DyABSelection>& responder) override;

    // A label or value of a card as shown: the built-in labels ("work",
    // "home", "cell" …) as the interface names them, other text as it is.
    static QString localizedLabel(const QString& label);
    // The one-line address of a postal address ("street, ZIP city" parts)
    // and its label for an envelope, with the record's name; null for an
    // address without street or city.
    static QString oneLineAddress(const ABRecord::PostalAddress& address);
    QString addressLabel(const ABRecordRef& record, const ABRecord::PostalAddress& address);

private:
    AddressBookSupport() = default;
};

} // namespace AddressBookPlugIn
