#pragma once

#include "DyDOMModel/DyXMLPackedString.h"

#include <QString>
#include <memory>

class DyXMLAttribute;

// An attribute's value as its element's dictionary keeps it: its text as
// it stands in the file (still escaped), or an attribute node. Sixteen
// bytes: the text packed as a node keeps its own (DyXMLPackedString), or,
// for the rare node, a pointer to the node's reference kept aside. A parsed
// document's values are all texts, about two an element.
class DyXMLAttributeValue {
public:
    // No text (a null QString).
    DyXMLAttributeValue() = default;
    DyXMLAttributeValue(const QString& text) noexcept : m_packed(text, 0) {}
    DyXMLAttributeValue(QString&& text) noexcept : m_packed(std::move(text), 0) {}
    DyXMLAttributeValue(const std::shared_ptr<DyXMLAttribute>& node) { m_packed.holdPointer(new std::shared_ptr<DyXMLAttribute>(node)); }
    DyXMLAttributeValue(const DyXMLAttributeValue& other) : m_packed(other.m_packed)
    {
        if (const auto* node = other.nodeSlot())
            m_packed.holdPointer(new std::shared_ptr<DyXMLAttribute>(*node));
    }
    DyXMLAttributeValue(DyXMLAttributeValue&& other) noexcept = default;
    DyXMLAttributeValue& operator=(const DyXMLAttributeValue& other)
    {
        if (this != &other)
            *this = DyXMLAttributeValue(other);
        return *this;
    }
    DyXMLAttributeValue& operator=(DyXMLAttributeValue&& other) noexcept
    {
        if (this != &other) {
            dropNode();
            m_packed = std::move(other.m_packed);
        }
        return *this;
    }
    ~DyXMLAttributeValue() { dropNode(); }

    // A text, not a node.
    bool isText() const { return !nodeSlot(); }
    // The stored text; a null text for a node (ask it for its text).
    QString text() const { return m_packed.toString(); }
    // The node; nothing for a text.
    std::shared_ptr<DyXMLAttribute> node() const
    {
        const auto* node = nodeSlot();
        return node ? *node : nullptr;
    }
    DyXMLAttribute* nodeIfAny() const
    {
        const auto* node = nodeSlot();
        return node ? node->get() : nullptr;
    }

    // Texts by their characters, nodes by identity.
    friend bool operator==(const DyXMLAttributeValue& a, const DyXMLAttributeValue& b)
    {
        if (a.isText() != b.isText())
            return false;
        return a.isText() ? a.m_packed.view() == b.m_packed.view() : a.nodeIfAny() == b.nodeIfAny();
    }

private:
    const std::shared_ptr<DyXMLAttribute>* nodeSlot() const
    {
        return static_cast<const std::shared_ptr<DyXMLAttribute>*>(m_packed.heldPointer());
    }
    void dropNode() { delete nodeSlot(); }

    DyXMLPackedString m_packed;
};
