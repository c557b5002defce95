/*
 * Decides whether a node or text may stand under a parent, using the element declarations filed by
 * name. isValidNode sorts the question by node kind and passes it to one of two look-ups, each
 * backed by a mutable hash. Until m_expanded is set, a missed answer is worked out and stored;
 * afterwards it is worked out but not stored, so these const methods leave both hashes unchanged.
 */
#include "DyDOMModel/DyXMLDocumentType.h"

#include "DyDOMModel/DyXMLElementDecl.h"
#include "platform/core/Log.h"

// Once the declarations are expanded every declared name has its answer and
// nothing is stored any more: the shared document type is then only read.
bool DyXMLDocumentType::isTextAllowedInElementNamed(const QString& name) const
{
    auto cached = m_textAllowed.constFind(name);
    if (cached != m_textAllowed.constEnd())
        return *cached;
    // An undeclared name allows no text. After expansion only such names get this far, and they
    // are answered again on each call.
    const auto declaration = m_elementDecl.constFind(name);
    const bool allowed = declaration != m_elementDecl.constEnd() && (*declaration)->isTextDataAllowed();
    if (!m_expanded)
        m_textAllowed.insert(name, allowed);
    return allowed;
}

bool DyXMLDocumentType::isValidChildCached(const QString& parentName, const DyXMLElementDecl& parent,
                                           const DyXMLElementDecl& child) const
{
    const QString childName = child.name();
    const auto answers = m_validChildren.constFind(parentName);
    if (answers != m_validChildren.constEnd()) {
        auto cached = answers->constFind(childName);
        if (cached != answers->constEnd())
            return *cached;
    }
    const bool valid = DyXMLElementDecl::isValidElementForParent(&child, &parent);
    if (!m_expanded)
        m_validChildren[parentName].insert(childName, valid);
    return valid;
}

void DyXMLDocumentType::answerValidationInAdvance()
{
    // Old answers go first, since they may rest on replaced declarations. With 3 declarations the
    // loops then store 3 text answers and ask 9 parent and child pairs, an element under itself
    // included.
    m_validChildren.clear();
    m_textAllowed.clear();
    for (auto parent = m_elementDecl.constBegin(); parent != m_elementDecl.constEnd(); ++parent) {
        m_textAllowed.insert(parent.key(), (*parent)->isTextDataAllowed());
        QHash<QString, bool>& answers = m_validChildren[parent.key()];
        for (const auto& child : std::as_const(m_elementDecl))
            answers.insert(child->name(), DyXMLElementDecl::isValidElementForParent(child.get(), parent->get()));
    }
}

bool DyXMLDocumentType::isValidNode(const DyXMLNode* node, const DyXMLNode* parent) const
{
    // Only an element has a content model, so nodes directly in the document's plain container
    // pass here.
    if (!node || !parent || !parent->isElementNode())
        return true;
    if (node->isTextNode())
        return isTextAllowedInElementNamed(parent->name());
    if (!node->isElementNode())
        return true;

    // Looked up without copying the shared pointers: this runs for every element parsed.
    const QString name = node->name();
    // The child's declaration is checked before the parent's, so an undeclared element is refused
    // under any element, declared or not.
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
    // An undeclared parent also ends here: a declared child is refused under it, and the log shows
    // (null) in place of the parent's declaration.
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
