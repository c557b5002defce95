/*
 * Reads the content lines of one card into properties and answers questions about them. read()
 * takes lines from the scanner one at a time, propertyOfLine sorts each into group, name,
 * parameters and bare words, and the value is stored as written. Decoding happens at each query:
 * text() and components() undo quoted-printable first and resolve escapes afterwards, while
 * inlineData() works on the stored value. The card-level answers are built on these, so they
 * follow any change made to properties.
 */
#include <daybrook/interchange/VCard.h>

#include <daybrook/interchange/ScannerCalendarExtensions.h>
#include <daybrook/interchange/StringVContentParsingExtension.h>
#include <daybrook/interchange/StringVStringExtensions.h>
#include <daybrook/interchange/VContentScanner.h>

#include <algorithm>

namespace {

using namespace StringVStringExtensions;

bool isOneOf(const QString& text, std::initializer_list<QLatin1String> words)
{
    return std::any_of(words.begin(), words.end(), [&](QLatin1String word) { return text.compare(word, Qt::CaseInsensitive) == 0; });
}

// The encoding of a line: its ENCODING parameter, or a 2.1 encoding word.
QString encodingOf(const VCard::Property& property)
{
    const QString named = property.parameter(u"encoding");
    if (!named.isNull())
        return named.toLower();
    // A present ENCODING parameter is taken before any bare word. The word is returned as stored:
    // propertyOfLine lower-cased it, so callers can compare it exactly with lower-case names.
    for (const QString& word : property.words)
        if (isOneOf(word, {QLatin1String("quoted-printable"), QLatin1String("base64")}))
            return word;
    return QString();
}

// The value with its quoted-printable encoding undone (in the charset the
// line names); escapes are still in it.
QString transferDecoded(const VCard::Property& property)
{
    if (encodingOf(property) == QLatin1String("quoted-printable"))
        return decodeQuotedPrintable(property.content, property.parameter(u"charset"));
    return property.content;
}

// The escapes go first, so that characters they produce are filtered too; trimming comes last to
// catch blanks that only then stand at the ends.
QString cleanText(const QString& escaped) { return withoutForbiddenCharacters(replaceControlChars(escaped)).trimmed(); }

QByteArray base64Data(QStringView text)
{
    const QByteArray data = QByteArray::fromBase64(text.toLatin1());
    // Data that decodes to nothing is answered as null, the same as a line without inline data, so
    // callers have one case to test.
    return data.isEmpty() ? QByteArray() : data;
}

// A line of the card from the name part and the value of a content line;
// a line without a name gives a property without one.
VCard::Property propertyOfLine(const QString& namePart, const QString& value)
{
    VCard::Property property;
    // The line's own name arrives as the pair named "property", and a parameter without a name as
    // a pair whose two halves are equal.
    for (const auto& [name, parameterValue] : StringVContentParsingExtension::vAttributes(namePart)) {
        if (name == QLatin1String("property")) {
            // The last dot parts group from name: "item1.EMAIL" gives "item1" and "email",
            // "a.b.TEL" gives "a.b" and "tel". Without a dot the index is -1, so mid(0) takes the
            // whole text.
            const qsizetype dot = parameterValue.lastIndexOf(u'.');
            property.group = dot < 0 ? QString() : parameterValue.left(dot);
            property.name = parameterValue.mid(dot + 1).trimmed().toLower();
        } else if (name == parameterValue) {
            property.words.append(parameterValue.trimmed().toLower());
        } else {
            property.parameters.append({name.toLower(), parameterValue});
        }
    }
    // An empty value leaves content null, which is what text(), components() and inlineData() test
    // for.
    if (!value.isEmpty())
        property.content = value;
    return property;
}

} // namespace

QString VCard::Property::parameter(QStringView lowerName) const
{
    for (const auto& [key, value] : parameters)
        if (key == lowerName)
            return value;
    return QString();
}

QStringList VCard::Property::types() const
{
    QStringList all = words;
    for (const auto& [key, value] : parameters)
        if (key == QLatin1String("type"))
            for (const QString& type : value.split(u','))
                if (const QString word = type.trimmed().toLower(); !word.isEmpty())
                    all.append(word);
    return all;
}

int VCard::Property::preference() const
{
    // The lowest of all marks counts: "pref" among the types together with PREF=3 gives 1, PREF=3
    // alone gives 3. A value that is no number, or is below 1, is passed over, and one above
    // kNotPreferred cannot raise the rank.
    int rank = types().contains(QLatin1String("pref")) ? 1 : kNotPreferred;
    for (const auto& [key, value] : parameters) {
        if (key != QLatin1String("pref"))
            continue;
        bool isNumber = false;
        const int n = value.toInt(&isNumber);
        if (isNumber && n > 0)
            rank = std::min(rank, n);
    }
    return rank;
}

QString VCard::Property::text() const
{
    if (content.isNull())
        return QString();
    return cleanText(transferDecoded(*this));
}

QStringList VCard::Property::components() const
{
    QStringList parts;
    if (content.isNull())
        return parts;
    // The split works on text that is decoded but still escaped; cleaning first would turn an
    // escaped semicolon into a separator. "A\;B;C" gives "A;B" and "C".
    for (const QString& item : StringVContentParsingExtension::vLists(transferDecoded(*this)))
        parts.append(cleanText(item));
    return parts;
}

QByteArray VCard::Property::inlineData() const
{
    if (content.isNull())
        return QByteArray();
    // A named base64 encoding decides before the value is looked at, so such a value is never
    // taken for a URI.
    const QString encoding = encodingOf(*this);
    if (encoding == QLatin1String("b") || encoding == QLatin1String("base64"))
        return base64Data(content);
    if (!content.startsWith(QLatin1String("data:"), Qt::CaseInsensitive))
        return QByteArray();
    // The comma ends the header of a data URI; without one there is no data to read.
    const qsizetype comma = content.indexOf(u',');
    if (comma < 0)
        return QByteArray();
    const QStringView data = QStringView(content).mid(comma + 1);
    // "data:image/png;base64,QUJD" has ";base64" right before the comma and gives the bytes "ABC";
    // "data:text/plain,a%20b" has not, and is percent-decoded to "a b".
    if (QStringView(content).left(comma).endsWith(QLatin1String(";base64"), Qt::CaseInsensitive))
        return base64Data(data);
    const QByteArray bytes = QByteArray::fromPercentEncoding(data.toUtf8());
    return bytes.isEmpty() ? QByteArray() : bytes;
}

VCard VCard::read(VContentScanner& scanner)
{
    VCard card;
    while (!scanner.isAtEnd()) {
        const QString line = ScannerCalendarExtensions::propertyString(scanner);
        if (line.isNull())
            break;
        QString namePart;
        QString value;
        // A line that does not split at a colon, or has nothing before it, is dropped and reading
        // goes on with the next.
        if (!devideByString(line, u':', &namePart, &value) || namePart.isEmpty())
            continue;
        Property property = propertyOfLine(namePart, value);
        if (property.name.isEmpty())
            continue;
        // Only END:VCARD closes the card; the END of anything else is passed over without being
        // stored.
        if (property.name == QLatin1String("end")) {
            if (property.content.compare(QLatin1String("vcard"), Qt::CaseInsensitive) == 0)
                break;
            continue;
        }
        // A nested component is skipped here, before the loop can see its lines: otherwise its
        // properties would mix with this card's and its END:VCARD would end the card too early.
        if (property.name == QLatin1String("begin")) {
            ScannerCalendarExtensions::skipComponent(scanner, property.content, {QStringLiteral("vcard")});
            continue;
        }
        card.properties.push_back(std::move(property));
    }
    return card;
}

// Counts lines, not values: a card whose only line is an FN without a value is not empty.
bool VCard::isEmpty() const { return !property(u"n") && !property(u"fn") && !property(u"email"); }

const VCard::Property* VCard::property(QStringView name) const
{
    // Searched from the back so that the last of repeated lines wins. The pointer goes into
    // properties and holds only until that vector changes; the same goes for propertiesNamed().
    for (auto it = properties.rbegin(); it != properties.rend(); ++it)
        if (it->name == name)
            return &*it;
    return nullptr;
}

std::vector<const VCard::Property*> VCard::propertiesNamed(QStringView name) const
{
    std::vector<const Property*> found;
    for (const Property& property : properties)
        if (property.name == name)
            found.push_back(&property);
    return found;
}

QString VCard::fullName() const
{
    // "N:Family;Given" gives "Given Family". value() answers an empty string for a part that is
    // not there, so a short N needs no check of its length.
    if (const Property* n = property(u"n")) {
        const QStringList parts = n->components();
        const QString family = parts.value(0);
        const QString given = parts.value(1);
        if (!family.isEmpty() || !given.isEmpty())
            return given.isEmpty() ? family : family.isEmpty() ? given : given + u' ' + family;
    }
    if (const Property* fn = property(u"fn"))
        if (const QString name = fn->text(); !name.isEmpty())
            return name;
    return QString();
}

QString VCard::preferredEmail() const
{
    // A null best means that no address was chosen yet, so bestRank is not compared before it is
    // set. The strict comparison keeps the first of equals: ranks 1000, 2, 2 choose the second
    // line.
    QString best;
    int bestRank = 0;
    for (const Property* email : emails()) {
        const QString address = email->text();
        if (address.isEmpty())
            continue;
        const int rank = email->preference();
        if (best.isNull() || rank < bestRank) {
            best = address;
            bestRank = rank;
        }
    }
    return best;
}

bool VCard::isGroup() const
{
    // The extension is asked only when there is no KIND line at all; a KIND with another value
    // settles that the card is no group.
    const Property* kind = property(u"kind");
    if (!kind)
        kind = property(u"x-addressbookserver-kind");
    return kind && kind->text().compare(QLatin1String("group"), Qt::CaseInsensitive) == 0;
}

QStringList VCard::members() const
{
    // Both names are collected in one pass, which keeps the card's order. The values are not yet
    // in the form of memberKey(); matching them with cards needs memberKey(reference).
    QStringList found;
    for (const Property& line : properties)
        if (line.name == QLatin1String("member") || line.name == QLatin1String("x-addressbookserver-member"))
            if (const QString member = line.text(); !member.isEmpty())
                found.append(member);
    return found;
}

QString VCard::memberKey() const
{
    const Property* uid = property(u"uid");
    return uid ? memberKey(uid->text()) : QString();
}

QString VCard::memberKey(const QString& reference)
{
    const QStringView text = QStringView(reference).trimmed();
    // The 9 is the length of "urn:uuid:". "urn:uuid:AB-1" and "ab-1" both give "ab-1"; other
    // references, such as "mailto:" addresses, are only trimmed and lower-cased.
    const QStringView bare = text.startsWith(QLatin1String("urn:uuid:"), Qt::CaseInsensitive) ? text.mid(9) : text;
    return bare.isEmpty() ? QString() : bare.toString().toLower();
}
