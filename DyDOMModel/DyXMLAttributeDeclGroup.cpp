/*
 * Describes one attribute definition and, when its name is an entity reference, parses the
 * entity's text into child definitions at first use.
 */
#include "DyDOMModel/DyXMLAttributeDeclGroup.h"

#include "DyDOMModel/DyXMLDocument.h"
#include "DyXMLParser/StringStringExtensions.h"

QString DyXMLAttributeDeclGroup::className() const { return QStringLiteral("DyXMLAttributeDeclGroup"); }
QString DyXMLAttributeDeclGroup::classType() { return QStringLiteral("#attrlist-decl-group"); }
QString DyXMLAttributeDeclGroup::type() const { return classType(); }
DyXMLNodeRef DyXMLAttributeDeclGroup::newInstance() const { return std::make_shared<DyXMLAttributeDeclGroup>(); }

const DyXMLNodeList& DyXMLAttributeDeclGroup::childNodes() const
{
    // An ordinary definition must not be parsed: its text is its own line, which would give it
    // itself as a child.
    if (!m_expanded && StringStringExtensions::isEntityReference(name())) {
        m_expanded = true;
        DyXMLDocument::expandDeclaration(const_cast<DyXMLAttributeDeclGroup&>(*this), stringValue(),
                                         DyXMLDocument::AttributeList);
    }
    return DyXMLNode::childNodes();
}

QString DyXMLAttributeDeclGroup::description() const
{
    DescriptionDepthGuard guard;
    // One arg() call fills all four places together, so a percent sign in a name isn't taken for a
    // place marker.
    return QStringLiteral(":->  %1\t%2\t%3 child=(%4)\n").arg(name(), m_typeString, m_optionString, childDescription());
}
