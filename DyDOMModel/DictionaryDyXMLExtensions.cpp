#include "DyDOMModel/DictionaryDyXMLExtensions.h"

#include "DyDOMModel/DyXMLAttribute.h"
#include "platform/core/Exception.h"

namespace DictionaryDyXMLExtensions {

QString xmlAttributeString(const DyXMLAttributes& attributes)
{
    QString out;
    appendXmlAttributeString(out, attributes);
    return out;
}

void appendXmlAttributeString(QString& out, const DyXMLAttributes& attributes)
{
    bool first = true;
    for (const auto& [name, value] : attributes) {
        if (!first)
            out += QLatin1Char(' ');
        first = false;
        if (const QString* text = std::get_if<QString>(&value)) {
            out += name;
            out += QLatin1String("=\"");
            out += *text;
            out += QLatin1Char('"');
            continue;
        }
        const auto& node = std::get<std::shared_ptr<DyXMLAttribute>>(value);
        if (!node)
            platform::raise(QStringLiteral("DOMException"), QStringLiteral("class of attribute value is unknown"));
        node->appendDescription(out);
    }
}

} // namespace DictionaryDyXMLExtensions
