/*
 * Keeps a tree of elements and texts as plain values and turns it into XML text or into document
 * nodes. A null name is what tells a text from an element. Strings are stored already escaped, and
 * the writers join them without looking at them again. Both public forms of appendToNode run
 * through one template, which walks the tree from the top and builds an element before its
 * children.
 */
#include <daybrook/interchange/VContentRecord.h>

#include <daybrook/interchange/VContentScanner.h>

#include <DyDOMModel/DyXMLDocument.h>
#include <DyDOMModel/DyXMLElement.h>

#include <type_traits>

VContentRecord VContentRecord::element(const QString& name)
{
    VContentRecord record;
    // A null name would make the record a text (see isText), so it is replaced by one that is not
    // null.
    record.m_name = name.isNull() ? QStringLiteral("") : name;
    return record;
}

VContentRecord VContentRecord::text(const QString& escapedText)
{
    // m_name stays null, which is what makes this record a text.
    VContentRecord record;
    record.m_text = VContentScanner::ownedText(escapedText);
    return record;
}

VContentRecord VContentRecord::text(QStringView escapedText)
{
    VContentRecord record;
    record.m_text = VContentScanner::ownedText(escapedText);
    return record;
}

QString VContentRecord::attribute(const QString& name) const { return m_attributes.value(name); }

void VContentRecord::setAttribute(const QString& name, const QString& escapedValue)
{
    if (m_attributes.isEmpty())
        m_attributes.reserve(4); // room for an element's usual attributes, without regrowing
    m_attributes.insert(name, VContentScanner::ownedText(escapedValue));
}

void VContentRecord::removeAttribute(const QString& name) { m_attributes.remove(name); }

VContentRecord* VContentRecord::child(const QString& name)
{
    // Only direct children are searched. The test for texts is needed because Qt treats null and
    // empty strings as equal: a search for an empty name would otherwise find a text.
    for (VContentRecord& child : m_children)
        if (!child.isText() && child.m_name == name)
            return &child;
    return nullptr;
}

const VContentRecord* VContentRecord::child(const QString& name) const
{
    // The search changes nothing, and its result is const again for the caller.
    return const_cast<VContentRecord*>(this)->child(name);
}

VContentRecord& VContentRecord::childOrNew(const QString& name)
{
    if (VContentRecord* existing = child(name))
        return *existing;
    // The reference goes into m_children and holds until the next child is added or removed.
    return appendChild(element(name));
}

VContentRecord& VContentRecord::appendChild(VContentRecord child)
{
    // Growing the vector can move the children, so pointers and references to them got earlier
    // must not be used after this.
    m_children.push_back(std::move(child));
    return m_children.back();
}

QString VContentRecord::childrenXMLString() const
{
    QString out;
    for (const VContentRecord& child : m_children)
        child.appendXMLString(out);
    return out;
}

QString VContentRecord::xmlString() const
{
    QString out;
    appendXMLString(out);
    return out;
}

// Appends to one string through the whole recursion instead of joining partial ones. Nothing is
// escaped here: an unescaped "<" or quote in the record would spoil the XML.
void VContentRecord::appendXMLString(QString& out) const
{
    if (isText()) {
        out += m_text;
        return;
    }
    out += QLatin1Char('<') + m_name;
    for (const auto& [name, value] : m_attributes)
        out += QLatin1Char(' ') + name + QStringLiteral("=\"") + value + QLatin1Char('"');
    // Only an element without any child is written in the short form, as in <a b="c" />; one that
    // holds just an empty text gets a start and an end tag.
    if (m_children.empty()) {
        out += QStringLiteral(" />");
        return;
    }
    out += QLatin1Char('>');
    for (const VContentRecord& child : m_children)
        child.appendXMLString(out);
    out += QStringLiteral("</") + m_name + QLatin1Char('>');
}

void VContentRecord::reserve(qsizetype attributes, qsizetype children)
{
    m_attributes.reserve(attributes);
    m_children.reserve(size_t(children));
}

// Record is deduced as const or not, which decides below whether attributes are copied or moved.
// The children take over that constness, so one choice holds for the whole tree.
template <class Record>
std::shared_ptr<DyXMLNode> VContentRecord::appendToNode(Record& record, DyXMLDocument& document,
                                                        const std::shared_ptr<DyXMLNode>& parent)
{
    if (!parent)
        return nullptr;
    if (record.isText())
        return std::static_pointer_cast<DyXMLNode>(document.createTextNode(record.m_text, parent));
    bool isEmpty = record.m_children.empty();
    // Stays without a value when the record has no attributes, rather than passing an empty
    // dictionary.
    std::optional<DyXMLAttributeDictionary> attributes;
    if (!record.m_attributes.isEmpty()) {
        if constexpr (std::is_const_v<Record>)
            attributes = record.m_attributes;
        else
            attributes = std::move(record.m_attributes);
    }
    const auto made =
        std::static_pointer_cast<DyXMLNode>(document.createElement(record.m_name, std::move(attributes), isEmpty, parent));
    // A node that did not end up below parent counts as refused, and its children are not built.
    if (!made || made->parentNode() != parent.get())
        return nullptr;
    // The answers are not looked at: a refused child is left out with everything below it, and its
    // siblings are still added.
    for (auto& child : record.m_children)
        appendToNode(child, document, made);
    return made;
}

std::shared_ptr<DyXMLNode> VContentRecord::appendToNode(DyXMLDocument& document,
                                                        const std::shared_ptr<DyXMLNode>& parent) const&
{
    return appendToNode(*this, document, parent);
}

std::shared_ptr<DyXMLNode> VContentRecord::appendToNode(DyXMLDocument& document, const std::shared_ptr<DyXMLNode>& parent) &&
{
    // Inside the method *this is a non-const lvalue, so the template moves the attributes out,
    // those of the children included. Names, texts and the tree itself remain.
    return appendToNode(*this, document, parent);
}
