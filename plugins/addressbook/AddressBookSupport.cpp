#include <plugins/addressbook/AddressBookSupport.h>

#include <plugins/addressbook/ABAddressBook.h>
#include <plugins/addressbook/DyABPeoplePicker.h>
#include <plugins/addressbook/ResponderDyABMenuItemSupport.h>
#include <plugins/addressbook/StringDyABStringSupport.h>

#include <daybrookLogic/Attendee.h>
#include <daybrookLogic/StringDyXMLStringExtensions.h>
#include <platform/core/Folders.h>
#include <platform/core/Log.h>
#include <platform/core/StringsTable.h>
#include <platform/ui/Image.h>
#include <platform/ui/URLOpener.h>

#include <QImage>
#include <QUrl>

namespace AddressBookPlugIn {

namespace {

const QString kRecordLinkPrefix = QStringLiteral("addressbook://");

struct Availability {
    bool available = false;
    std::shared_ptr<platform::Image> groupPicture;
};

const Availability& availability()
{
    static const Availability answer = [] {
        Availability result;
        QString error;
        result.available = platform::Folders::makePath(ABAddressBook::folderPath(), &error);
        if (!result.available)
            platform::log(QStringLiteral("address book: no folder %1: %2").arg(ABAddressBook::folderPath(), error));
        const QImage group(QStringLiteral(":/daybrook/AddressBookPlugIn/Group.png"));
        if (!group.isNull())
            result.groupPicture = std::make_shared<platform::Image>(group);
        return result;
    }();
    return answer;
}

ABAddressBook& book() { return ABAddressBook::sharedAddressBook(); }

} // namespace

bool AddressBookSupport::hasAddressBook() { return availability().available; }

std::shared_ptr<AddressBookSupport> AddressBookSupport::sharedABSupport()
{
    static std::shared_ptr<AddressBookSupport> shared;
    if (!shared && hasAddressBook()) {
        shared.reset(new AddressBookSupport());
        ResponderDyABMenuItemSupport::registerActions();
    }
    return shared;
}

QString AddressBookSupport::defaultOrganizerEmail() { return defaultEmailAddressForRecord(book().me()); }

QString AddressBookSupport::defaultGroupNameForRecord(const ABRecordRef& record)
{
    return record && record->isGroup() ? record->groupName() : QString();
}

QString AddressBookSupport::defaultEmailAddressForRecord(const ABRecordRef& record)
{
    return record && !record->emails().isEmpty() ? record->emails().first().value : QString();
}

std::optional<std::vector<std::shared_ptr<Attendee>>> AddressBookSupport::attendeesFromPropertyList(const QStringList& recordIds)
{
    if (recordIds.isEmpty())
        return std::nullopt;
    std::vector<std::shared_ptr<Attendee>> attendees;
    for (const QString& id : recordIds)
        if (const ABRecordRef record = searchWithString(id))
            attendees.push_back(attendeeFromRecord(record));
    return attendees;
}

std::optional<std::vector<std::shared_ptr<Attendee>>> AddressBookSupport::attendeesFromArray(const std::vector<ABRecordRef>& records)
{
    if (records.empty())
        return std::nullopt;
    std::vector<std::shared_ptr<Attendee>> attendees;
    attendees.reserve(records.size());
    for (const ABRecordRef& record : records)
        if (auto attendee = attendeeFromRecord(record))
            attendees.push_back(std::move(attendee));
    return attendees;
}

ABRecordRef AddressBookSupport::abRecordForAttendee(Attendee& attendee)
{
    const QString source = attendee.src();
    if (!source.isEmpty()) {
        const QString id = StringDyXMLStringExtensions::addressBookUID(source);
        if (const ABRecordRef record = searchWithString(id.isNull() ? source : id))
            return record;
    }
    QString first = attendee.firstName();
    QString last = attendee.lastName();
    const QString href = attendee.href();
    if (first.isEmpty() && last.isEmpty() && href.isEmpty())
        return nullptr;
    const ABRecordRef person = ABRecord::newPerson();
    if (const QString name = attendee.name().trimmed(); first.isEmpty() && last.isEmpty() && !name.isEmpty()) {
        first = StringDyABStringSupport::firstNamePart(name);
        last = StringDyABStringSupport::lastNamePart(name);
    }
    if (!first.isEmpty())
        person->setFirstName(first);
    if (!last.isEmpty())
        person->setLastName(last);
    if (const QString address = StringDyXMLStringExtensions::emailAddress(href); !address.isEmpty())
        person->addEmail(address, ABRecord::kABEmailWorkLabel);
    attendee.setSrc(uriForRecord(person));
    return person;
}

ABRecordRef AddressBookSupport::recordFromAttendee(const std::shared_ptr<Attendee>& attendee)
{
    return attendee ? abRecordForAttendee(*attendee) : nullptr;
}

std::shared_ptr<Attendee> AddressBookSupport::attendeeFromRecord(const ABRecordRef& record)
{
    if (!record)
        return nullptr;
    auto attendee = std::make_shared<Attendee>();
    attendee->setName(nameForRecord(record));
    attendee->setSrc(uriForRecord(record));
    // The same "mailto:" link as an attendee from a dropped card.
    attendee->setHref(StringDyXMLStringExtensions::mailToLink(defaultEmailAddressForRecord(record)));
    return attendee;
}

ABRecordRef AddressBookSupport::searchWithString(const QString& text)
{
    if (ABRecord::isRecordID(text))
        if (ABRecordRef record = book().recordForUniqueId(text))
            return record;
    if (text.isEmpty())
        return nullptr;
    if (const std::vector<ABRecordRef> people = book().peopleWithEmail(text); !people.empty())
        return people.front();
    const std::vector<ABRecordRef> groups = book().groupsWithName(text);
    return groups.empty() ? nullptr : groups.front();
}

QString AddressBookSupport::uriForRecord(const ABRecordRef& record)
{
    return record && !record->uniqueId().isEmpty() ? kRecordLinkPrefix + record->uniqueId() : QString();
}

QString AddressBookSupport::nameForRecord(const ABRecordRef& record)
{
    if (!record)
        return QString();
    if (record->isGroup())
        return record->groupName();
    const QString first = record->firstName();
    const QString last = record->lastName();
    if (!first.isEmpty() && !last.isEmpty())
        return first + u' ' + last;
    for (const QString& name : {record->organization(), last, first, record->formattedName()})
        if (!name.isEmpty())
            return name;
    return platform::StringsTable::localizedString(QStringLiteral("Attendee"));
}

std::shared_ptr<platform::Image> AddressBookSupport::imageForID(const QString& text)
{
    const ABRecordRef record = searchWithString(text);
    if (!record)
        return nullptr;
    if (record->isGroup())
        return availability().groupPicture;
    const QImage picture = QImage::fromData(record->imageData());
    return picture.isNull() ? nullptr : std::make_shared<platform::Image>(picture);
}

bool AddressBookSupport::openRecordLink(const QString& link)
{
    const QString id = StringDyXMLStringExtensions::addressBookUID(link);
    const ABRecordRef record = id.isEmpty() ? nullptr : book().recordForUniqueId(id);
    const QString path = record ? book().pathForRecord(record) : QString();
    if (path.isEmpty()) {
        platform::log(QStringLiteral("address book: no card for %1").arg(link));
        return false;
    }
    return platform::URLOpener::openFile(path);
}

void AddressBookSupport::showPeoplePicker(platform::Object* sender) { DyABPeoplePicker::sharedPeoplePicker()->showWindow(sender); }

void AddressBookSupport::showModalPeoplePicker(const std::shared_ptr<DyABSelection>& responder)
{
    DyABPeoplePicker::sharedPeoplePicker()->showModalForSender(responder);
}

} // namespace AddressBookPlugIn
