/*
 * Holds a parameter entity's value and reads it as a content model when its children are first
 * wanted.
 */
#include "DyDOMModel/DyXMLEntity.h"

#include "DyDOMModel/DyXMLDocument.h"
#include "DyXMLParser/StringDyXMLExtensions.h"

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
    // Set before the expansion, so a nested request gets the list as it stands. The value is read
    // once only: an empty result is not tried again, and a later change of the value makes no new
    // groups.
    if (!m_expanded) {
        m_expanded = true;
        DyXMLDocument::expandDeclaration(const_cast<DyXMLEntity&>(*this), stringValue(), DyXMLDocument::ContentModel);
    }
    return DyXMLNode::childNodes();
}

QString DyXMLEntity::description() const
{
    QString out = QLatin1String("<!ENTITY % ") + name() + QLatin1Char('\t');
    StringDyXMLExtensions::appendQuotedLiteral(out, stringValue());
    return out + QLatin1Char('>');
}
