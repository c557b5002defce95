#pragma once

#include "DyDOMModel/DyXMLElement.h"
#include "DyDOMModel/DyXMLText.h"
#include "DyXMLParser/DyXMLModel.h"
#include "DyXMLParser/DyXMLParser.h"

#include <QString>

// Builds a node tree from XML text with the real parser: every element and
// every text is kept (text held escaped and cleaned up, as in a document
// whose type allows text everywhere).
class RichTextTreeModel : public DyXMLModel {
public:
    RichTextTreeModel() : m_root(std::make_shared<DyXMLNode>()) {}

    ObjectRef rootElement() override { return m_root; }

    ObjectRef createElement(const QString& name, std::optional<DyXMLAttributeDictionary> attributes, bool&,
                            const ObjectRef& parent) override
    {
        auto element = DyXMLElement::elementWithTagName(name);
        if (attributes) {
            DyXMLAttributes values;
            for (const auto& [key, value] : *attributes)
                values.insert(key, value);
            element->setAttributes(values);
        }
        nodeOf(parent)->appendChild(element);
        return element;
    }

    ObjectRef createTextNode(const QString& text, const ObjectRef& parent) override
    {
        auto node = std::make_shared<DyXMLText>();
        node->setStringValue(text);
        nodeOf(parent)->appendChild(node);
        return node;
    }

    const DyXMLNodeRef& root() const { return m_root; }

private:
    DyXMLNode* nodeOf(const ObjectRef& parent) const
    {
        auto* node = dynamic_cast<DyXMLNode*>(parent.get());
        return node ? node : m_root.get();
    }

    DyXMLNodeRef m_root;
};

// The first top-level element of the XML text.
inline DyXMLNodeRef parseRichText(const QString& xml)
{
    auto model = std::make_shared<RichTextTreeModel>();
    DyXMLParser parser;
    parser.setIgnoreEmptyTextNodes(true);
    parser.parseXMLString(xml, model);
    return model->root()->firstChild();
}
