/*
 * Holds an attribute-list declaration as plain text and parses it only when its children are first
 * asked for. attributeKeys() goes through childNodes(), so asking for the names also triggers that
 * parse. Both results are cached in mutable members behind const methods.
 */
#include "DyDOMModel/DyXMLAttributeDecl.h"

#include "DyDOMModel/DyXMLDocument.h"
#include "DyXMLParser/StringStringExtensions.h"

QString DyXMLAttributeDecl::className() const { return QStringLiteral("DyXMLAttributeDecl"); }
QString DyXMLAttributeDecl::classType() { return QStringLiteral("#attribute-decl"); }
QString DyXMLAttributeDecl::type() const { return classType(); }
DyXMLNodeRef DyXMLAttributeDecl::newInstance() const { return std::make_shared<DyXMLAttributeDecl>(); }

std::shared_ptr<DyXMLAttributeDecl> DyXMLAttributeDecl::attributeDeclForKey(const QString& name, const QString& definitions)
{
    return nodeWithName<DyXMLAttributeDecl>(name, definitions);
}

const DyXMLNodeList& DyXMLAttributeDecl::childNodes() const
{
    if (!m_expanded) {
        // Set before the parse, so a childNodes() call made during it returns the list so far
        // instead of parsing again.
        m_expanded = true;
        DyXMLDocument::expandDeclaration(const_cast<DyXMLAttributeDecl&>(*this), stringValue(), DyXMLDocument::AttributeList);
    }
    return DyXMLNode::childNodes();
}

const QStringList& DyXMLAttributeDecl::attributeKeys() const
{
    if (!m_attributeKeys) {
        QStringList keys;
        for (const DyXMLNodeRef& group : childNodes()) {
            if (!group)
                continue;
            // With groups id, %common; (holding class and style) and lang, the keys are id, class,
            // style, lang.
            if (StringStringExtensions::isEntityReference(group->name())) {
                for (const DyXMLNodeRef& definition : group->childNodes())
                    if (definition)
                        keys.append(definition->name());
            } else {
                keys.append(group->name());
            }
        }
        m_attributeKeys = keys;
    }
    return *m_attributeKeys;
}

QString DyXMLAttributeDecl::description() const
{
    // Built from the stored text, so describing a declaration doesn't expand it.
    return QLatin1String("<!ATTLIST ") + name() + QLatin1Char(' ') + stringValue() + QLatin1Char('>');
}
