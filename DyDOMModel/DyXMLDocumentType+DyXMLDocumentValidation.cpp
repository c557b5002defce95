#include "DyDOMModel/DyXMLDocumentType.h"

#include "DyDOMModel/DyXMLElementDecl.h"
#include "platform/core/Log.h"

bool DyXMLDocumentType::isTextAllowedInElementNamed(const QString& name) const
{
    auto cached = m_textAllowed.constFind(name);
    if (cached != m_textAllowed.constEnd())
        return *cached;
    const auto declaration = m_elementDecl.constFind(name);
    const bool allowed = declaration != m_elementDecl.constEnd() && (*declaration)->isTextDataAllowed();
    m_textAllowed.insert(name, allowed);
    return allowed;
}

bool DyXMLDocumentType::isValidChildCached(const QString& parentName, const DyXMLElementDecl& parent,
                                           const DyXMLElementDecl& child) const
{
    auto answers = m_validChildren.find(parentName);
    if (answers == m_validChildren.end())
        answers = m_validChildren.insert(parentName, {});
    const QString childName = child.name();
    auto cached = answers->constFind(childName);
    if (cached != answers->constEnd())
        return *cached;
    const bool valid = DyXMLElementDecl::isValidElementForParent(&child, &parent);
    answers->insert(childName, valid);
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

    // Looked up without copying the shared pointers: this runs for every element parsed.
    const QString name = node->name();
    const auto declaration = m_elementDecl.constFind(name);
    if (declaration == m_elementDecl.constEnd()) {
        platform::log(QStringLiteral("No element declaration for element <%1>").arg(name));
        return false;
    }
    const QString parentName = parent->name();
    const auto parentDeclaration = m_elementDecl.constFind(parentName);
    const bool declared = parentDeclaration != m_elementDecl.constEnd();
    if (declared && isValidChildCached(parentName, **parentDeclaration, **declaration))
        return true;
    // Asked again for its log line.
    if (declared)
        (*parentDeclaration)->isValidElement(declaration->get());
    platform::log(QStringLiteral("%1 is not allowed in %2")
                      .arg(name, declared ? (*parentDeclaration)->description() : QStringLiteral("(null)")));
    return false;
}

bool DyXMLDocumentType::isValidNodeForEntityNamed(const platform::Object* object, const QString& sectionName) const
{
    const auto section = elementDeclarationForName(sectionName);
    if (!section || !object)
        return false;
    return section->isValidElement(elementDeclarationForName(object->className()).get());
}
