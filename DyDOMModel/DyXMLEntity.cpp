#include "DyDOMModel/DyXMLEntity.h"

#include "DyDOMModel/DyXMLDocument.h"

QString DyXMLEntity::className() const { return QStringLiteral("DyXMLEntity"); }
QString DyXMLEntity::classType() { return QStringLiteral("#entity"); }
QString DyXMLEntity::type() const { return classType(); }
DyXMLNodeRef DyXMLEntity::newInstance() const { return std::make_shared<DyXMLEntity>(); }

std::shared_ptr<DyXMLEntity> DyXMLEntity::entityForKey(const QString& name, const QString& value)
{
    return nodeWithName<DyXMLEntity>(name, value);
}

const DyXMLNodeList& DyXMLEntity::childNodes() const
{
    if (!m_expanded) {
        m_expanded = true;
        DyXMLDocument::expandDeclaration(const_cast<DyXMLEntity&>(*this), stringValue(), DyXMLDocument::ContentModel);
    }
    return DyXMLNode::childNodes();
}

QString DyXMLEntity::description() const
{
    // In the quotes the value does not hold, so that it reads back whole (a
    // value read without quotes may hold either).
    QString value = stringValue();
    QChar quote = u'"';
    if (value.contains(quote)) {
        if (!value.contains(u'\''))
            quote = u'\'';
        else
            value.replace(quote, QLatin1String("&#34;"));
    }
    return QLatin1String("<!ENTITY % ") + name() + QLatin1Char('\t') + quote + value + quote + QLatin1Char('>');
}
