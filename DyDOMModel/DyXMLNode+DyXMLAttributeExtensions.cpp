/*
 * Reads and changes a node's attributes by name. A stored value is either plain text or an
 * attribute node, and the text readers and the setter handle both forms. The key-value calls go
 * through the same text getter and setter, so they follow the same rules. A node's content is
 * created only when an attribute is added; lookups and removals leave a node without content as it
 * is.
 */
#include "DyDOMModel/DyXMLAttribute.h"
#include "DyDOMModel/DyXMLNode.h"

#include "platform/core/Exception.h"

namespace {
const QString kDOMException = QStringLiteral("DOMException");

// The name over the caller's characters, for a lookup alone (never stored):
// a name made at run time has a block of its own, which a stored name keeps
// aside on the heap, where a lookup has no need to.
DyXMLAttributeName lookedUp(const QString& name) { return DyXMLAttributeName(QString::fromRawData(name.constData(), name.size())); }
} // namespace

QString dyXMLAttributeText(const DyXMLAttributeValue& value)
{
    if (value.isText())
        return value.text();
    const DyXMLAttribute* node = value.nodeIfAny();
    return node ? node->stringValue() : QString();
}

std::optional<DyXMLAttributeValue> DyXMLNode::attributeForName(const QString& name) const
{
    const DyXMLAttributeValue* value = attributes().find(lookedUp(name));
    return value ? std::optional<DyXMLAttributeValue>(*value) : std::nullopt;
}

QString DyXMLNode::attributeValueForName(const QString& name) const
{
    // A missing attribute gives a null string, which valueForKey relies on to answer an invalid
    // variant; an empty text that is not null still counts as a value.
    const DyXMLAttributeValue* value = attributes().find(lookedUp(name));
    return value ? dyXMLAttributeText(*value) : QString();
}

void DyXMLNode::setStringValueForAttributeWithName(const QString& value, const QString& name)
{
    Content* content = contentIfAny();
    DyXMLAttributeValue* stored = content ? content->attributes.find(lookedUp(name)) : nullptr;
    if (!stored) {
        // Checked before content() is called, so a refused name leaves the node unchanged.
        if (name.isEmpty())
            platform::raise(kDOMException, QStringLiteral("can't create attribute with name: %1").arg(name));
        this->content().attributes.insert(name, DyXMLAttribute::attributeWithName(name, value));
        return;
    }
    // Text is replaced where it is stored, while an attribute node is kept and given the new text,
    // so whoever holds that node sees the change.
    if (stored->isText()) {
        *stored = DyXMLAttributeValue(value);
        return;
    }
    DyXMLAttribute* node = stored->nodeIfAny();
    if (!node)
        platform::raise(kDOMException, QStringLiteral("class of attribute value is unknown"));
    node->setStringValue(value);
}

QVariant DyXMLNode::valueForKey(const QString& key) const
{
    const QString value = attributeValueForName(key);
    return value.isNull() ? QVariant() : QVariant(value);
}

void DyXMLNode::takeValue(const QVariant& value, const QString& key)
{
    // An invalid variant sets a null string; it does not remove the attribute.
    setStringValueForAttributeWithName(value.isValid() ? value.toString() : QString(), key);
}

void DyXMLNode::removeAttributeValueWithName(const QString& name)
{
    if (Content* content = contentIfAny())
        content->attributes.remove(lookedUp(name));
}

void DyXMLNode::setAttributeNode(const std::shared_ptr<DyXMLAttribute>& attribute)
{
    if (!attribute)
        platform::raise(kDOMException, QStringLiteral("newAttr is nil"));
    content().attributes.insert(attribute->name(), attribute);
}

void DyXMLNode::removeAttributeNode(const std::shared_ptr<DyXMLAttribute>& attribute)
{
    // Removal goes by name, not by identity: a different node or a plain text stored under that
    // name is removed too. Null is ignored here, whereas setAttributeNode raises.
    if (attribute)
        removeAttributeValueWithName(attribute->name());
}
