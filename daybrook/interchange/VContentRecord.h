#pragma once

#include <DyXMLParser/DyXMLModel.h>

#include <QString>
#include <memory>
#include <vector>

class DyXMLDocument;
class DyXMLNode;

// What the iCalendar reader makes of an item: a small tree of elements and
// texts in the form the calendar documents keep them, attribute values and
// texts already escaped. It is plain data shared with no one, so a reader on
// the loading thread can build it; the document nodes are made from it on the
// thread that owns the documents (appendToNode).
class VContentRecord {
public:
    // An element with that tag name.
    static VContentRecord element(const QString& name);
    // A text of escaped XML content.
    static VContentRecord text(const QString& escapedText);
    static VContentRecord text(QStringView escapedText);

    bool isText() const { return m_name.isNull(); }
    const QString& name() const { return m_name; }
    const QString& text() const { return m_text; }

    const DyXMLAttributeDictionary& attributes() const { return m_attributes; }
    // Null when the element has no such attribute.
    QString attribute(const QString& name) const;
    // Sets (or replaces) an attribute; the value must be escaped already.
    void setAttribute(const QString& name, const QString& escapedValue);
    void removeAttribute(const QString& name);

    const std::vector<VContentRecord>& children() const { return m_children; }
    std::vector<VContentRecord>& children() { return m_children; }
    // The first element child of that name; nullptr when there is none. The
    // pointer is valid until the children change.
    VContentRecord* child(const QString& name);
    const VContentRecord* child(const QString& name) const;
    // The first element child of that name, appended when there is none.
    VContentRecord& childOrNew(const QString& name);
    VContentRecord& appendChild(VContentRecord child);

    // The XML text of the children, written compactly (no indentation): what
    // a rich-text element holds.
    QString childrenXMLString() const;
    // The XML text of the record itself.
    QString xmlString() const;

    // Builds the record as nodes of the document below parent, as parsing its
    // XML text would: each element made by the document's element class and
    // kept only where the document type allows it, texts as the parser keeps
    // them. Answers the node made, or nullptr when it was refused.
    std::shared_ptr<DyXMLNode> appendToNode(DyXMLDocument& document, const std::shared_ptr<DyXMLNode>& parent) const&;
    // The same, the record's attributes moved into the nodes (the record is spent).
    std::shared_ptr<DyXMLNode> appendToNode(DyXMLDocument& document, const std::shared_ptr<DyXMLNode>& parent) &&;

    // Room for so many attributes and children (a reader knows its usual counts).
    void reserve(qsizetype attributes, qsizetype children);

private:
    void appendXMLString(QString& out) const;
    template <class Record>
    static std::shared_ptr<DyXMLNode> appendToNode(Record& record, DyXMLDocument& document,
                                                   const std::shared_ptr<DyXMLNode>& parent);

    QString m_name;
    QString m_text;
    DyXMLAttributeDictionary m_attributes;
    std::vector<VContentRecord> m_children;
};
