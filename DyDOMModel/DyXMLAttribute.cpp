/*
 * Makes attribute nodes and writes them out; description() only wraps appendDescription(), so both
 * give the same text.
 */
#include "DyDOMModel/DyXMLAttribute.h"

QString DyXMLAttribute::className() const { return QStringLiteral("DyXMLAttribute"); }
QString DyXMLAttribute::classType() { return QStringLiteral("#attribute"); }
QString DyXMLAttribute::type() const { return classType(); }
DyXMLNodeRef DyXMLAttribute::newInstance() const { return std::make_shared<DyXMLAttribute>(); }

std::shared_ptr<DyXMLAttribute> DyXMLAttribute::attributeWithName(const QString& name, const QString& value)
{
    return nodeWithName<DyXMLAttribute>(name, value);
}

void DyXMLAttribute::setStringValue(const QString& value)
{
    DyXMLNode::setStringValue(value);
    // Set whatever the value is, so an empty text also counts as specified.
    m_specified = true;
}

QString DyXMLAttribute::description() const
{
    QString out;
    appendDescription(out);
    return out;
}

void DyXMLAttribute::appendDescription(QString& out) const
{
    out += name();
    out += QLatin1String("=\"");
    // Written as held, since escaping again would turn a stored &amp; into &amp;amp;.
    out += stringValue();
    out += QLatin1Char('"');
}
