#pragma once

#include <platform/core/Object.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class VCard;

// A record of the user's address book, a folder of vCard files: a person or
// a group, made from one card, or a new person that is in no file.
//
// Its unique id is 36 characters, ":AB" and the kind ("…:ABPerson",
// "…:ABGroup"): the card's UID when that is a UUID ("urn:uuid:" or braces
// around it allowed), else a name-based UUID of the UID, or of the name the
// reader gives a card without one. So a card keeps its id across readings.
// A record is a group exactly when it has a group name.
class ABRecord : public platform::Object {
public:
    // One value of a property with several (the e-mail addresses), with its
    // label ("work", "home", "other" or a label the writer named).
    struct LabeledValue {
        QString label;
        QString value;
        bool operator==(const LabeledValue&) const = default;
    };
    using MultiValue = QList<LabeledValue>;
    // One postal address (ADR) with its label; parts the card leaves out are empty.
    struct PostalAddress {
        QString label;
        QString street;
        QString city;
        QString zip;
        bool operator==(const PostalAddress&) const = default;
    };

    static inline const QString kABEmailWorkLabel = QStringLiteral("work");
    static inline const QString kABHomeLabel = QStringLiteral("home");
    static inline const QString kABOtherLabel = QStringLiteral("other");

    // The record of a card; cardName names a card without a UID (the file
    // name, and the card's place when the file holds several).
    static std::shared_ptr<ABRecord> recordWithCard(const VCard& card, const QString& cardName);
    // A new person with a new unique id, in no file.
    static std::shared_ptr<ABRecord> newPerson();
    // The 36-character key of a UID (the part of the unique id before ":AB").
    static QString keyForUID(const QString& uid);
    // Whether the text has the form of a record id: longer than 39 characters
    // with ":AB" at positions 36 to 38.
    static bool isRecordID(const QString& text);

    QString className() const override;

    QString uniqueId() const { return m_uniqueId; }
    // The part of the unique id before ":AB".
    QString key() const { return m_uniqueId.left(36); }
    bool isGroup() const { return !m_groupName.isEmpty(); }

    QString firstName() const { return m_firstName; }
    void setFirstName(const QString& name) { m_firstName = name; }
    QString lastName() const { return m_lastName; }
    void setLastName(const QString& name) { m_lastName = name; }
    QString organization() const { return m_organization; }
    // The card's formatted name (FN).
    QString formattedName() const { return m_formattedName; }
    QString groupName() const { return m_groupName; }

    // The e-mail addresses, the one the card prefers first, the others in
    // the card's order.
    const MultiValue& emails() const { return m_emails; }
    void addEmail(const QString& address, const QString& label) { m_emails.append({label, address}); }

    // The phone numbers (TEL), web addresses (URL) and postal addresses
    // (ADR) in the card's order.
    const MultiValue& phones() const { return m_phones; }
    const MultiValue& urls() const { return m_urls; }
    const QList<PostalAddress>& addresses() const { return m_addresses; }

    // The picture held in the card itself; null without one (a picture named
    // by a remote address is never fetched).
    QByteArray imageData() const { return m_imageData; }
    // A group's members, as the keys of their UIDs.
    const QStringList& memberKeys() const { return m_memberKeys; }

private:
    QString m_uniqueId;
    QString m_firstName;
    QString m_lastName;
    QString m_organization;
    QString m_formattedName;
    QString m_groupName;
    MultiValue m_emails;
    MultiValue m_phones;
    MultiValue m_urls;
    QList<PostalAddress> m_addresses;
    QByteArray m_imageData;
    QStringList m_memberKeys;
};

using ABRecordRef = std::shared_ptr<ABRecord>;
