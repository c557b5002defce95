#pragma once

#include "DyXMLParser/DyXMLModel.h"
#include "platform/core/Object.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>

namespace platform {
class Scanner;
class TextStore;
}

// Text constants of the XML library; each value equals its name.
inline const QString XMLTreeTagName = QStringLiteral("XMLTreeTagName");
inline const QString XMLTreeParagraphStyle = QStringLiteral("XMLTreeParagraphStyle");
inline const QString XMLTreeData = QStringLiteral("XMLTreeData");
inline const QString XMLTreeFilename = QStringLiteral("XMLTreeFilename");
inline const QString XMLTree = QStringLiteral("XMLTree");
inline const QString XMLDocument = QStringLiteral("XMLDocument");
inline const QString XMLParsed = QStringLiteral("XMLParsed");

// Reads XML text with a small state machine and reports every construct to a
// model (DyXMLModel). Text and attribute values reach the model exactly as
// they stand in the file, still escaped. The same machine reads DTD text.
//
// Malformed text never hangs or overflows the stack: empty constructs ("<>",
// "</>", "<??>") are passed over up to and past their ">", a construct cut off
// by the end of the text ends the parse quietly, and nesting is kept on an
// explicit stack, not on the call stack.
//
// One parse at a time; a parser is used by one thread at a time.
class DyXMLParser : public platform::Object {
public:
    using ModelFactory = std::function<std::shared_ptr<DyXMLModel>()>;

    enum ParseState : unsigned {
        TextState = 0,              // text up to the next "<"
        DocumentTypeState = 1,      // <!DOCTYPE
        ElementDeclarationState = 2, // <!ELEMENT
        EntityDeclarationState = 3, // <!ENTITY
        AttributeListState = 4,     // <!ATTLIST
        CommentState = 5,           // <!--
        ProcessingInstructionState = 6, // <?
        MarkupState = 7,            // just after "<"
        StartTagState = 8,
        EndTagState = 9,            // </
    };

    DyXMLParser();
    explicit DyXMLParser(const QString& text);
    explicit DyXMLParser(std::shared_ptr<DyXMLModel> model);

    QString className() const override { return QStringLiteral("DyXMLParser"); }

    // --- DyXMLParserCreation ---
    static std::shared_ptr<DyXMLParser> parser();
    static std::shared_ptr<DyXMLParser> parserWithString(const QString& text);
    static std::shared_ptr<DyXMLParser> parserWithModel(std::shared_ptr<DyXMLModel> model);
    // The file's text as the platform reads text files: UTF-16 or UTF-8 after a
    // byte-order mark, otherwise the system's 8-bit encoding. A file that
    // cannot be read gives a parser without text.
    static std::shared_ptr<DyXMLParser> parserWithContentsOfFile(const QString& path);

    // --- Configuration ---
    // The model made when a parse starts without one (default: DyXMLModel).
    void setModelClass(ModelFactory factory) { m_modelClass = std::move(factory); }
    template <class Model> void setModelClass()
    {
        setModelClass([] { return std::make_shared<Model>(); });
    }
    const QString& xmlString() const { return m_xmlString; }
    void setXMLString(const QString& text) { m_xmlString = text; }
    const std::shared_ptr<DyXMLModel>& xmlModel() const { return m_xmlModel; }
    void setXMLModel(std::shared_ptr<DyXMLModel> model) { m_xmlModel = std::move(model); }
    // White-space-only text is reported as a single blank.
    bool ignoreEmptyTextNodes() const { return m_ignoreEmptyTextNodes; }
    void setIgnoreEmptyTextNodes(bool flag) { m_ignoreEmptyTextNodes = flag; }
    // Kept for the model's use; the parser itself never reads it.
    bool isValidatingParser() const { return m_validatingParser; }
    void setValidatingParser(bool flag) { m_validatingParser = flag; }
    unsigned parseState() const { return m_parseState; }

    // --- Parsing ---
    // A null text is the assertion failure "DyXMLParser: parseXMLString:model: string == nil".
    void parseXMLString(const QString& text, std::shared_ptr<DyXMLModel> model);
    // With the parser's model, made from the model class when there is none.
    void parseXMLString(const QString& text);
    // The held text.
    void parseXMLString();
    void parseXMLFile(const QString& path);
    // A document's UTF-8 bytes, parsed as parseXMLString parses their text,
    // but decoded a piece at a time: only the piece being read is held as
    // decoded text, and text and attribute values get characters of their own
    // in blocks shared by values (TextStore), so that a tree keeps just its
    // values' characters. A construct that runs past a piece's end is read
    // again with the next piece. Answers the number of characters read (up
    // to the end tag that ends the parse, if one does); nothing when the bytes are not
    // UTF-8, which are not parsed at all (no callback). pieceBytes: the least
    // number of bytes decoded at a time.
    // check: with WhileParsing, the bytes are checked a piece at a time as
    // they are decoded rather than all before the parse, and bytes that are
    // not UTF-8 end the parse where they stand (finishParsing follows), the
    // callbacks for what came before them made: for a model whose work is
    // dropped when the parse fails.
    enum class UTF8Check { BeforeParsing, WhileParsing };
    static constexpr qsizetype kPieceBytes = 64 * 1024;
    std::optional<qsizetype> parseXMLData(const QByteArray& data, std::shared_ptr<DyXMLModel> model,
                                          qsizetype pieceBytes = kPieceBytes, UTF8Check check = UTF8Check::BeforeParsing);
    // The document's bytes as runs read one after the other, as if they
    // were one array (no copy of them is made); a run ends between two
    // characters.
    std::optional<qsizetype> parseXMLData(std::span<const QByteArrayView> runs, std::shared_ptr<DyXMLModel> model,
                                          qsizetype pieceBytes = kPieceBytes, UTF8Check check = UTF8Check::BeforeParsing);
    // False when no text is held; otherwise parses it and answers whether a model is set.
    bool parseXML();
    // Reads a start tag's text (without "<", ">" and the empty-element "/"):
    // the name goes to `name`; the attributes in the order they stand, or
    // nothing when there is none. No readable name raises
    // "DyXMLParserException" "Can't parse tag name in string=%@".
    std::optional<DyXMLAttributeDictionary> parseStartTag(QString& name, QStringView tagText);
    // Runs the state machine from the scanner's position with `parent` as the
    // parent of the top level, until the text ends or an end tag closes `parent`.
    void parseWithScanner(platform::Scanner& scanner, const platform::ObjectRef& parent);
    // parseString(text, documentType), handed to document type nodes.
    DyXMLParserAction documentParserAction() const;

    // --- DyXMLParserExtensions: reading DTD text ---
    // Runs the state machine over DTD text with the document type node as parent.
    void parseString(const QString& text, const platform::ObjectRef& documentType);
    // The content-model tokeniser: one createElementDeclGroup per token.
    void parseElementDeclaration(const QString& text, const platform::ObjectRef& element);
    // The attribute-list tokeniser: one createAttributeDeclGroup per definition.
    void parseAttributeDeclaration(const QString& text, const platform::ObjectRef& element);
    void parseElementDeclarationWithScanner(platform::Scanner& scanner, const platform::ObjectRef& parent);
    void parseAttributeDeclarationWithScanner(platform::Scanner& scanner, const platform::ObjectRef& parent);
    // Forwards one content-model token to the model; answers the model's group.
    platform::ObjectRef declaration(const QString& token, char16_t delimiter, const platform::ObjectRef& group);

private:
    struct MachineRun;
    enum class RunEnd { TextEnded, ParentClosed };
    // The state machine over the scanner's text; the run holds what lasts
    // from one piece of a document to the next. A run that expects more
    // text stops before a construct that its text cuts off, the scanner
    // left at the construct's start.
    RunEnd runMachine(platform::Scanner& scanner, MachineRun& run);
    // The machine's steps: text and tags, one after another while nothing
    // else comes (nothing when the machine goes on), and any other step
    // (false when it is cut off and taken again with more text).
    std::optional<RunEnd> readContent(platform::Scanner& scanner, MachineRun& run, DyXMLModel& model);
    bool markupStep(platform::Scanner& scanner, MachineRun& run, DyXMLModel& model);
    bool cutOff(platform::Scanner& scanner, const MachineRun& run, qsizetype stepStart, unsigned stepState);
    static QString contentsOfFile(const QString& path);
    // The model that receives the callbacks: the parser's, or one that reports nothing.
    std::shared_ptr<DyXMLModel> callbackModel() const;
    // Element and attribute names repeat all through a document: one shared
    // text per name rather than one allocation per occurrence; the same name
    // is always the same text within a parser's life.
    struct Name {
        QString text;
        size_t hash = 0;
        // Whether the name may stand as a tag, once a tag has asked.
        enum Kind : unsigned char { Unchecked, XMLName, NotXMLName } kind = Unchecked;
        // For a tag name: the names of the first attributes of its latest
        // tag, which its next tag mostly has again in the same order.
        std::array<Name*, 8> attributeNames{};
        // The four tags that followed its latest tags, the latest first:
        // documents repeat their shape.
        std::array<Name*, 4> nextTags{};
        // For an attribute's name: the number of the latest tag it stood in
        // (see m_tagsRead).
        std::uint64_t attributeOfTag = 0;
    };
    // The table's entry for a name that is not empty, made when there is
    // room; nothing once the table is full.
    Name* nameEntry(QStringView name);
    QString sharedName(QStringView name);
    // Reads a start tag's text whose name must be an XML name: answers the
    // name's text (the table's, or `own` when the table is full), or nothing
    // (and nothing read) when it is not an XML name.
    const QString* readStartTag(QStringView tagText, QString& own, DyXMLAttributeList& attributes);
    // The attributes after a tag's name, up to the end of the scanner's text,
    // into the list (emptied first).
    void readAttributes(platform::Scanner& scanner, DyXMLAttributeList& attributes);
    // The same from a position of the tag's text; tag: the table's entry of
    // the tag's name, if it has one.
    void readAttributes(QStringView tagText, qsizetype from, DyXMLAttributeList& attributes, Name* tag = nullptr);
    // A part of the text being parsed as a text of its own. A part of a
    // whole parsed text shares its characters (no copy, no allocation):
    // values and texts of a tree keep the decoded text alive rather than each
    // holding a copy of their piece of it. Parsing bytes, a part is copied to
    // the parse's store instead.
    [[gnu::always_inline]] QString textOf(QStringView part) const;

    ModelFactory m_modelClass;
    QString m_xmlString;
    QString m_source; // the text of the parse under way
    platform::TextStore* m_store = nullptr; // the values' store of a parse of bytes
    std::shared_ptr<DyXMLModel> m_xmlModel;
    unsigned m_parseState = TextState;
    bool m_ignoreEmptyTextNodes = false;
    bool m_validatingParser = false;
    std::array<Name, 512> m_names; // a power of two
    size_t m_sharedNames = 0;
    Name* m_latestTag = nullptr; // the table's entry of the latest tag's name
    std::uint64_t m_tagsRead = 0; // the tags whose attributes were read, each numbered
};
