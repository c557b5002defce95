#pragma once

#include "platform/core/Object.h"
#include "platform/core/OrderedDictionary.h"

#include <QString>
#include <optional>
#include <utility>
#include <vector>

class DyXMLParser;

// Attribute name to value, in the order the attributes stand in the tag.
// Values are the raw (still escaped) texts of the file.
using DyXMLAttributeDictionary = platform::OrderedDictionary<QString, QString>;
// The same attributes as the parser lists them for a start tag: distinct
// names (a repeated name keeps its first place and takes its last value).
using DyXMLAttributeList = std::vector<std::pair<QString, QString>>;

// The receiver of the parser's callbacks (the DyXMLModel protocol), and the
// base class that adopts it: every create operation answers nothing and
// startParsing/finishParsing do nothing, so a model built on it reports
// nothing. A create operation answers the object that becomes the parent of
// what follows, where that applies. Parents are opaque to the parser.
class DyXMLModel : public platform::Object {
public:
    using ObjectRef = platform::ObjectRef;

    QString className() const override { return QStringLiteral("DyXMLModel"); }

    virtual ObjectRef rootElement();
    virtual void startParsing();
    virtual void finishParsing();
    // Asked before the first text under the parent is read out: a model that
    // would drop it answers false and is spared making the text. The answer
    // holds for every text under the parent until its end tag. True unless
    // replaced.
    virtual bool acceptsTextUnder(const ObjectRef& parent);
    virtual ObjectRef createTextNode(const QString& text, const ObjectRef& parent);
    // What the parser calls for text: a text it no longer needs, which the
    // model may keep without a copy. By default createTextNode answers.
    virtual ObjectRef createTextNodeTaking(QString&& text, const ObjectRef& parent);
    // attributes: nothing when the tag has none. isEmpty: the model may change it.
    virtual ObjectRef createElement(const QString& name, std::optional<DyXMLAttributeDictionary> attributes, bool& isEmpty,
                                    const ObjectRef& parent);
    // What the parser calls for a start tag: the attributes in its own list
    // (empty when the tag has none), which the model may move from and must
    // not keep. A model that stores attributes its own way answers here and is
    // spared a dictionary per tag; by default the dictionary is made and
    // createElement answers.
    virtual ObjectRef createElementWithAttributeList(const QString& name, DyXMLAttributeList& attributes, bool& isEmpty,
                                                     const ObjectRef& parent);
    // The dictionary of a list (nothing for an empty one); the list is moved from.
    static std::optional<DyXMLAttributeDictionary> attributeDictionary(DyXMLAttributeList& attributes);
    // text: a null QString for an empty comment.
    virtual ObjectRef createComment(const QString& text, const ObjectRef& parent);
    virtual ObjectRef createPI(const QString& name, std::optional<DyXMLAttributeDictionary> attributes, const ObjectRef& parent);
    virtual ObjectRef createEntity(const QString& name, const QString& value, const ObjectRef& parent);
    virtual ObjectRef createEndTag(const QString& name, const ObjectRef& parent);
    virtual ObjectRef createElementDecl(const QString& name, const QString& value, const ObjectRef& parent);
    virtual ObjectRef createAttributeDecl(const QString& name, const QString& value, const ObjectRef& parent);
    // token: null when a delimiter stood right there; delimiter: 0 at the end of the text.
    virtual ObjectRef createElementDeclGroup(const QString& token, char16_t delimiter, const ObjectRef& parent);
    // type and options are null for a parameter-entity reference.
    virtual ObjectRef createAttributeDeclGroup(const QString& name, const QString& type, const QString& options,
                                               const ObjectRef& parent);
    // Each identifier may be null.
    virtual ObjectRef createDocumentType(const QString& name, const QString& systemID, const QString& publicID,
                                         const QString& ndata, const QString& internal, const ObjectRef& parent);

    // The description of the root element.
    QString description() const override;
};

// The operation a parser offers to read DTD text for a document type node
// (parseString:forDocumentType:).
using DyXMLParserAction = void (DyXMLParser::*)(const QString& text, const platform::ObjectRef& documentType);

// The protocol the parser hands itself to right after the document type
// callback ("DyXMLParser" as a protocol name, which the parser class already
// has): the node decides when to read its DTD.
class DyXMLParserProtocol {
public:
    virtual ~DyXMLParserProtocol() = default;
    virtual void setParser(DyXMLParser& parser, DyXMLParserAction action) = 0;
};
