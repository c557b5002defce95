#include "DyDOMModel/DyXMLDocument.h"

#include "DyDOMModel/DyXMLAttributeDecl.h"
#include "DyDOMModel/DyXMLAttributeDeclGroup.h"
#include "DyDOMModel/DyXMLComment.h"
#include "DyDOMModel/DyXMLDocumentType.h"
#include "DyDOMModel/DyXMLElement.h"
#include "DyDOMModel/DyXMLElementDecl.h"
#include "DyDOMModel/DyXMLElementDeclGroup.h"
#include "DyDOMModel/DyXMLEntity.h"
#include "DyDOMModel/DyXMLProcessingInstruction.h"
#include "DyDOMModel/DyXMLText.h"
#include "DyXMLParser/DyXMLParser.h"
#include "DyXMLParser/StringStringExtensions.h"
#include "platform/core/Assertion.h"
#include "platform/core/Log.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <mutex>

namespace {
// Every parent the parser hands back is a node this document answered.
DyXMLNode* asNode(const platform::ObjectRef& object) { return static_cast<DyXMLNode*>(object.get()); }

// The parsed texts are moved, not copied, into storage of the right size;
// the parser has already kept one value per name.
DyXMLAttributes attributesFrom(DyXMLAttributeDictionary&& parsed)
{
    DyXMLAttributes attributes;
    if (parsed.isEmpty())
        return attributes;
    attributes.reserve(parsed.size());
    for (auto& [name, value] : parsed)
        attributes.emplaceDistinct(std::move(name), std::move(value));
    parsed.clear();
    return attributes;
}

// Most elements have none: asked first, in place.
DyXMLAttributes attributesFrom(DyXMLAttributeList& parsed)
{
    return parsed.empty() ? DyXMLAttributes() : DyXMLAttributes::movedFromDistinct(parsed);
}

// The identity of a name text (its characters are shared by every copy).
const void* identityOf(const QString& name) { return name.constData(); }

} // namespace

// Hands the parser's calls to a document. The document does not own it; the
// parser does, for the length of a parse.
class DyXMLDocumentModel final : public DyXMLModel {
public:
    explicit DyXMLDocumentModel(DyXMLDocument* document) : m_document(document) {}
    // A parse that stopped midway leaves its open elements with the
    // children it read.
    ~DyXMLDocumentModel() override { settleAll(); }

    QString className() const override { return QStringLiteral("DyXMLDocumentModel"); }

    ObjectRef rootElement() override { return m_document->rootElement(); }
    void startParsing() override
    {
        settleAll(); // what an earlier parse that failed left
        ++m_parses;
        m_document->startParsing();
    }
    // Elements left open at the end of the text keep what was read in them.
    void finishParsing() override
    {
        settleAll();
        if (m_parses > 0)
            --m_parses;
        m_document->finishParsing();
    }
    // An open element made here was answered for when it was made.
    bool acceptsTextUnder(const ObjectRef& parent) override
    {
        const OpenElement* open = innermost(parent.get());
        return open ? open->textAllowed : m_document->acceptsTextUnder(parent);
    }
    ObjectRef createTextNode(const QString& text, const ObjectRef& parent) override
    {
        return createTextNodeTaking(QString(text), parent);
    }
    ObjectRef createTextNodeTaking(QString&& text, const ObjectRef& parent) override
    {
        if (OpenElement* open = innermost(parent.get()))
            return open->textAllowed ? m_document->appendText(std::move(text), asNode(parent), collectorOf(*open)) : nullptr;
        settle(parent.get());
        return m_document->createTextNode(text, parent);
    }
    ObjectRef createElement(const QString& name, std::optional<DyXMLAttributeDictionary> attributes, bool& isEmpty,
                            const ObjectRef& parent) override
    {
        settle(parent.get());
        return m_document->createElement(name, std::move(attributes), isEmpty, parent);
    }
    // Every start tag comes here: what it calls (node making, attribute
    // handover, collection) is in line, where the calls cost about as much
    // as their work.
    [[gnu::flatten]] ObjectRef createElementWithAttributeList(const QString& name, DyXMLAttributeList& attributes,
                                                              bool& isEmpty, const ObjectRef& parent) override
    {
        // A parent made here is known by its name text: validation need not
        // ask it for its name.
        OpenElement* above = innermost(parent.get());
        std::vector<DyXMLNodeRef>* collected = above ? collectorOf(*above) : collectorFor(parent.get());
        DyXMLDocument::ParsedName named;
        DyXMLNodeRef element = m_document->parsedElement(name, attributesFrom(attributes), asNode(parent), &named,
                                                         above ? above->name : nullptr, collected);
        if (!isEmpty) {
            // Text stands under nearly every element that has content:
            // answered now, from the name at hand when it is the element's.
            const bool textAllowed = named.asGiven && named.element
                                         ? m_document->acceptsTextUnderElementNamed(name)
                                         : m_document->acceptsTextUnder(element);
            // Mostly its parent's collected children hold it (asked before
            // the entries may move).
            const bool heldBelow = collected && !collected->empty() && collected->back() == element;
            if (m_depth == m_open.size())
                m_open.emplace_back();
            OpenElement& open = m_open[m_depth++];
            open.element = element.get();
            open.textAllowed = textAllowed;
            open.name = named.sameText ? identityOf(name) : nullptr;
            open.collecting = m_parses > 0;
            if (open.collecting && !heldBelow)
                open.kept = element;
        }
        return element;
    }
    ObjectRef createComment(const QString& text, const ObjectRef& parent) override
    {
        settle(parent.get());
        return m_document->createComment(text, parent);
    }
    ObjectRef createPI(const QString& name, std::optional<DyXMLAttributeDictionary> attributes, const ObjectRef& parent) override
    {
        settle(parent.get());
        return m_document->createPI(name, std::move(attributes), parent);
    }
    ObjectRef createEntity(const QString& name, const QString& value, const ObjectRef& parent) override
    {
        settle(parent.get());
        return m_document->createEntity(name, value, parent);
    }
    ObjectRef createEndTag(const QString& name, const ObjectRef& parent) override
    {
        // The parser lets the element go after its end tag: another node
        // may then be made at its address. An end tag for any other parent
        // leaves nothing known that could be trusted.
        if (OpenElement* open = innermost(parent.get())) {
            settle(*open);
            --m_depth;
        } else {
            closeAll();
        }
        return m_document->createEndTag(name, parent);
    }
    ObjectRef createElementDecl(const QString& name, const QString& value, const ObjectRef& parent) override
    {
        settle(parent.get());
        return m_document->createElementDecl(name, value, parent);
    }
    ObjectRef createAttributeDecl(const QString& name, const QString& value, const ObjectRef& parent) override
    {
        settle(parent.get());
        return m_document->createAttributeDecl(name, value, parent);
    }
    ObjectRef createElementDeclGroup(const QString& token, char16_t delimiter, const ObjectRef& parent) override
    {
        settle(parent.get());
        return m_document->createElementDeclGroup(token, delimiter, parent);
    }
    ObjectRef createAttributeDeclGroup(const QString& name, const QString& type, const QString& options,
                                       const ObjectRef& parent) override
    {
        settle(parent.get());
        return m_document->createAttributeDeclGroup(name, type, options, parent);
    }
    ObjectRef createDocumentType(const QString& name, const QString& systemID, const QString& publicID,
                                 const QString& ndata, const QString& internal, const ObjectRef& parent) override
    {
        settle(parent.get());
        return m_document->createDocumentType(name, systemID, publicID, ndata, internal, parent);
    }
    QString description() const override { return m_document->description(); }

private:
    // The elements made here that the parser holds open, from a start tag
    // with content to its end tag (so that no other node has the address
    // meanwhile), innermost last, in step with the parser's own parents:
    // what the document answered about text under each, and the identity of
    // its name text when the element holds the text the parser gave.
    //
    // While a parse runs (from startParsing to finishParsing), the elements
    // and text parsed under an open element are collected in its entry, and
    // the element lists them in one step at its end tag: one allocation of
    // the exact size a list, where appending one by one would grow it
    // several times. Nothing reads an open element's children meanwhile but
    // the nodes appended otherwise (comments, instructions, declarations,
    // text the model was not asked about first), which settle the collected
    // children first, so that every list has its nodes in the order read.
    // Until an entry is settled its element is held by the collected
    // children of the entry below, or, when it stands in no such list, by
    // the entry itself: entries are settled innermost first, each while the
    // one below still holds its element. Entries past the open
    // ones hold no element and are kept for their lists' room, to collect
    // again at that depth.
    struct OpenElement {
        DyXMLNode* element = nullptr;
        bool textAllowed = false;
        bool collecting = false;
        const void* name = nullptr;
        DyXMLNodeRef kept;
        std::vector<DyXMLNodeRef> children;
    };
    // The innermost open element when it is the parent; nothing otherwise.
    OpenElement* innermost(const platform::Object* parent)
    {
        return parent && m_depth > 0 && m_open[m_depth - 1].element == parent ? &m_open[m_depth - 1] : nullptr;
    }
    static std::vector<DyXMLNodeRef>* collectorOf(OpenElement& open)
    {
        return open.collecting ? &open.children : nullptr;
    }
    // Where children of the parent are collected: the innermost open
    // element's list. A parent out of step with the open elements settles
    // them all, and nothing is known of them any more.
    std::vector<DyXMLNodeRef>* collectorFor(const platform::Object* parent)
    {
        if (OpenElement* open = innermost(parent))
            return collectorOf(*open);
        closeAll();
        return nullptr;
    }
    // Before a node is appended to the parent other than through collection.
    void settle(const platform::Object* parent)
    {
        if (OpenElement* open = innermost(parent))
            settle(*open);
        else
            closeAll();
    }
    static void settle(OpenElement& open)
    {
        if (std::exchange(open.collecting, false)) {
            open.element->appendCollectedChildren(open.children);
            open.kept.reset();
        }
    }
    void settleAll()
    {
        for (size_t i = m_depth; i > 0; --i)
            settle(m_open[i - 1]);
    }
    void closeAll()
    {
        settleAll();
        m_depth = 0;
    }

    DyXMLDocument* m_document;
    std::vector<OpenElement> m_open;
    size_t m_depth = 0; // the open elements: the first entries of m_open
    int m_parses = 0;
};

namespace {

QString describe(const platform::Object* object) { return object ? object->description() : QStringLiteral("(null)"); }

// The factory that replaces the element class, if any. Read for every
// element parsed: a pointer set without any initialization order (the
// element class is replaced as libraries load), nothing while it is not.
DyXMLDocument::ElementFactory* replacedElementFactory = nullptr;

// The process-wide document types by name. Each is kept with the holder
// document that owns it, for the life of the process.
struct SharedDocumentType {
    std::shared_ptr<DyXMLDocument> holder;
    std::shared_ptr<DyXMLDocumentType> documentType;
};

QHash<QString, SharedDocumentType>& documentTypeTable()
{
    static QHash<QString, SharedDocumentType> table;
    return table;
}

// Documents may be parsed on several threads: the table, and the shared
// node's place among the latest document's top-level nodes, change under it.
std::mutex& documentTypeMutex()
{
    static std::mutex mutex;
    return mutex;
}

} // namespace

// Only positive answers are kept: a refused node is asked again, so that
// every refusal is logged as before. The names asked about are kept alive
// with the answers, so that their identities cannot be reused by other
// texts. Names that are not shared would each add an answer: past a limit
// nothing more is kept. A declaration added to the document type later
// starts the answers afresh.
struct DyXMLDocument::Answers {
    static constexpr size_t kNamesKept = 4096;

    const DyXMLDocumentType* documentType = nullptr;
    quint64 declarationChanges = 0;
    QHash<std::pair<const void*, const void*>, bool> validChildren;
    QHash<const void*, bool> textAllowed;
    std::vector<QString> names;
    // The latest kept answers, in front of the tables: a parse asks about the
    // same few names again and again (about text for every piece of text,
    // whether it is kept or not). A slot holds one answer of its table;
    // there are many more slots than names, so two seldom share one.
    struct RecentText {
        const void* parent = nullptr;
        bool allowed = false;
    };
    std::array<RecentText, 256> recentText;
    std::array<std::pair<const void*, const void*>, 512> recentChildren{};

    bool canKeep() const { return names.size() < kNamesKept; }
    // Whether text may stand under the name, past the recent answers.
    bool textAllowedUnder(const DyXMLDocumentType& documentType, const QString& parentName);
    // The names' texts lie close together: their addresses are mixed, and
    // the slot is the product's top bits (the best mixed), so that the few
    // names of a document seldom share a slot.
    static size_t slotOf(std::uintptr_t bits, size_t count)
    {
        return size_t((bits * 0x9E3779B97F4A7C15u) >> (64 - std::countr_zero(count)));
    }
    static size_t slotOf(const void* identity, size_t count) { return slotOf(reinterpret_cast<std::uintptr_t>(identity), count); }
    std::pair<const void*, const void*>& recentChild(const std::pair<const void*, const void*>& key)
    {
        const auto first = reinterpret_cast<std::uintptr_t>(key.first);
        const auto second = reinterpret_cast<std::uintptr_t>(key.second);
        return recentChildren[slotOf(first ^ (second << 1), recentChildren.size())];
    }
    bool knowsChild(const std::pair<const void*, const void*>& key)
    {
        const std::pair<const void*, const void*>& recent = recentChild(key);
        return recent == key || knowsChildAside(key);
    }
    // Past the recent answers, out of line.
    bool knowsChildAside(const std::pair<const void*, const void*>& key);
};

// Asked for every node parsed: the check that the answers still hold is
// made in place.
inline DyXMLDocument::Answers& DyXMLDocument::answers()
{
    if (!m_answers || m_answers->documentType != m_documentType.get()
        || m_answers->declarationChanges != m_documentType->declarationChanges()) [[unlikely]]
        return renewedAnswers();
    return *m_answers;
}

DyXMLDocument::Answers& DyXMLDocument::renewedAnswers()
{
    m_answers = std::make_shared<Answers>();
    m_answers->documentType = m_documentType.get();
    m_answers->declarationChanges = m_documentType->declarationChanges();
    return *m_answers;
}

// Asked for nearly every element parsed: in line.
inline bool DyXMLDocument::acceptsTextUnderElementNamed(const QString& parentName)
{
    if (!m_documentType)
        return false;
    Answers& known = answers();
    const void* identity = identityOf(parentName);
    const Answers::RecentText& recent = known.recentText[Answers::slotOf(identity, known.recentText.size())];
    return identity == recent.parent ? recent.allowed : known.textAllowedUnder(*m_documentType, parentName);
}

bool DyXMLDocument::Answers::knowsChildAside(const std::pair<const void*, const void*>& key)
{
    if (!validChildren.contains(key))
        return false;
    recentChild(key) = key;
    return true;
}

bool DyXMLDocument::admits(const DyXMLNode& node, const DyXMLNode& parent, const QString* nodeName)
{
    if (!m_documentType)
        return true;
    if (!node.isElementNode() || !parent.isElementNode())
        return m_documentType->isValidNode(&node, &parent);
    QString asked;
    const QString& name = nodeName ? *nodeName : (asked = node.name());
    const QString parentName = parent.name();
    const std::pair key{identityOf(name), identityOf(parentName)};
    Answers& known = answers();
    if (known.knowsChild(key))
        return true;
    if (!m_documentType->isValidNode(&node, &parent))
        return false;
    if (known.canKeep()) {
        known.validChildren.insert(key, true);
        known.names.push_back(name);
        known.names.push_back(parentName);
        known.recentChild(key) = key;
    }
    return true;
}

// Its nodes answer no owner from here on, before any of them is released.
DyXMLDocument::~DyXMLDocument()
{
    if (m_ownerLink)
        m_ownerLink.clear();
}

DyXMLOwnerLink DyXMLDocument::ownerLink()
{
    if (!m_ownerLink && !weak_from_this().expired())
        m_ownerLink = DyXMLOwnerLink(this);
    return m_ownerLink;
}

QString DyXMLDocument::className() const { return QStringLiteral("DyXMLDocument"); }
QString DyXMLDocument::classType() { return QStringLiteral("#document"); }
QString DyXMLDocument::type() const { return classType(); }
DyXMLNodeRef DyXMLDocument::newInstance() const { return std::make_shared<DyXMLDocument>(); }

std::shared_ptr<DyXMLDocument> DyXMLDocument::document()
{
    auto document = std::make_shared<DyXMLDocument>();
    document->rootElement();
    return document;
}

void DyXMLDocument::setDocumentType(std::shared_ptr<DyXMLDocumentType> documentType)
{
    m_documentType = std::move(documentType);
    m_answers.reset();
}

// Made at first use, since a node can only name its owner document once
// the document is held by a shared pointer.
DyXMLNodeRef DyXMLDocument::rootElement() const
{
    if (!m_container)
        m_container = nodeWithOwnerDocument<DyXMLNode>(const_cast<DyXMLDocument*>(this));
    return m_container;
}

void DyXMLDocument::setRootElement(DyXMLNodeRef container) { m_container = std::move(container); }

void DyXMLDocument::addElementsWithTagName(const QString& tagName, const DyXMLNode* parent, DyXMLNodeList& array) const
{
    DyXMLElement::addElementsWithTagName(tagName, parent, array, true);
}

std::optional<DyXMLNodeList> DyXMLDocument::elementsByTagName(const QString& tagName) const
{
    DyXMLNodeList found;
    addElementsWithTagName(tagName, rootElement().get(), found);
    return found.empty() ? std::nullopt : std::optional<DyXMLNodeList>(std::move(found));
}

std::shared_ptr<DyXMLElement> DyXMLDocument::elementWithName(const QString& name) const
{
    for (const DyXMLNodeRef& child : rootElement()->childNodes())
        if (child && child->isElementNode() && child->name() == name)
            return std::dynamic_pointer_cast<DyXMLElement>(child);
    return nullptr;
}

void DyXMLDocument::removeChildFromEntityNamed(const platform::Object* node, const QString& name)
{
    const auto section = elementWithName(name);
    if (!section)
        DY_ASSERT_FAILURE(QStringLiteral("can't remove node %1 from enity named: %2").arg(describe(node), name));
    section->removeChild(node);
}

void DyXMLDocument::appendChildToEntityNamed(const DyXMLNodeRef& node, const QString& name)
{
    const auto section = elementWithName(name);
    if (!section)
        DY_ASSERT_FAILURE(QStringLiteral("can't insert node %1 no enity named: %2").arg(describe(node.get()), name));
    if (node && !admits(*node, *section))
        return;
    section->appendChild(node);
}

void DyXMLDocument::setChildsForEntityNamed(const DyXMLNodeList& children, const QString& name)
{
    const auto section = elementWithName(name);
    if (!section) {
        QStringList descriptions;
        for (const DyXMLNodeRef& child : children)
            descriptions.append(describe(child.get()));
        DY_ASSERT_FAILURE(QStringLiteral("can't insert elements (%1) no entity named: %2")
                              .arg(descriptions.join(QStringLiteral(", ")), name));
    }
    section->setChildNodes(children);
}

void DyXMLDocument::appendChildToParent(const DyXMLNodeRef& node, DyXMLNode* parent)
{
    if (!node || !parent || !admits(*node, *parent))
        return;
    parent->appendChild(node);
}


platform::ObjectRef DyXMLDocument::createDocumentType(const QString& name, const QString& systemID,
                                                      const QString& publicID, const QString& ndata,
                                                      const QString& internal, const platform::ObjectRef& parent)
{
    // The shared node stands only among a document's top-level nodes: under an
    // element, every reader of that element's content would walk into the
    // content models of the whole document type.
    if (asNode(parent) != rootElement().get()) {
        platform::log(QStringLiteral("createDocumentType: document type %1 not at the top level of the document; skipped")
                          .arg(name));
        return nullptr;
    }
    std::lock_guard lock(documentTypeMutex());
    QHash<QString, SharedDocumentType>& table = documentTypeTable();
    std::shared_ptr<DyXMLDocumentType> documentType;
    auto known = table.constFind(name);
    if (known != table.constEnd()) {
        documentType = known->documentType;
    } else {
        // Kept for the life of the process: not in the slabs of this parse.
        DyXMLNodePool::Scope unpooled(false);
        documentType = DyXMLDocumentType::documentTypeWithName(name, systemID, publicID, ndata, internal);
        auto holder = document();
        holder->rootElement()->appendChild(documentType);
        holder->setDocumentType(documentType);
        documentType->setOwnerDocument(holder.get());
        // Read and expanded in full before any document can see it, with a
        // parser of its own: the parse that met the DOCTYPE goes on as if
        // the document type were known already.
        auto parser = DyXMLParser::parser();
        parser->setXMLModel(holder->parserModel());
        documentType->setParser(*parser, parser->documentParserAction());
        documentType->expandDeclarations();
        table.insert(name, SharedDocumentType{holder, documentType});
    }
    // Shown among this document's top-level nodes, but owned by its holder.
    DyXMLDocument* owner = documentType->ownerDocument();
    appendChildToParent(documentType, asNode(parent));
    // Other documents' containers, going on other threads, must not write
    // the shared node's parent field: it keeps a reference that expires with
    // this document's container instead of naming a listing parent.
    if (documentType->parentNode() == asNode(parent))
        documentType->setParentNode(asNode(parent));
    documentType->setOwnerDocument(owner);
    setDocumentType(documentType);
    return nullptr;
}

std::shared_ptr<DyXMLDocumentType> DyXMLDocument::sharedDocumentTypeNamed(const QString& name)
{
    std::lock_guard lock(documentTypeMutex());
    return documentTypeTable().value(name).documentType;
}

bool DyXMLDocument::acceptsTextUnder(const platform::ObjectRef& parent)
{
    const DyXMLNode* parentNode = asNode(parent);
    if (!m_documentType || !parentNode || !parentNode->isElementNode())
        return false;
    return acceptsTextUnderElementNamed(parentNode->name());
}

// Out of line: the recent answer above stands for nearly every question.
bool DyXMLDocument::Answers::textAllowedUnder(const DyXMLDocumentType& documentType, const QString& parentName)
{
    const void* identity = identityOf(parentName);
    RecentText& recent = recentText[slotOf(identity, recentText.size())];
    auto answer = textAllowed.constFind(identity);
    if (answer != textAllowed.constEnd()) {
        recent = {identity, *answer};
        return *answer;
    }
    const bool allowed = documentType.isTextAllowedInElementNamed(parentName);
    if (canKeep()) {
        textAllowed.insert(identity, allowed);
        names.push_back(parentName);
        recent = {identity, allowed};
    }
    return allowed;
}

// Text is kept only under an element whose declaration allows it. White
// space alone is one blank, except the line break and indentation that the
// writer puts before a tag: that is formatting, not content, and keeping it
// would add a blank to rich text (between two inline elements, or before the
// end tag) every time a document is read and written again.
platform::ObjectRef DyXMLDocument::createTextNode(const QString& text, const platform::ObjectRef& parent)
{
    // Asked before the node is made: most text between tags is not allowed
    // where it stands and is dropped without a word.
    if (!acceptsTextUnder(parent))
        return nullptr;
    return appendText(QString(text), asNode(parent));
}

DyXMLNodeRef DyXMLDocument::appendText(QString&& text, DyXMLNode* parentNode, std::vector<DyXMLNodeRef>* collected)
{
    if (StringStringExtensions::containsJustWhitespaces(text)) {
        if (text.startsWith(QLatin1Char('\n')) || text.startsWith(QLatin1Char('\r')))
            return nullptr;
        text = QStringLiteral(" ");
    }
    // Text right after parsed text (a stray "<" kept as text, or a construct
    // passed over between them) joins it: one text, written back as read
    // rather than as two pieces a blank apart.
    if (collected && !collected->empty() && collected->back()->isTextNode()) [[unlikely]] {
        DyXMLNode& previous = *collected->back();
        previous.setStringValue(previous.stringValue() + text);
        return collected->back();
    }
    // Made as nodeWithStringValue would, with its text at once.
    DyXMLNodeRef node = DyXMLNodePool::make<DyXMLText>(std::move(text));
    appendParsed(node, *parentNode, collected);
    return node;
}

// In line: every parsed node is appended here.
[[gnu::always_inline]] inline void DyXMLDocument::appendParsed(const DyXMLNodeRef& node, DyXMLNode& parent,
                                                               std::vector<DyXMLNodeRef>* collected)
{
    if (!collected) [[unlikely]] {
        parent.appendChild(node);
        return;
    }
    parent.listAhead(*node);
    collected->push_back(node);
}

platform::ObjectRef DyXMLDocument::createElement(const QString& name, std::optional<DyXMLAttributeDictionary> attributes,
                                                 bool&, const platform::ObjectRef& parent)
{
    return parsedElement(name, attributes ? attributesFrom(std::move(*attributes)) : DyXMLAttributes(), asNode(parent));
}

platform::ObjectRef DyXMLDocument::createElement(const QString& name, DyXMLAttributeList& attributes, bool&,
                                                 const platform::ObjectRef& parent)
{
    return parsedElement(name, attributesFrom(attributes), asNode(parent));
}

// In line: the parse model's every element is made here.
[[gnu::always_inline]] inline DyXMLNodeRef DyXMLDocument::parsedElement(const QString& name, DyXMLAttributes attributes,
                                                                        DyXMLNode* parent, ParsedName* named,
                                                                        const void* parentName,
                                                                        std::vector<DyXMLNodeRef>* collected)
{
    // The parser hands repeated tag and attribute names over as shared texts.
    DyXMLNodeRef element;
    if (const ElementFactory* factory = replacedElementFactory)
        element = (*factory)(name);
    const bool plain = !element;
    if (plain)
        element = DyXMLElement::elementWithTagName(name, std::move(attributes));
    else if (!attributes.isEmpty())
        element->setAttributes(std::move(attributes));
    // A plain element's name() is the name it was made with; validation
    // reads the name given, as the same text, when it is the element's.
    ParsedName answer{true, true, true};
    if (!plain) {
        const QString own = element->name();
        answer.sameText = own.constData() == name.constData() && own.size() == name.size();
        answer.asGiven = answer.sameText || own == name;
        answer.element = element->isElementNode();
    }
    if (named)
        *named = answer;
    if (!parent)
        return element;
    // A parent that holds its name text leaves no other text at its address:
    // a kept answer under that identity is about the same names.
    const bool known = m_documentType && parentName && answer.asGiven && answer.element
                       && answers().knowsChild({identityOf(name), parentName});
    if (known || admits(*element, *parent, answer.asGiven ? &name : nullptr))
        appendParsed(element, *parent, collected);
    return element;
}

platform::ObjectRef DyXMLDocument::createComment(const QString& text, const platform::ObjectRef& parent)
{
    auto comment = DyXMLComment::commentWithString(text);
    appendChildToParent(comment, asNode(parent));
    return comment;
}

platform::ObjectRef DyXMLDocument::createPI(const QString& name, std::optional<DyXMLAttributeDictionary> attributes,
                                            const platform::ObjectRef& parent)
{
    auto pi = DyXMLProcessingInstruction::piWithName(
        name, attributes ? attributesFrom(std::move(*attributes)) : DyXMLAttributes());
    appendChildToParent(pi, asNode(parent));
    return pi;
}

platform::ObjectRef DyXMLDocument::createEntity(const QString& name, const QString& value, const platform::ObjectRef& parent)
{
    auto entity = DyXMLEntity::entityForKey(name, value);
    appendChildToParent(entity, asNode(parent));
    return entity;
}

platform::ObjectRef DyXMLDocument::createElementDecl(const QString& name, const QString& value,
                                                     const platform::ObjectRef& parent)
{
    auto declaration = DyXMLElementDecl::elementDeclForKey(name, value);
    appendChildToParent(declaration, asNode(parent));
    return declaration;
}

platform::ObjectRef DyXMLDocument::createAttributeDecl(const QString& name, const QString& value,
                                                       const platform::ObjectRef& parent)
{
    auto declaration = DyXMLAttributeDecl::attributeDeclForKey(name, value);
    appendChildToParent(declaration, asNode(parent));
    return declaration;
}

// A token becomes a group under the parent; without a token (a delimiter
// standing alone) the parent stands for it, so nested parentheses add their
// tokens to the same parent. The delimiter is kept by the new group, or by
// the parent when that is a group or an entity.
platform::ObjectRef DyXMLDocument::createElementDeclGroup(const QString& token, char16_t delimiter,
                                                          const platform::ObjectRef& parent)
{
    DyXMLNode* parentNode = asNode(parent);
    std::shared_ptr<DyXMLElementDeclGroup> group;
    if (!token.isEmpty() && !StringStringExtensions::containsJustWhitespaces(token))
        group = nodeWithStringValue<DyXMLElementDeclGroup>(token);
    DyXMLElementGroupProtocol* keeper = group ? static_cast<DyXMLElementGroupProtocol*>(group.get())
                                              : dynamic_cast<DyXMLElementGroupProtocol*>(parentNode);
    if (keeper) {
        if (delimiter == u',' || delimiter == u'|')
            keeper->setGroupType(delimiter);
        else if (delimiter == u'?' || delimiter == u'*' || delimiter == u'+')
            keeper->setGroupOperator(delimiter);
    }
    if (!group)
        return parent;
    appendChildToParent(group, parentNode);
    return group;
}

platform::ObjectRef DyXMLDocument::createAttributeDeclGroup(const QString& name, const QString& type,
                                                            const QString& options, const platform::ObjectRef& parent)
{
    if (name.isEmpty() || StringStringExtensions::containsJustWhitespaces(name))
        return nullptr;
    auto group = nodeWithName<DyXMLAttributeDeclGroup>(name);
    if (!type.isNull()) {
        QString typeText = type;
        if (StringStringExtensions::isEntityReference(type) && m_documentType)
            typeText = m_documentType->valueForEntityWithName(type);
        group->setTypeString(typeText);
        group->setOptionString(options);
        group->setStringValue(QStringLiteral("  %1\t%2\t%3\n").arg(name, typeText, options));
    } else {
        group->setStringValue(m_documentType ? m_documentType->valueForEntityWithName(name) : QString());
    }
    appendChildToParent(group, asNode(parent));
    return group;
}

std::shared_ptr<DyXMLModel> DyXMLDocument::parserModel() { return std::make_shared<DyXMLDocumentModel>(this); }

const DyXMLDocument::ElementFactory& DyXMLDocument::elementClass() const
{
    static const ElementFactory plain = [](const QString& tagName) { return DyXMLElement::elementWithTagName(tagName); };
    return replacedElementFactory ? *replacedElementFactory : plain;
}

void DyXMLDocument::setElementClass(ElementFactory factory)
{
    delete std::exchange(replacedElementFactory, factory ? new ElementFactory(std::move(factory)) : nullptr);
}

QString DyXMLDocument::description() const
{
    QString out;
    appendDescription(out);
    return out;
}

void DyXMLDocument::appendDescription(QString& out) const
{
    // Written files are about as long as the text they were read from.
    out.reserve(out.size() + m_sourceLength + m_sourceLength / 8 + 4096);
    for (const DyXMLNodeRef& child : rootElement()->childNodes()) {
        if (!child)
            continue;
        // A node the writer leaves out leaves no empty line either.
        const qsizetype before = out.size();
        child->appendDescription(out);
        if (out.size() != before)
            out += QLatin1Char('\n');
    }
}

void DyXMLDocument::expandDeclaration(DyXMLNode& declaration, const QString& text, DeclarationText kind)
{
    DyXMLDocument* owner = declaration.ownerDocument();
    std::shared_ptr<DyXMLDocument> scratch;
    if (!owner) {
        scratch = document();
        owner = scratch.get();
    }
    auto parser = DyXMLParser::parser();
    parser->setXMLModel(owner->parserModel());
    if (kind == ContentModel)
        parser->parseElementDeclaration(text, declaration.shared_from_this());
    else
        parser->parseAttributeDeclaration(text, declaration.shared_from_this());
}
