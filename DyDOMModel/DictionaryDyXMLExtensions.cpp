/*
 * Builds the attribute part of a start tag by appending to a string the caller owns. One append
 * function does the filtering, naming and escaping. Of the two functions around it, one returns
 * the result as a new string, and the other puts a blank in front and takes it back if nothing was
 * written.
 */
#include "DyDOMModel/DictionaryDyXMLExtensions.h"

#include "DyDOMModel/DyXMLAttribute.h"
#include "DyXMLParser/StringDyXMLExtensions.h"
#include "platform/core/Exception.h"
#include "platform/core/Log.h"

namespace DictionaryDyXMLExtensions {

QString xmlAttributeString(const DyXMLAttributes& attributes)
{
    QString out;
    appendXmlAttributeString(out, attributes);
    return out;
}

void appendXmlAttributeString(QString& out, const DyXMLAttributes& attributes)
{
    // Turns false only once an entry has passed the name check, so a skipped entry leaves neither
    // a leading nor a doubled blank.
    bool first = true;
    for (const auto& [key, value] : attributes) {
        const bool isText = value.isText();
        const DyXMLAttribute* node = value.nodeIfAny();
        if (!isText && !node)
            platform::raise(QStringLiteral("DOMException"), QStringLiteral("class of attribute value is unknown"));
        const QString name = isText ? key.toString() : node->name();
        // The reader keeps the blanks between a name and its "=".
        QStringView bare(name);
        while (!bare.isEmpty() && bare.back().isSpace())
            bare.chop(1);
        if (!StringDyXMLExtensions::isXMLName(bare)) {
            platform::log(QStringLiteral("DyXMLElement: attribute \"%1\" not written: its name is no XML name").arg(name.left(40)));
            continue;
        }
        if (!first)
            out += QLatin1Char(' ');
        first = false;
        out += name;
        out += QLatin1String("=\"");
        // "&" is left alone because the values are already escaped; escaping it again would turn
        // "&amp;" into "&amp;amp;".
        for (const QChar c : isText ? value.text() : node->stringValue()) {
            if (c == u'"')
                out += QLatin1String("&quot;");
            else if (c == u'>')
                out += QLatin1String("&gt;");
            else
                out += c;
        }
        out += QLatin1Char('"');
    }
}

void appendAttributesOfTag(QString& out, const DyXMLAttributes& attributes)
{
    if (attributes.isEmpty())
        return;
    out += QLatin1Char(' ');
    // The string usually holds the tag's name already, so its length, not its emptiness, shows
    // whether an entry was added.
    const qsizetype start = out.size();
    appendXmlAttributeString(out, attributes);
    if (out.size() == start)
        out.chop(1);
}

} // namespace DictionaryDyXMLExtensions
