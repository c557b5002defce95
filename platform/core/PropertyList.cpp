/*
 * Checks, writes and reads property lists, held in memory as QVariant trees and on disk as XML. On
 * the way out a tree is first normalised to a small set of types and then streamed as elements; on
 * the way in a pull parser feeds a recursive descent that builds the tree. Both directions stop at
 * the first problem and give back an invalid QVariant or null bytes, with a reason. The file
 * functions wrap these two paths, and a separate conversion turns numbers, dates and data into
 * text without involving XML.
 */
#include "platform/core/PropertyList.h"

#include "platform/core/AtomicFile.h"

#include <QDateTime>
#include <QFile>
#include <QStringList>
#include <QVariantHash>
#include <QVariantList>
#include <QVariantMap>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

namespace platform::PropertyList {

namespace {

// Deeper nesting than any of daybrook's own lists; it stops a hostile peer
// from exhausting the stack.
constexpr int kMaxDepth = 256;

// The first character XML 1.0 cannot carry (as text or as a reference).
std::optional<char32_t> firstUnwritableCharacter(const QString& text)
{
    // A surrogate pair is one character in two units, hence the extra step. Returned are a lone
    // half, U+FFFE, U+FFFF and the control characters below U+0020 other than tab, line feed and
    // carriage return.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c < 0xD800) || (c >= 0xE000 && c <= 0xFFFD))
            continue;
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            ++i;
            continue;
        }
        return c;
    }
    return std::nullopt;
}

// Rebuilds a value from the few types Writer knows. An invalid QVariant is the failure signal at
// each level, so it runs up through the recursion and no partial tree gets out. The caller's value
// is not changed.
class Normalizer {
public:
    // Nothing clears this, so each tree needs a Normalizer of its own.
    QString error;

    // where is the path to the value, used in the error text and empty at the root: the title in
    // the third entry of "events" is "/events[2]/title".
    QVariant normalize(const QVariant& value, const QString& where)
    {
        switch (value.metaType().id()) {
        case QMetaType::Bool:
            return value;
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
            return QVariant(value.toLongLong());
        case QMetaType::ULong:
        case QMetaType::ULongLong: {
            const qulonglong n = value.toULongLong();
            // Signed is the preferred form, so equal numbers get one type whatever integer type
            // they came in. 9223372036854775807 still fits; 9223372036854775808 stays unsigned.
            if (n > qulonglong(std::numeric_limits<qlonglong>::max()))
                return QVariant(n);
            return QVariant(qlonglong(n));
        }
        case QMetaType::Float:
        case QMetaType::Double:
            return QVariant(value.toDouble());
        case QMetaType::QString:
            // An empty string is still a valid QVariant, so it is not mistaken for a failure.
            return checkedText(value.toString(), where) ? value : QVariant();
        case QMetaType::QByteArray:
            return value;
        case QMetaType::QDateTime: {
            QDateTime date = value.toDateTime();
            if (!date.isValid())
                return fail(where, QStringLiteral("the date is not valid"));
            date = date.toUTC();
            // Milliseconds are dropped because the written form ends at whole seconds; a
            // normalised date thus equals the one read back from the XML.
            date.setTime(QTime(date.time().hour(), date.time().minute(), date.time().second()));
            return date;
        }
        case QMetaType::QStringList:
        case QMetaType::QVariantList: {
            const QVariantList list = value.toList();
            QVariantList result;
            result.reserve(list.size());
            for (qsizetype i = 0; i < list.size(); ++i) {
                const QVariant item = normalize(list.at(i), where + QStringLiteral("[%1]").arg(i));
                // One bad element fails the whole list; leaving it out would shift the places of
                // those after it.
                if (!item.isValid())
                    return QVariant();
                result.append(item);
            }
            return result;
        }
        case QMetaType::QVariantMap:
            return normalizeDictionary(value.toMap(), where);
        // The detour through a QVariantMap sorts the keys, so the output does not depend on the
        // order of the hash.
        case QMetaType::QVariantHash: {
            const QVariantHash hash = value.toHash();
            QVariantMap map;
            for (auto it = hash.begin(); it != hash.end(); ++it)
                map.insert(it.key(), it.value());
            return normalizeDictionary(map, where);
        }
        default:
            return fail(where, value.isValid() ? QStringLiteral("a value of type %1 is not a property-list type")
                                                      .arg(QString::fromLatin1(value.typeName()))
                                                : QStringLiteral("there is no value"));
        }
    }

private:
    QVariant normalizeDictionary(const QVariantMap& map, const QString& where)
    {
        QVariantMap result;
        for (auto it = map.begin(); it != map.end(); ++it) {
            const QString inner = where + QLatin1Char('/') + it.key();
            // Keys are written as text too, so they obey the same character rule as strings.
            if (!checkedText(it.key(), inner))
                return QVariant();
            const QVariant item = normalize(it.value(), inner);
            if (!item.isValid())
                return QVariant();
            result.insert(it.key(), item);
        }
        return result;
    }

    bool checkedText(const QString& text, const QString& where)
    {
        const std::optional<char32_t> c = firstUnwritableCharacter(text);
        if (!c)
            return true;
        fail(where, QStringLiteral("the text holds the character U+%1, which XML cannot carry").arg(uint(*c), 4, 16, QLatin1Char('0')));
        return false;
    }

    // Returns an invalid QVariant, so a caller can record the reason and leave in one statement.
    QVariant fail(const QString& where, const QString& reason)
    {
        // The two-argument arg() fills both places in one pass, so a "%2" inside a key is not
        // taken for a place marker.
        error = where.isEmpty() ? reason : QStringLiteral("%1: %2").arg(where, reason);
        return QVariant();
    }
};

// Streams a normalised tree into the byte array given to the constructor, which must outlive the
// writer. It reports no errors: what XML cannot carry has to be refused by Normalizer beforehand.
class Writer {
public:
    explicit Writer(QByteArray* out) : m_xml(out)
    {
        m_xml.setAutoFormatting(true);
        // A negative indent makes Qt use tabs, here one per level.
        m_xml.setAutoFormattingIndent(-1);
    }

    void writeDocument(const QVariant& value)
    {
        // No document type declaration: nothing outside the file describes it.
        m_xml.writeStartDocument();
        m_xml.writeStartElement(QStringLiteral("plist"));
        m_xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
        writeValue(value);
        m_xml.writeEndElement();
        m_xml.writeEndDocument();
    }

private:
    // Takes normalized values only.
    void writeValue(const QVariant& value)
    {
        // The cases must match the types Normalizer produces. A plain int, for instance, has none
        // and would reach Q_UNREACHABLE, which is undefined behaviour, so a type added there needs
        // a case here too.
        switch (value.metaType().id()) {
        case QMetaType::Bool:
            m_xml.writeEmptyElement(value.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
            break;
        case QMetaType::LongLong:
            m_xml.writeTextElement(QStringLiteral("integer"), QString::number(value.toLongLong()));
            break;
        case QMetaType::ULongLong:
            // Written like a signed number; parseInteger sees from the size that it needs the
            // unsigned type again.
            m_xml.writeTextElement(QStringLiteral("integer"), QString::number(value.toULongLong()));
            break;
        case QMetaType::Double:
            m_xml.writeTextElement(QStringLiteral("real"), realText(value.toDouble()));
            break;
        case QMetaType::QString:
            writeText(QStringLiteral("string"), value.toString());
            break;
        case QMetaType::QByteArray:
            m_xml.writeTextElement(QStringLiteral("data"), QString::fromLatin1(value.toByteArray().toBase64()));
            break;
        case QMetaType::QDateTime:
            m_xml.writeTextElement(QStringLiteral("date"),
                                   value.toDateTime().toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'")));
            break;
        case QMetaType::QVariantList:
            m_xml.writeStartElement(QStringLiteral("array"));
            for (const QVariant& item : value.toList())
                writeValue(item);
            m_xml.writeEndElement();
            break;
        case QMetaType::QVariantMap: {
            m_xml.writeStartElement(QStringLiteral("dict"));
            const QVariantMap map = value.toMap();
            for (auto it = map.begin(); it != map.end(); ++it) {
                // Key and value are siblings in the XML, and readDictionary relies on this order
                // to pair them again.
                writeText(QStringLiteral("key"), it.key());
                writeValue(it.value());
            }
            m_xml.writeEndElement();
            break;
        }
        default:
            Q_UNREACHABLE();
        }
    }

    // A carriage return would come back as a line feed (XML normalises line
    // ends), so it is written as a character reference.
    void writeText(const QString& element, const QString& text)
    {
        m_xml.writeStartElement(element);
        qsizetype start = 0;
        // In "a\rb" the return is at 1: "a" is written, then the reference to character 13, and
        // start moves to 2, which leaves "b" for the call after the loop. Text without a return
        // goes out whole in that last call.
        for (qsizetype cr; (cr = text.indexOf(QLatin1Char('\r'), start)) >= 0; start = cr + 1) {
            m_xml.writeCharacters(text.mid(start, cr - start));
            m_xml.writeEntityReference(QStringLiteral("#13"));
        }
        m_xml.writeCharacters(text.mid(start));
        m_xml.writeEndElement();
    }

    // The words for non-finite numbers are among those parseReal accepts. Other numbers get the
    // shortest digits that read back as the same double, so 0.1 is written as "0.1" and loses
    // nothing.
    static QString realText(double d)
    {
        if (std::isnan(d))
            return QStringLiteral("nan");
        if (std::isinf(d))
            return d > 0 ? QStringLiteral("+infinity") : QStringLiteral("-infinity");
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }

    QXmlStreamWriter m_xml;
};

// Reads one document per object. One rule ties the methods together: readValue and its helpers
// start with the parser on an element's start tag and, on success, leave it on the matching end
// tag, so that the following nextChild() finds the sibling or the parent's end. After a false
// result m_error is set, and the value may be half filled and must not be used.
class Reader {
public:
    explicit Reader(const QByteArray& data) : m_xml(data) {}

    QVariant readDocument(QString* error)
    {
        QVariant value;
        if (!readRoot(&value)) {
            if (error)
                *error = m_error;
            return QVariant();
        }
        return value;
    }

private:
    // End and Error are kept apart so that a broken document is not taken for a list that simply
    // ends early.
    enum class Next { Element, End, Error };

    bool readRoot(QVariant* value)
    {
        // Passes over what stands before the root. The entity check has to run after each step,
        // because the parser gives out the declarations only while it stands on the document type.
        while (!m_xml.isStartElement()) {
            m_xml.readNext();
            if (m_xml.hasError())
                return fail(m_xml.errorString());
            if (m_xml.atEnd())
                return fail(QStringLiteral("the document holds no property list"));
            // References to an external entity would silently read as nothing;
            // such a document is refused (its entities are never fetched).
            for (const QXmlStreamEntityDeclaration& entity : m_xml.entityDeclarations())
                if (!entity.systemId().isEmpty() || !entity.publicId().isEmpty())
                    return fail(QStringLiteral("the document declares the external entity \"%1\"").arg(entity.name()));
        }
        // The wrapper is optional: a bare value as the root is read the same way. With it, exactly
        // one value must stand inside, so one more nextChild() has to meet the end tag.
        if (m_xml.name() == u"plist") {
            if (!expectElement(QStringLiteral("the property list is empty")) || !readValue(0, value))
                return false;
            switch (nextChild()) {
            case Next::Error:
                return false;
            case Next::Element:
                return fail(QStringLiteral("<plist> holds more than one value"));
            case Next::End:
                break;
            }
        } else if (!readValue(0, value)) {
            return false;
        }
        // Whatever follows must still be well-formed.
        while (!m_xml.atEnd())
            m_xml.readNext();
        if (m_xml.hasError())
            return fail(m_xml.errorString());
        return true;
    }

    // The next element inside the current one, or its end. Whitespace,
    // comments and processing instructions are passed over; other text is an
    // error.
    Next nextChild()
    {
        for (;;) {
            switch (m_xml.readNext()) {
            case QXmlStreamReader::StartElement:
                return Next::Element;
            case QXmlStreamReader::EndElement:
                return Next::End;
            case QXmlStreamReader::Characters:
                if (m_xml.isWhitespace())
                    continue;
                fail(QStringLiteral("unexpected text \"%1\"").arg(m_xml.text().trimmed().left(40)));
                return Next::Error;
            case QXmlStreamReader::Comment:
            case QXmlStreamReader::ProcessingInstruction:
                continue;
            default:
                fail(m_xml.hasError() ? m_xml.errorString() : QStringLiteral("unexpected end of the document"));
                return Next::Error;
            }
        }
    }

    bool readValue(int depth, QVariant* value)
    {
        // The root is at depth 0 and each list or dictionary adds 1, so a value at depth 256 is
        // still read and one at 257 is refused.
        if (depth > kMaxDepth)
            return fail(QStringLiteral("the property list is nested too deeply"));
        const QStringView name = m_xml.name();
        if (name == u"dict")
            return readDictionary(depth, value);
        if (name == u"array")
            return readArray(depth, value);
        if (name == u"key")
            return fail(QStringLiteral("<key> outside a <dict>"));
        // The copy is needed because name is a view into the parser's own text, and readText moves
        // the parser on.
        const QString elementName = name.toString();
        QString text;
        if (!readText(&text))
            return false;
        // A string keeps its text exactly, since spaces count there. Numbers, dates and booleans
        // are trimmed, so their elements may be spread over several lines.
        if (elementName == u"string") {
            *value = text;
        } else if (elementName == u"integer") {
            return parseInteger(text.trimmed(), value);
        } else if (elementName == u"real") {
            return parseReal(text.trimmed(), value);
        } else if (elementName == u"true" || elementName == u"false") {
            if (!text.trimmed().isEmpty())
                return fail(QStringLiteral("<%1> must be empty").arg(elementName));
            *value = elementName == u"true";
        } else if (elementName == u"date") {
            return parseDate(text.trimmed(), value);
        } else if (elementName == u"data") {
            return parseData(text, value);
        } else {
            return fail(QStringLiteral("unknown element <%1>").arg(elementName));
        }
        return true;
    }

    // For each key the lambda reads its text, steps to the element after it and reads that as the
    // value, one level deeper. A key followed by the end of the dictionary or by another key is an
    // error. When a key occurs twice, the later value replaces the earlier one.
    bool readDictionary(int depth, QVariant* value)
    {
        QVariantMap map;
        const bool read = forEachChild([&] {
            if (m_xml.name() != u"key")
                return fail(QStringLiteral("<%1> where a <dict> needs a <key>").arg(m_xml.name()));
            QString key;
            QVariant item;
            if (!readText(&key) || !expectElement(QStringLiteral("the key \"%1\" has no value").arg(key))
                || !readValue(depth + 1, &item))
                return false;
            map.insert(key, item);
            return true;
        });
        *value = map;
        return read;
    }

    // An empty array gives an empty list, which is a valid QVariant and so differs from a failure.
    bool readArray(int depth, QVariant* value)
    {
        QVariantList list;
        const bool read = forEachChild([&] {
            QVariant item;
            if (!readValue(depth + 1, &item))
                return false;
            list.append(item);
            return true;
        });
        *value = list;
        return read;
    }

    // Calls readChild at each element inside the current one, up to its end.
    template <class ReadChild>
    bool forEachChild(ReadChild readChild)
    {
        // readChild must consume its element up to the end tag. For a dictionary it is called at
        // the key and returns at the end of the value, so the next round meets the next key.
        for (;;) {
            switch (nextChild()) {
            case Next::Error:
                return false;
            case Next::End:
                return true;
            case Next::Element:
                if (!readChild())
                    return false;
            }
        }
    }

    // Moves to the next element inside the current one; its end is an error.
    bool expectElement(const QString& reasonAtEnd)
    {
        switch (nextChild()) {
        case Next::Error:
            return false;
        case Next::End:
            return fail(reasonAtEnd);
        case Next::Element:
            break;
        }
        return true;
    }

    // The text of a simple element. An entity the document refers to but does
    // not define (an external one) is an error, never fetched or left out.
    bool readText(QString* text)
    {
        // Kept for the error text: once the parser has met an inner element, its name is that of
        // the inner one.
        const QString element = m_xml.name().toString();
        text->clear();
        for (;;) {
            switch (m_xml.readNext()) {
            case QXmlStreamReader::Characters:
                // Text can arrive in several pieces, so it is appended: "a" and "b" with a comment
                // between them give "ab".
                text->append(m_xml.text());
                continue;
            case QXmlStreamReader::Comment:
            case QXmlStreamReader::ProcessingInstruction:
                continue;
            case QXmlStreamReader::EndElement:
                return true;
            case QXmlStreamReader::EntityReference:
                return fail(QStringLiteral("the entity &%1; is not defined in the document").arg(m_xml.name()));
            case QXmlStreamReader::StartElement:
                return fail(QStringLiteral("<%1> inside <%2>").arg(m_xml.name(), element));
            default:
                return fail(m_xml.hasError() ? m_xml.errorString() : QStringLiteral("unexpected end of the document"));
            }
        }
    }

    // Takes an optional sign and then decimal digits, or hexadecimal ones after 0x. "-0x10" loses
    // its sign and prefix, is read as 10 in base 16 and gives -16.
    bool parseInteger(const QString& text, QVariant* value)
    {
        const bool negative = text.startsWith(QLatin1Char('-'));
        QStringView digits = QStringView(text).mid(negative || text.startsWith(QLatin1Char('+')) ? 1 : 0);
        int base = 10;
        if (digits.startsWith(u"0x") || digits.startsWith(u"0X")) {
            digits = digits.mid(2);
            base = 16;
        }
        // Refuses a second sign, as in "+-5", or a space after the sign, before the conversion
        // gets to interpret it.
        bool ok = !digits.isEmpty() && digits.at(0).isLetterOrNumber();
        const qulonglong magnitude = ok ? digits.toULongLong(&ok, base) : 0;
        const qulonglong signedLimit = qulonglong(std::numeric_limits<qlonglong>::max());
        if (!ok || (negative && magnitude > signedLimit + 1))
            return fail(QStringLiteral("\"%1\" is not an integer").arg(text));
        // Negative numbers reach one further than positive ones. The magnitude 9223372036854775808
        // does not fit a qlonglong, so the minimum is set directly instead of being negated.
        // Positive numbers beyond the signed limit stay unsigned, as in Normalizer.
        if (negative)
            *value = magnitude == signedLimit + 1 ? std::numeric_limits<qlonglong>::min() : -qlonglong(magnitude);
        else if (magnitude > signedLimit)
            *value = magnitude;
        else
            *value = qlonglong(magnitude);
        return true;
    }

    bool parseReal(const QString& text, QVariant* value)
    {
        const QString lower = text.toLower();
        if (lower == u"nan") {
            *value = std::numeric_limits<double>::quiet_NaN();
            return true;
        }
        // The text is in lower case by now, so case does not matter. The first character of the
        // word decides the sign; a word without one is positive.
        for (const char* word : {"inf", "infinity", "+inf", "+infinity", "-inf", "-infinity"}) {
            if (lower == QLatin1String(word)) {
                *value = word[0] == '-' ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
                return true;
            }
        }
        bool ok = false;
        // The C locale keeps the decimal point a point whatever the user's settings are. Empty
        // text leaves ok false and is refused below.
        const double d = text.isEmpty() ? 0 : QLocale::c().toDouble(text, &ok);
        if (!ok || !std::isfinite(d))
            return fail(QStringLiteral("\"%1\" is not a real number").arg(text));
        *value = d;
        return true;
    }

    bool parseDate(const QString& text, QVariant* value)
    {
        // An offset in the text is honoured: 12:00:00+02:00 becomes 10:00:00 in UTC. Qt marks a
        // text without a zone as local time, which the test further down looks for.
        QDateTime date = QDateTime::fromString(text, Qt::ISODate);
        if (!date.isValid())
            return fail(QStringLiteral("\"%1\" is not a date").arg(text));
        // Property-list dates are in UTC; one written without a zone is read so.
        if (date.timeSpec() == Qt::LocalTime)
            date = QDateTime(date.date(), date.time(), Qt::UTC);
        *value = date.toUTC();
        return true;
    }

    bool parseData(const QString& text, QVariant* value)
    {
        QByteArray base64;
        base64.reserve(text.size());
        // Line breaks and indentation are dropped because the strict decoding would stop at them.
        // A character beyond ASCII becomes "?", which base64 does not have, so decoding fails; a
        // plain cast would turn U+0141 into a valid "A".
        for (QChar c : text)
            if (!c.isSpace())
                base64.append(char(c.unicode() < 0x80 ? c.unicode() : '?'));
        const auto decoded = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return fail(QStringLiteral("<data> is not base64"));
        *value = decoded.decoded;
        return true;
    }

    // The first reason stays and later calls do not replace it. The line is the one the parser has
    // reached, which can lie after the start of the faulty element.
    bool fail(const QString& reason)
    {
        if (m_error.isEmpty())
            m_error = QStringLiteral("line %1: %2").arg(m_xml.lineNumber()).arg(reason);
        return false;
    }

    QXmlStreamReader m_xml;
    QString m_error;
};

} // namespace

bool isPropertyList(const QVariant& value)
{
    // Does the whole conversion and drops the result; when the value is needed too, normalized()
    // alone answers both questions.
    return normalized(value).isValid();
}

QVariant normalized(const QVariant& value, QString* error)
{
    Normalizer normalizer;
    const QVariant result = normalizer.normalize(value, QString());
    // error is touched on failure alone, so a caller must judge by the result and not by the text.
    if (!result.isValid() && error)
        *error = normalizer.error;
    return result;
}

QVariant withTextLeaves(const QVariant& value)
{
    // Unlike normalized() this refuses nothing: strings, invalid values and types without a case
    // come back unchanged. The types cannot be told from the result, as true and the number 1 both
    // become "1".
    switch (value.metaType().id()) {
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        QVariantMap result;
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            result.insert(it.key(), withTextLeaves(it.value()));
        return result;
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        QVariantList result;
        for (const QVariant& element : value.toList())
            result.append(withTextLeaves(element));
        return result;
    }
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Float:
    case QMetaType::Double: {
        // A number that is exactly a float (a float widened to a double on
        // its way, as margins kept in single precision are) gets the float's
        // shortest text, not the widened double's long one.
        const double number = value.toDouble();
        // A float 0.1 widened to a double is 0.10000000149011612. It comes through the cast to
        // float unchanged and so gives "0.1". The double 0.1 is no exact float and takes the last
        // return, which also gives "0.1".
        const auto single = float(number);
        if (std::isfinite(number) && double(single) == number) {
            char digits[32];
            // to_chars writes no terminating zero, so the length has to come from the end it
            // returns.
            const auto end = std::to_chars(digits, digits + sizeof digits, single).ptr;
            return QString::fromLatin1(digits, int(end - digits));
        }
        return QString::number(number, 'g', QLocale::FloatingPointShortest);
    }
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Long:
        return QString::number(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::ULong:
        return QString::number(value.toULongLong());
    case QMetaType::QDateTime:
        return value.toDateTime().toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"));
    case QMetaType::QByteArray:
        // The bytes 10 and 255 become 0aff between angle brackets.
        return QStringLiteral("<%1>").arg(QString::fromLatin1(value.toByteArray().toHex()));
    default:
        return value;
    }
}

QByteArray dataFromPropertyList(const QVariant& plist, QString* error)
{
    // Must come before the writing, since Writer handles normalised values only. A null array
    // tells the caller of the failure.
    const QVariant value = normalized(plist, error);
    if (!value.isValid())
        return QByteArray();
    QByteArray out;
    Writer(&out).writeDocument(value);
    return out;
}

QVariant propertyListFromData(const QByteArray& data, QString* error)
{
    return Reader(data).readDocument(error);
}

QVariant readFile(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("could not read %1: %2").arg(path, file.errorString());
        return QVariant();
    }
    QString reason;
    // The reason is collected apart from error so that the path can go in front of it, which gives
    // path, line and cause in one message.
    const QVariant value = propertyListFromData(file.readAll(), &reason);
    if (!value.isValid() && error)
        *error = QStringLiteral("%1: %2").arg(path, reason);
    return value;
}

bool writeFile(const QVariant& plist, const QString& path, QString* error)
{
    QString reason;
    // The bytes are complete before the target is touched, so a list that cannot be written leaves
    // an existing file as it was.
    const QByteArray data = dataFromPropertyList(plist, &reason);
    if (data.isNull()) {
        if (error)
            *error = QStringLiteral("could not write %1: %2").arg(path, reason);
        return false;
    }
    return AtomicFile::writeFileAtomically(path, data, error);
}

} // namespace platform::PropertyList
