/*
 * Searches children by name or attribute text, in list order, using forEachDescendant for the
 * attribute search.
 */
#include "DyDOMModel/DyXMLNode.h"

DyXMLNodeRef DyXMLNode::childMatching(const QString& name) const
{
    for (const DyXMLNodeRef& child : childNodes())
        if (child && child->name() == name)
            return child;
    return nullptr;
}

// No match gives nullopt, so a returned list is never empty.
std::optional<DyXMLNodeList> DyXMLNode::childsMatching(const QString& name) const
{
    DyXMLNodeList found;
    for (const DyXMLNodeRef& child : childNodes())
        if (child && child->name() == name)
            found.push_back(child);
    return found.empty() ? std::nullopt : std::optional<DyXMLNodeList>(std::move(found));
}

DyXMLNodeRef DyXMLNode::childMatchingAttribute(const QString& value, const QString& attributeName, bool deep) const
{
    DyXMLNodeRef found;
    forEachDescendant(*this, [&](const DyXMLNodeRef& child) {
        const QString text = child->attributeValueForName(attributeName);
        // A null text means the attribute gave none; Qt compares null equal to empty, so without
        // this test an empty value would match it.
        if (!text.isNull() && text == value) {
            found = child;
            return Walk::Stop;
        }
        return deep ? Walk::Descend : Walk::Skip;
    });
    return found;
}
