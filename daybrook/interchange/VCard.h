#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

class VContentScanner;

// One card of vCard text (2.1, 3.0 or 4.0, whoever wrote it) as read: its
// lines in order, and what attendees and address-book records are made of.
//
// Values are read the ways the writers write them: quoted-printable in the
// line's CHARSET (2.1), backslash escapes (3.0, 4.0), TYPE lists, repeated
// TYPE parameters and bare type words (2.1 "WORK;PREF"), grouped names
// ("item1.EMAIL" is an EMAIL line of the group "item1").
class VCard {
public:
    // Rank of a line that no writer marked as preferred.
    static constexpr int kNotPreferred = 1000;

    struct Property {
        // "item1" of "item1.EMAIL"; empty for a line without a group.
        QString group;
        // The name without its group, in lower case.
        QString name;
        // Named parameters under lower-cased names, in order; a repeated
        // name keeps each value.
        QList<QPair<QString, QString>> parameters;
        // Parameters without a name (2.1 type words), in lower case.
        QStringList words;
        // The value as written; null when empty.
        QString content;

        // The first value of a named parameter; null when absent.
        QString parameter(QStringView lowerName) const;
        // Every type: each TYPE parameter's comma list and the bare words,
        // in lower case.
        QStringList types() const;
        // How much the writer prefers this line: PREF=n gives n, "pref" among
        // the types (any case) 1, else kNotPreferred. Lower is preferred.
        int preference() const;
        // The value as text: quoted-printable decoded in the line's charset,
        // escapes resolved, without characters a calendar document cannot
        // hold, blanks around it removed.
        QString text() const;
        // A structured value (N, ADR, ORG) split at every ";" that is not
        // escaped, empty parts kept, each part as text.
        QStringList components() const;
        // Data held in the line itself (ENCODING=b or BASE64, or a "data:"
        // URI); null for anything else, a remote address included.
        QByteArray inlineData() const;
    };

    // Reads a card whose BEGIN:VCARD line was just read, up to its
    // END:VCARD (any case) or the end of the text. Components nested in it
    // (a 2.1 AGENT card) are passed over whole.
    static VCard read(VContentScanner& scanner);

    // The identifier of the card's source, given by whoever hands the text in.
    QString source;
    std::vector<Property> properties;

    // A card without N, FN and EMAIL lines: nothing to make a person of.
    bool isEmpty() const;
    // The last line of that name (lower case); nullptr when there is none.
    const Property* property(QStringView name) const;
    // Every line of that name, in order.
    std::vector<const Property*> propertiesNamed(QStringView name) const;
    // The EMAIL lines in order.
    std::vector<const Property*> emails() const { return propertiesNamed(u"email"); }

    // The display name: given and family name of N, given name first (either
    // alone when the other is empty); the FN value when N gives no name;
    // null when neither does.
    QString fullName() const;
    // The address the writer prefers: of the EMAIL lines with a value, the
    // one of lowest preference(), the first of equals; null without one.
    QString preferredEmail() const;
    // A card that stands for a group of people (KIND:group, or the kind
    // extension some address servers write into 3.0 cards).
    bool isGroup() const;
    // The members a group card lists (MEMBER lines, or that extension's), as
    // written: usually "mailto:" addresses or "urn:uuid:" keys of other
    // cards.
    QStringList members() const;
    // The UID as a member reference names it: without "urn:uuid:", in lower
    // case; null without a UID.
    QString memberKey() const;
    // The same form of a MEMBER value.
    static QString memberKey(const QString& reference);
};
