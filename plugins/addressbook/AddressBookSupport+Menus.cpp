#include <plugins/addressbook/AddressBookSupport.h>

#include <plugins/addressbook/ABAddressBook.h>

#include <daybrookLogic/Attendee.h>
#include <platform/core/KeyValueCoding.h>
#include <platform/core/StringsTable.h>
#include <platform/ui/Menu.h>

#include <QUrl>

namespace AddressBookPlugIn {

namespace {

using platform::Menu;
using platform::MenuItem;

QString plugInText(const QString& english) { return platform::StringsTable::localizedString(english, QStringLiteral("ABSupport")); }

std::shared_ptr<MenuItem> addItem(Menu& menu, const QString& title, const QString& action, const QVariant& represented = QVariant(),
                                  int indentation = 0)
{
    auto item = std::make_shared<MenuItem>(title, action);
    item->setKeyEquivalent(QString());
    item->setRepresentedObject(represented);
    item->setIndentationLevel(indentation);
    menu.addItem(item);
    return item;
}

// A header names the section below it and cannot be chosen.
void addHeader(Menu& menu, const QString& title)
{
    addItem(menu, title, QString())->setEnabled(false);
}

QString labeledTitle(const ABRecord::LabeledValue& entry)
{
    const QString label = AddressBookSupport::localizedLabel(entry.label);
    return label.isEmpty() ? entry.value : label + QStringLiteral(": ") + entry.value;
}

// Separator, header and one indented item per entry; false without entries.
bool addLabeledSection(Menu& menu, const QString& header, const ABRecord::MultiValue& entries, const QString& action,
                       const std::function<QVariant(const ABRecord::LabeledValue&)>& represented = {})
{
    if (entries.isEmpty())
        return false;
    menu.addItem(MenuItem::separatorItem());
    addHeader(menu, plugInText(header));
    for (const ABRecord::LabeledValue& entry : entries)
        addItem(menu, labeledTitle(entry), action, represented ? represented(entry) : QVariant(), 1);
    return true;
}

// The URL of a web entry: the text when it names a scheme, else an http
// address of it; invalid for an empty text.
QUrl webURL(const QString& text)
{
    if (text.isEmpty())
        return QUrl();
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && !url.scheme().isEmpty() ? url : QUrl(QStringLiteral("http://") + text);
}

} // namespace

QString AddressBookSupport::localizedLabel(const QString& label)
{
    static const QStringList builtIn{QStringLiteral("work"), QStringLiteral("home"), QStringLiteral("other"),
                                     QStringLiteral("cell"), QStringLiteral("fax"),  QStringLiteral("pager"),
                                     QStringLiteral("main"), QStringLiteral("voice"), QStringLiteral("homepage")};
    if (!builtIn.contains(label))
        return label;
    return plugInText(label.left(1).toUpper() + label.mid(1));
}

QString AddressBookSupport::oneLineAddress(const ABRecord::PostalAddress& address)
{
    if (address.street.isEmpty() || address.city.isEmpty())
        return QString();
    return address.zip.isEmpty() ? QStringLiteral("%1, %2").arg(address.street, address.city)
                                 : QStringLiteral("%1, %2, %3").arg(address.street, address.zip, address.city);
}

QString AddressBookSupport::addressLabel(const ABRecordRef& record, const ABRecord::PostalAddress& address)
{
    const QString name = nameForRecord(record);
    return address.zip.isEmpty() ? QStringLiteral("%1\n%2\n%3\n").arg(name, address.street, address.city)
                                 : QStringLiteral("%1\n%2\n%3 %4\n").arg(name, address.street, address.zip, address.city);
}

std::shared_ptr<platform::Menu> AddressBookSupport::menuForRecordID(const QString& recordId)
{
    const ABRecordRef record = searchWithString(recordId);
    if (!record)
        return nullptr;
    auto menu = std::make_shared<Menu>(platform::StringsTable::localizedString(QStringLiteral("Address Book")));
    const QVariant represented = platform::toVariant(record);
    addItem(*menu, plugInText(QStringLiteral("Open In Address Book")), QStringLiteral("abOpenInAddressBook:"), represented);
    addItem(*menu, plugInText(QStringLiteral("Delete Attendee")), QStringLiteral("abDeleteAttendee:"), represented);
    addItem(*menu, plugInText(QStringLiteral("Send Email To Attendee")), QStringLiteral("sendEmailToAttendee:"), represented);
    if (record->isGroup())
        return menu;

    bool added = addLabeledSection(*menu, QStringLiteral("Email Addresses"), record->emails(), QStringLiteral("abEmailSelected:"));
    added |= addLabeledSection(*menu, QStringLiteral("Phone Numbers"), record->phones(), QStringLiteral("abPhoneSelected:"));
    added |= addLabeledSection(*menu, QStringLiteral("Go to Web Site"), record->urls(), QStringLiteral("abURLSelected:"),
                               [](const ABRecord::LabeledValue& entry) {
                                   const QUrl url = webURL(entry.value);
                                   return url.isValid() ? QVariant(url) : QVariant();
                               });

    const QList<ABRecord::PostalAddress>& addresses = record->addresses();
    if (!addresses.isEmpty()) {
        menu->addItem(MenuItem::separatorItem());
        const bool several = addresses.size() > 1;
        const int indentation = several ? 1 : 0;
        // One item per usable address; with several, under a header.
        auto addSection = [&](const QString& header, const QString& action,
                              const std::function<QString(const ABRecord::PostalAddress&, const QString&)>& title,
                              const std::function<QString(const ABRecord::PostalAddress&, const QString&)>& represented) {
            if (several)
                addHeader(*menu, plugInText(header));
            for (const ABRecord::PostalAddress& address : addresses)
                if (const QString line = oneLineAddress(address); !line.isNull()) {
                    addItem(*menu, title(address, line), action, represented(address, line), indentation);
                    added = true;
                }
        };
        addSection(QStringLiteral("Google Map"), QStringLiteral("abLocationSelected:"),
                   [&](const ABRecord::PostalAddress& address, const QString& line) {
                       return several ? QStringLiteral("%1: %2").arg(localizedLabel(address.label), line)
                                      : QStringLiteral("%1 %2").arg(plugInText(QStringLiteral("Google Map for")), nameForRecord(record));
                   },
                   [](const ABRecord::PostalAddress&, const QString& line) { return line; });
        addSection(QStringLiteral("Copy Address Label"), QStringLiteral("abCopyAddressLabel:"),
                   [&](const ABRecord::PostalAddress& address, const QString& line) {
                       return QStringLiteral("%1: %2").arg(
                           several ? localizedLabel(address.label) : plugInText(QStringLiteral("Copy Address Label")), line);
                   },
                   [&](const ABRecord::PostalAddress& address, const QString&) { return addressLabel(record, address); });
    }
    return added ? menu : nullptr;
}

std::shared_ptr<platform::Menu> AddressBookSupport::menuForAttendee(const std::shared_ptr<Attendee>& attendee)
{
    if (!attendee)
        return nullptr;
    auto menu = std::make_shared<Menu>(platform::StringsTable::localizedString(QStringLiteral("Address Book")));
    addItem(*menu, plugInText(QStringLiteral("Send Email To Attendee")), QStringLiteral("sendEmailToAttendee:"),
            platform::toVariant(attendee->href()));
    addItem(*menu, plugInText(QStringLiteral("Add To Address Book")), QStringLiteral("abAddToAddressBook:"),
            platform::toVariant(attendee));
    return menu;
}

std::shared_ptr<platform::Menu> AddressBookSupport::emailMenuForRecord(const ABRecordRef& record, const QString& action)
{
    if (!record)
        return nullptr;
    auto menu = std::make_shared<Menu>(plugInText(QStringLiteral("Email Addresses")));
    for (const ABRecord::LabeledValue& entry : record->emails()) {
        const QString label = localizedLabel(entry.label);
        addItem(*menu, label.isEmpty() ? entry.value : QStringLiteral("%1 (%2)").arg(entry.value, label), action, entry.value);
    }
    if (record->emails().isEmpty() && record->isGroup())
        addItem(*menu, record->groupName(), action, record->groupName());
    return menu;
}

bool AddressBookSupport::handleAddress(const QString& address, const QString& action)
{
    if (action != QLatin1String("open"))
        return false;
    const ABRecordRef record = searchWithString(address);
    return record && openRecordLink(uriForRecord(record));
}

} // namespace AddressBookPlugIn
