/*
 * Supplies the default answers to the parser's callbacks, so that a model overrides just those it
 * wants. Two defaults forward instead of answering themselves: createTextNodeTaking calls
 * createTextNode, and createElementWithAttributeList calls createElement with a dictionary built
 * from the list. The parser also uses a plain instance as its receiver when no model is set.
 */
#include "DyXMLParser/DyXMLModel.h"

using platform::ObjectRef;

ObjectRef DyXMLModel::rootElement() { return nullptr; }

void DyXMLModel::startParsing() {}

void DyXMLModel::finishParsing() {}

bool DyXMLModel::acceptsTextUnder(const ObjectRef&) { return true; }

ObjectRef DyXMLModel::createTextNode(const QString&, const ObjectRef&) { return nullptr; }

ObjectRef DyXMLModel::createTextNodeTaking(QString&& text, const ObjectRef& parent) { return createTextNode(text, parent); }

ObjectRef DyXMLModel::createElement(const QString&, std::optional<DyXMLAttributeDictionary>, bool&, const ObjectRef&)
{
    // A null element is still pushed as the parent of the tag's content, so end tags stay
    // balanced.
    return nullptr;
}

ObjectRef DyXMLModel::createElementWithAttributeList(const QString& name, DyXMLAttributeList& attributes, bool& isEmpty,
                                                     const ObjectRef& parent)
{
    // isEmpty goes on by reference because the parser reads it after the call: it opens the
    // element as a parent only if the flag is then false.
    return createElement(name, attributeDictionary(attributes), isEmpty, parent);
}

std::optional<DyXMLAttributeDictionary> DyXMLModel::attributeDictionary(DyXMLAttributeList& attributes)
{
    if (attributes.empty())
        return std::nullopt;
    DyXMLAttributeDictionary dictionary;
    dictionary.reserve(qsizetype(attributes.size()));
    // Names are distinct here because readAttributes has merged repeats: a="1" b="2" a="3" arrives
    // as a=3, b=2. The list keeps its moved-from pairs until the parser clears it for the next
    // tag.
    for (auto& [name, value] : attributes)
        dictionary.appendDistinct(std::move(name), std::move(value));
    return dictionary;
}

ObjectRef DyXMLModel::createComment(const QString&, const ObjectRef&) { return nullptr; }

ObjectRef DyXMLModel::createPI(const QString&, std::optional<DyXMLAttributeDictionary>, const ObjectRef&) { return nullptr; }

ObjectRef DyXMLModel::createEntity(const QString&, const QString&, const ObjectRef&) { return nullptr; }

ObjectRef DyXMLModel::createEndTag(const QString&, const ObjectRef&) { return nullptr; }

ObjectRef DyXMLModel::createElementDecl(const QString&, const QString&, const ObjectRef&) { return nullptr; }

ObjectRef DyXMLModel::createAttributeDecl(const QString&, const QString&, const ObjectRef&) { return nullptr; }

ObjectRef DyXMLModel::createElementDeclGroup(const QString&, char16_t, const ObjectRef&) { return nullptr; }

ObjectRef DyXMLModel::createAttributeDeclGroup(const QString&, const QString&, const QString&, const ObjectRef&)
{
    return nullptr;
}

ObjectRef DyXMLModel::createDocumentType(const QString&, const QString&, const QString&, const QString&, const QString&,
                                         const ObjectRef&)
{
    return nullptr;
}

QString DyXMLModel::description() const
{
    // rootElement is not const in the protocol; asking for it changes nothing.
    const ObjectRef root = const_cast<DyXMLModel*>(this)->rootElement();
    // A model without a root, such as this base class, is described as "(null)".
    return root ? root->description() : QStringLiteral("(null)");
}
