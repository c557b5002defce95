#include <daybrook/interchange/VContentRecord.h>

#include <DyDOMModel/DyXMLDocument.h>
#include <DyDOMModel/DyXMLElement.h>

VContentRecord VContentRecord::element(const QString& name)
{
    VContentRecord record;
    record.m_name = name.isNull() ? QStringLiteral("") : name;
    return record;
}

VContentRecord VContentRecord::text(const QString& escapedText)
{
    VContentRecord record;
    record.m_text = escapedText;
    return record;
}

QString VContentRecord::attribute(const QString& name) const { return m_attributes.value(name); }

void VContentRecord::setAttribute(const QString& name, const QString& escapedValue)
{
    m_attributes.insert(name, escapedValue);
}

void VContentRecord::removeAttribute(const QString& name) { m_attributes.remove(name); }

VContentRecord* VContentRecord::child(const QString& name)
{
    for (VContentRecord& child : m_children)
        if (!child.isText() && child.m_name == name)
            return &child;
    return nullptr;
}

const VContentRecord* VContentRecord::child(const QString& name) const
{
    return const_cast<VContentRecord*>(this)->child(name);
}

VContentRecord& VContentRecord::childOrNew(const QString& name)
{
    if (VContentRecord* existing = child(name))
        return *existing;
    return appendChild(element(name));
}

VContentRecord& VContentRecord::appendChild(VContentRecord child)
{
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

void VContentRecord::appendXMLString(QString& out) const
{
    if (isText()) {
        out += m_text;
        return;
    }
    out += QLatin1Char('<') + m_name;
    for (const auto& [name, value] : m_attributes)
        out += QLatin1Char(' ') + name + QStringLiteral("=\"") + value + QLatin1Char('"');
    if (m_children.empty()) {
        out += QStringLiteral(" />");
        return;
    }
    out += QLatin1Char('>');
    for (const VContentRecord& child : m_children)
        child.appendXMLString(out);
    out += QStringLiteral("</") + m_name + QLatin1Char('>');
}

std::shared_ptr<DyXMLNode> VContentRecord::appendToNode(DyXMLDocument& document,
                                                        const std::shared_ptr<DyXMLNode>& parent) const
{
    if (!parent)
        return nullptr;
    if (isText())
        return std::static_pointer_cast<DyXMLNode>(document.createTextNode(m_text, parent));
    bool isEmpty = m_children.empty();
    const auto made = std::static_pointer_cast<DyXMLNode>(document.createElement(
        m_name, m_attributes.isEmpty() ? std::nullopt : std::optional(m_attributes), isEmpty, parent));
    if (!made || made->parentNode() != parent.get())
        return nullptr;
    for (const VContentRecord& child : m_children)
        child.appendToNode(document, made);
    return made;
}
