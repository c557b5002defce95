/*
 * Turns a parsed vCard into an address book record. recordWithCard works in a fixed order: the
 * names decide whether the record is a group, and that decides the suffix of its id; the labelled
 * values and the picture follow. UIDs of cards and of group members go through the same keyForUID,
 * so a member key can be compared with another record's key().
 */
#include <daybrook/interchange/ABRecord.h>

#include <daybrook/interchange/VCard.h>

#include <QUuid>

#include <algorithm>

namespace {

// The namespace of the name-based keys of cards whose UID is no UUID.
const QUuid kNameNamespace(QStringLiteral("{6f0d7c2e-54a3-4b8e-9a51-3c1f2b9e8d47}"));

// Both start with ":AB" directly after the 36-character key, which is what isRecordID and key()
// rely on.
const QString kPersonKind = QStringLiteral(":ABPerson");
const QString kGroupKind = QStringLiteral(":ABGroup");

// The label of a line: the X-ABLabel of its group ("_$!<Work>!$_" stands
// for the built-in "work"), else its first type that says where the value
// belongs, else "other".
QString labelOf(const VCard& card, const VCard::Property& line)
{
    if (!line.group.isEmpty())
        for (const VCard::Property& other : card.properties)
            if (other.name == QLatin1String("x-ablabel") && other.group.compare(line.group, Qt::CaseInsensitive) == 0) {
                QString label = other.text();
                // Four characters go from each end: "_$!<Work>!$_" has 12, which leaves "Work" and
                // then "work". A label the user wrote keeps its case.
                if (label.startsWith(QLatin1String("_$!<")) && label.endsWith(QLatin1String(">!$_")))
                    label = label.mid(4, label.size() - 8).toLower();
                if (!label.isEmpty())
                    return label;
            }
    // These three types say nothing about the place, so "internet", "pref", "home" gives "home".
    for (const QString& type : line.types())
        if (type != QLatin1String("pref") && type != QLatin1String("internet") && type != QLatin1String("x400"))
            return type;
    return ABRecord::kABOtherLabel;
}

} // namespace

QString ABRecord::keyForUID(const QString& uid)
{
    const QString text = uid.trimmed();
    const QString bare = text.startsWith(QLatin1String("urn:uuid:"), Qt::CaseInsensitive) ? text.mid(9) : text;
    const QUuid uuid = QUuid::fromString(bare);
    // Text that is no UUID is hashed within a fixed namespace, so the same UID gives the same key
    // at each reading; another namespace would change all those keys. Upper case makes UUIDs that
    // differ only in case equal.
    return (uuid.isNull() ? QUuid::createUuidV5(kNameNamespace, text) : uuid).toString(QUuid::WithoutBraces).toUpper();
}

bool ABRecord::isRecordID(const QString& text) { return text.size() > 39 && QStringView(text).mid(36, 3) == u":AB"; }

std::shared_ptr<ABRecord> ABRecord::newPerson()
{
    auto person = std::make_shared<ABRecord>();
    person->m_uniqueId = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + kPersonKind;
    return person;
}

std::shared_ptr<ABRecord> ABRecord::recordWithCard(const VCard& card, const QString& cardName)
{
    auto record = std::make_shared<ABRecord>();
    const QStringList name = card.property(u"n") ? card.property(u"n")->components() : QStringList();
    if (const VCard::Property* fn = card.property(u"fn"))
        record->m_formattedName = fn->text();
    if (const VCard::Property* org = card.property(u"org"))
        record->m_organization = org->components().value(0);
    if (card.isGroup()) {
        record->m_groupName = record->m_formattedName;
        // Without a formatted name, the non-empty parts of N are joined: "Club", "", "Chess"
        // becomes "Club Chess".
        if (record->m_groupName.isEmpty()) {
            QStringList parts = name;
            parts.removeAll(QString());
            record->m_groupName = parts.join(u' ');
        }
        for (const QString& member : card.members())
            record->m_memberKeys.append(keyForUID(member));
    }
    // Asks the record, not the card: a group card with no name at all has an empty group name, so
    // it becomes a person and loses its members.
    if (!record->isGroup()) {
        record->m_memberKeys.clear();
        record->m_lastName = name.value(0);
        record->m_firstName = name.value(1);
    }
    const VCard::Property* uid = card.property(u"uid");
    const QString uidText = uid ? uid->text() : QString();
    // Must come after the group name is settled, since isGroup() picks the suffix.
    record->m_uniqueId = keyForUID(uidText.isEmpty() ? cardName : uidText) + (record->isGroup() ? kGroupKind : kPersonKind);

    std::vector<const VCard::Property*> emails;
    for (const VCard::Property* email : card.emails())
        if (!email->text().isEmpty())
            emails.push_back(email);
    // Lower preference values come first and the stable sort keeps the card's order among equals:
    // values 100, 1, 100 give second, first, third.
    std::stable_sort(emails.begin(), emails.end(),
                     [](const VCard::Property* a, const VCard::Property* b) { return a->preference() < b->preference(); });
    for (const VCard::Property* email : emails)
        record->addEmail(email->text(), labelOf(card, *email));

    for (const VCard::Property* phone : card.propertiesNamed(u"tel"))
        if (const QString number = phone->text(); !number.isEmpty())
            record->m_phones.append({labelOf(card, *phone), number});
    for (const VCard::Property* url : card.propertiesNamed(u"url"))
        if (const QString address = url->text(); !address.isEmpty())
            record->m_urls.append({labelOf(card, *url), address});
    // ADR: post office box; extended address; street; city; region; postal code; country.
    for (const VCard::Property* address : card.propertiesNamed(u"adr")) {
        // value() returns an empty string past the end, so a short ADR is no error. Index 4, the
        // region, is not kept.
        const QStringList parts = address->components();
        record->m_addresses.append({labelOf(card, *address), parts.value(2), parts.value(3), parts.value(5)});
    }

    // The first photo with inline data wins; one without is passed over.
    for (const VCard::Property* photo : card.propertiesNamed(u"photo"))
        if (const QByteArray data = photo->inlineData(); !data.isNull()) {
            record->m_imageData = data;
            break;
        }
    return record;
}

QString ABRecord::className() const { return isGroup() ? QStringLiteral("ABGroup") : QStringLiteral("ABPerson"); }
