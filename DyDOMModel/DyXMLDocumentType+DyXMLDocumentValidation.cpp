#include "DyDOMModel/DyXMLDocumentType.h"

#include "DyDOMModel/DyXMLElementDecl.h"
#include "platform/core/Log.h"

bool DyXMLDocumentType::isTextAllowedInElementNamed(const QString& name) const
{
    auto cached = m_textAllowed.constFind(name);
    if (cached != m_textAllowed.constEnd())
        return *cached;
    const auto declaration = elementDeclarationForName(name);
    const bool allowed = declaration && declaration->isTextDataAllowed();
    m_textAllowed.insert(name, allowed);
    return allowed;
}

bool DyXMLDocumentType::isValidChildCached(const QString& parentName, const DyXMLElementDecl& parent,
                                           const DyXMLElementDecl& child) const
{
    QHash<QString, bool>& answers = m_validChildren[parentName];
    const QString childName = child.name();
    auto cached = answers.constFind(childName);
    if (cached != answers.constEnd())
        return *cached;
    const bool valid = DyXMLElementDecl::isValidElementForParent(&child, &parent);
    answers.insert(childName, valid);
    return valid;
}

bool DyXMLDocumentType::isValidNode(const DyXMLNode* node, const DyXMLNode* parent) const
{
    if (!node || !parent || !parent->isElementNode())
        return true;
    if (node->isTextNode())
        return isTextAllowedInElementNamed(parent->name());
    if (!node->isElementNode())
        return true;

    const QString name = node->name();
    const auto declaration = elementDeclarationForName(name);
    if (!declaration) {
        platform::log(QStringLiteral("No element declaration for element <%1>").arg(name));
        return false;
    }
    const QString parentName = parent->name();
    const auto parentDeclaration = elementDeclarationForName(parentName);
    if (parentDeclaration && isValidChildCached(parentName, *parentDeclaration, *declaration))
        return true;
    // Asked again for its log line.
    if (parentDeclaration)
        parentDeclaration->isValidElement(declaration.get());
    platform::log(QStringLiteral("%1 is not allowed in %2")
                      .arg(name, parentDeclaration ? parentDeclaration->description() : QStringLiteral("(null)")));
    return false;
}

bool DyXMLDocumentType::isValidNodeForEntityNamed(const platform::Object* object, const QString& sectionName) const
{
    const auto section = elementDeclarationForName(sectionName);
    if (!section || !object)
        return false;
    return section->isValidElement(elementDeclarationForName(object->className()).get());
}
