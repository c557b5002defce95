#pragma once

#include "DyDOMModel/DyDocumentLocation.h"
#include "DyDOMModel/DyXMLNode.h"
#include "DyXMLParser/DyXMLModel.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QUrl>
#include <functional>
#include <span>

class DyXMLDocumentType;
class DyXMLElement;

// A parsed XML document. Its top-level nodes (XML declaration, document
// type, comments and the root element) are the children of a plain node, the
// container (rootElement). The root element of a calendar file is called the
// entity section ("events", "todos", "notes", "categories").
//
// The document is the model of the parser: its callbacks build the tree, and
// every element and text node is validated against the document type before
// it is appended. The document itself is not a DyXMLModel; parserModel()
// answers the model that forwards the parser's calls to it.
//
// The document types are shared by all documents of the process. One is
// read, with every declaration expanded, under a lock the first time a
// document names it; validation then only reads it, so documents may be
// parsed on several threads at once. A document's tree itself belongs to
// one thread at a time.
class DyXMLDocument : public DyXMLNode {
public:
    // Makes the element for a tag name: what every parsed element of every
    // document of the process becomes.
    using ElementFactory = std::function<std::shared_ptr<DyXMLElement>(const QString& tagName)>;

    DyXMLDocument() = default;
    ~DyXMLDocument() override;

    QString className() const override;
    static QString classType();
    QString type() const override;

    // The link its nodes keep to it: empty while the document is not held by
    // a shared pointer (its nodes then answer no owner).
    DyXMLOwnerLink ownerLink();

    // --- DyXMLDocumentCreation
    // A new empty document (container only, no document type).
    static std::shared_ptr<DyXMLDocument> document();
    // Parses the text. Text that is only white space is one blank, or nothing
    // when it begins with a line break (the writer's formatting before a tag).
    // Parser exceptions and assertion failures reach the caller.
    static std::shared_ptr<DyXMLDocument> documentWithString(const QString& text);
    // The bytes read as UTF-8. Bytes that are not UTF-8 give nothing and a log line.
    static std::shared_ptr<DyXMLDocument> documentWithData(const QByteArray& data);
    // Bytes given as runs read one after the other (DyXMLParser::parseXMLData).
    static std::shared_ptr<DyXMLDocument> documentWithData(std::span<const QByteArrayView> runs);
    // The file's bytes through documentWithData; the document's name is the path.
    // A file that cannot be read gives nothing and a log line.
    static std::shared_ptr<DyXMLDocument> documentWithContentsOfFile(const QString& path);
    // File URLs only (repaired first); the document's name is the URL's text.
    // Any other URL gives nothing and a log line: remote documents are
    // fetched, with time-outs, by the document registry.
    static std::shared_ptr<DyXMLDocument> documentWithContentsOfURL(const QUrl& url);

    // Where the document lives, as the registry knows it; null for a
    // document of no calendar (pasteboard, drags, parsed text). Setting it
    // names the document by the location's key.
    const DyDocumentLocation& location() const { return m_location; }
    void setLocation(const DyDocumentLocation& location)
    {
        m_location = location;
        setName(location.key());
    }

    std::shared_ptr<DyXMLDocumentType> documentType() const { return m_documentType; }
    void setDocumentType(std::shared_ptr<DyXMLDocumentType> documentType);
    // The container of the top-level nodes (not the XML root element).
    DyXMLNodeRef rootElement() const;
    void setRootElement(DyXMLNodeRef container);

    // Every element with the tag below parent, in document order.
    void addElementsWithTagName(const QString& tagName, const DyXMLNode* parent, DyXMLNodeList& array) const;
    // Every element with the tag in the document; nothing when none.
    std::optional<DyXMLNodeList> elementsByTagName(const QString& tagName) const;

    // --- Entity sections
    // The first top-level element with that tag.
    std::shared_ptr<DyXMLElement> elementWithName(const QString& name) const;
    // Removes every child of the section equal to the node. A missing section
    // is an assertion failure.
    void removeChildFromEntityNamed(const platform::Object* node, const QString& name);
    template <class T> void removeChildFromEntityNamed(const std::shared_ptr<T>& node, const QString& name) { removeChildFromEntityNamed(static_cast<const platform::Object*>(node.get()), name); }
    // Appends the node to the section when the document type allows it there.
    // A missing section is an assertion failure.
    void appendChildToEntityNamed(const DyXMLNodeRef& node, const QString& name);
    // Replaces the section's children by the list (their parents are not set).
    // A missing section is an assertion failure.
    void setChildsForEntityNamed(const DyXMLNodeList& children, const QString& name);
    // Appends the node under the parent unless the document type rejects it.
    void appendChildToParent(const DyXMLNodeRef& node, DyXMLNode* parent);

    // --- The parser's callbacks (DyXMLModel)
    void startParsing() {}
    void finishParsing() {}
    platform::ObjectRef createDocumentType(const QString& name, const QString& systemID, const QString& publicID,
                                           const QString& ndata, const QString& internal, const platform::ObjectRef& parent);
    // Text stands only under an element whose declaration allows it.
    bool acceptsTextUnder(const platform::ObjectRef& parent);
    platform::ObjectRef createTextNode(const QString& text, const platform::ObjectRef& parent);
    platform::ObjectRef createElement(const QString& name, std::optional<DyXMLAttributeDictionary> attributes, bool& isEmpty,
                                      const platform::ObjectRef& parent);
    // The same from the parser's list, moved into storage of the right size.
    platform::ObjectRef createElement(const QString& name, DyXMLAttributeList& attributes, bool& isEmpty,
                                      const platform::ObjectRef& parent);
    platform::ObjectRef createEntity(const QString& name, const QString& value, const platform::ObjectRef& parent);
    platform::ObjectRef createElementDeclGroup(const QString& token, char16_t delimiter, const platform::ObjectRef& parent);
    platform::ObjectRef createElementDecl(const QString& name, const QString& value, const platform::ObjectRef& parent);
    platform::ObjectRef createAttributeDeclGroup(const QString& name, const QString& type, const QString& options,
                                                 const platform::ObjectRef& parent);
    platform::ObjectRef createAttributeDecl(const QString& name, const QString& value, const platform::ObjectRef& parent);
    platform::ObjectRef createEndTag(const QString& name, const platform::ObjectRef& parent) { return nullptr; }
    platform::ObjectRef createComment(const QString& text, const platform::ObjectRef& parent);
    platform::ObjectRef createPI(const QString& name, std::optional<DyXMLAttributeDictionary> attributes,
                                 const platform::ObjectRef& parent);

    // The model that hands the parser's calls to this document (which must
    // outlive the parse).
    std::shared_ptr<DyXMLModel> parserModel();

    // The element class: the process-wide factory of parsed elements
    // (DyXMLElement unless replaced).
    const ElementFactory& elementClass() const;
    // Replaces it for every document of the process; an empty factory
    // restores DyXMLElement.
    static void setElementClass(ElementFactory factory);

    // The document type read for a name, from the process-wide table.
    static std::shared_ptr<DyXMLDocumentType> sharedDocumentTypeNamed(const QString& name);

    // The file text: every top-level node followed by a line feed.
    QString description() const override;
    void appendDescription(QString& out) const override;

    // Lazy expansion of declarations: a parser with the declaration's owner
    // document as model reads the text with the declaration as parent.
    enum DeclarationText { ContentModel, AttributeList };
    static void expandDeclaration(DyXMLNode& declaration, const QString& text, DeclarationText kind);

protected:
    DyXMLNodeRef newInstance() const override;

private:
    // Text the document type allows under the parent, as createTextNode makes it.
    // collected: where the parent's children are collected while it is open
    // (see DyXMLNode::listAhead), when they are.
    DyXMLNodeRef appendText(QString&& text, DyXMLNode* parent, std::vector<DyXMLNodeRef>* collected = nullptr);
    // How a parsed element answers its name, and its kind.
    struct ParsedName {
        bool asGiven = false;  // name() is the name given (equal text)
        bool sameText = false; // name() shares the given text's characters (the element holds it)
        bool element = false;  // isElementNode()
    };
    // A parsed element with its attributes, appended under the parent when
    // the document type lets it stand there.
    // named: set to how the element answers its name.
    // parentName: the identity of the parent's name text, when the caller
    // knows it (an element whose name is a text it holds).
    // collected: as for appendText.
    // (Held as the tree lists it: appending it makes no converted copy.)
    DyXMLNodeRef parsedElement(const QString& name, DyXMLAttributes attributes, DyXMLNode* parent,
                               ParsedName* named = nullptr, const void* parentName = nullptr,
                               std::vector<DyXMLNodeRef>* collected = nullptr);
    // Appends the node under the parent, or lists it ahead among the
    // parent's collected children.
    static void appendParsed(const DyXMLNodeRef& node, DyXMLNode& parent, std::vector<DyXMLNodeRef>* collected);
    // Whether the document type lets the node stand under the parent.
    // nodeName: the node's name() when the caller has it.
    bool admits(const DyXMLNode& node, const DyXMLNode& parent, const QString* nodeName = nullptr);
    // Whether text may stand under an element of that name.
    bool acceptsTextUnderElementNamed(const QString& name);

    // The document type's answers for the names this document met, by the
    // identity of their texts: the parser hands each name over as one shared
    // text, and element classes name themselves with constant texts, so most
    // questions are answered without hashing a name.
    struct Answers;
    Answers& answers();
    Answers& renewedAnswers();
    std::shared_ptr<Answers> m_answers;
    std::shared_ptr<DyXMLDocumentType> m_documentType;
    mutable DyXMLNodeRef m_container;
    DyXMLOwnerLink m_ownerLink;
    DyDocumentLocation m_location;
    qsizetype m_sourceLength = 0;

    friend class DyXMLDocumentModel;
    friend class DyXMLParallelParse;
};
