#include "DOMTestSupport.h"

#include "DyDOMModel/DyXMLAttributeDecl.h"
#include "DyDOMModel/DyXMLDocumentType.h"
#include "DyDOMModel/DyXMLElementDecl.h"
#include "DyDOMModel/DyXMLEntity.h"
#include "DyDOMModel/DyXMLElement.h"
#include "DyDOMModel/DyXMLText.h"
#include "DyXMLParser/DyXMLParser.h"
#include "platform/core/Assertion.h"
#include "platform/core/Exception.h"
#include "platform/core/Log.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// The children below a node, in order: texts quoted, elements by name with
// their own children, other nodes by type. Every listed child names its
// lister as parent, and every list counts one change a child, as appending
// them one by one would.
QString shapeBelow(const DyXMLNode& node)
{
    QStringList parts;
    for (const DyXMLNodeRef& child : node.childNodes()) {
        EXPECT_EQ(child->parentNode(), &node) << qPrintable(child->description());
        if (child->isTextNode())
            parts << QLatin1Char('"') + child->stringValue() + QLatin1Char('"');
        else if (child->isElementNode())
            parts << (child->hasChildNodes() ? child->name() + QLatin1Char('(') + shapeBelow(*child) + QLatin1Char(')') : child->name());
        else
            parts << child->type();
    }
    EXPECT_EQ(node.childListChanges(), quint64(node.numberOfChildren()));
    return parts.join(QLatin1Char(' '));
}

// The same of a calendar document's events section, named.
QString eventsShape(const DyXMLDocument& document)
{
    const auto events = document.elementWithName(QStringLiteral("events"));
    return events ? QStringLiteral("events(") + shapeBelow(*events) + QLatin1Char(')') : QString();
}

} // namespace

TEST(DyXMLDocument, EmptyCalendarFileIsWrittenBack)
{
    const QString file = kDaybrookHeader + QStringLiteral("\n<events/>\n");
    auto document = DyXMLDocument::documentWithString(file);
    EXPECT_EQ(document->description(), file);
    ASSERT_TRUE(document->documentType());
    EXPECT_EQ(document->documentType()->name(), QStringLiteral("daybrookml"));
    EXPECT_EQ(document->elementWithName(QStringLiteral("events"))->level(), 1);
}

TEST(DyXMLDocument, FixturesRoundTripByteForByte)
{
    for (const char* name : {"events.xml", "categories.xml"}) {
        const QByteArray bytes = fixtureBytes(QString::fromLatin1(name));
        ASSERT_FALSE(bytes.isEmpty()) << name;
        platform::LogCapture log;
        auto document = DyXMLDocument::documentWithData(bytes);
        ASSERT_TRUE(document) << name;
        EXPECT_TRUE(log.lines().isEmpty()) << name << ": " << log.lines().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(document->description().toUtf8(), bytes) << name;
    }
}

TEST(DyXMLDocument, FixtureTreeHoldsTheCalendar)
{
    auto document = DyXMLDocument::documentWithData(fixtureBytes(QStringLiteral("events.xml")));
    ASSERT_TRUE(document);
    const auto events = document->elementWithName(QStringLiteral("events"));
    ASSERT_TRUE(events);
    ASSERT_EQ(events->numberOfChildren(), 4);
    const auto lunch = events->firstChild();
    EXPECT_EQ(attributeNames(*lunch),
              (std::vector<QString>{"startTime", "endTime", "created", "uid", "sequence", "priority", "color", "status"}));

    const auto summary = lunch->childMatching(QStringLiteral("summary"));
    ASSERT_TRUE(summary);
    QStringList kinds;
    for (const auto& child : summary->childNodes())
        kinds << (child->isTextNode() ? QLatin1Char('"') + child->stringValue() + QLatin1Char('"') : child->name());
    EXPECT_EQ(kinds, (QStringList{"\"Lunch with \"", "b", "\" &amp; \"", "i", "br", "\"at the \"", "a"}));
    EXPECT_EQ(summary->childMatching(QStringLiteral("a"))->attributeValueForName(QStringLiteral("href")),
              QStringLiteral("http://example.org/menu?day=2&amp;lang=de"));
    EXPECT_EQ(lunch->childMatching(QStringLiteral("location"))->firstChild()->stringValue(),
              QString::fromUtf8("Café &amp; Bar, Hauptstraße 5"));
    EXPECT_EQ(lunch->childMatching(QStringLiteral("organizer"))->attributeValueForName(QStringLiteral("name")),
              QStringLiteral("Carla &quot;C&quot; Diaz"));
    EXPECT_EQ(document->elementsByTagName(QStringLiteral("DayRule"))->size(), 2u);
    EXPECT_EQ(document->elementsByTagName(QStringLiteral("Reminder"))->size(), 2u);
    EXPECT_FALSE(lunch->childMatching(QStringLiteral("attendees"))->hasOnlyOneTextChild())
        << "white space between elements is no text where the model has none";
}

TEST(DyXMLDocument, TextIsKeptOnlyWhereTheDocumentTypeAllowsIt)
{
    struct Case {
        const char* what;
        QString body;
        QString parent;
        QStringList texts;
    };
    const std::vector<Case> cases = {
        {"white space where text is allowed is one blank", QStringLiteral("\n<events><Note><summary> \n\t</summary></Note></events>"),
         QStringLiteral("summary"), {" "}},
        {"a line break and indentation is formatting", QStringLiteral("\n<events><Note><summary>\n\t</summary></Note></events>"),
         QStringLiteral("summary"), {}},
        {"white space where no text is allowed is dropped", QStringLiteral("\n<events><Note>\n\t<summary/></Note></events>"),
         QStringLiteral("Note"), {}},
        {"text where no text is allowed is dropped", QStringLiteral("\n<events>stray<Note/></events>"), QStringLiteral("events"), {}},
        {"formatting is removed from text", QStringLiteral("\n<events><Note><location>\n\t\tLunch\n\t</location></Note></events>"),
         QStringLiteral("location"), {"Lunch"}},
        {"references stay as written", QStringLiteral("\n<events><Note><location>a &lt; b &#228;</location></Note></events>"),
         QStringLiteral("location"), {"a &lt; b &#228;"}},
    };
    for (const Case& c : cases) {
        platform::LogCapture log;
        auto document = daybrookDocument(c.body);
        const auto parents = document->elementsByTagName(c.parent);
        ASSERT_TRUE(parents) << c.what;
        QStringList texts;
        for (const auto& child : parents->front()->childNodes())
            if (child->isTextNode())
                texts << child->stringValue();
        EXPECT_EQ(texts, c.texts) << c.what;
        EXPECT_TRUE(log.lines().isEmpty()) << c.what << ": rejected text is dropped without a word";
    }
}

// Whether text may stand under an element is asked once per element while
// the parse holds it. A refused element is let go after its end tag, and
// the next element may be made where it was (elements made on the heap,
// one by one, are): it gets an answer of its own.
namespace {
std::vector<void*>& freedBlocks()
{
    static std::vector<void*> blocks;
    return blocks;
}

// Hands the block let go last to the next element, as a heap may.
template <class T> struct RecyclingAllocator {
    using value_type = T;
    RecyclingAllocator() = default;
    template <class U> RecyclingAllocator(const RecyclingAllocator<U>&) {}
    static std::vector<void*>& freed() { return freedBlocks(); }
    T* allocate(size_t n)
    {
        if (n == 1 && !freed().empty()) {
            void* block = freed().back();
            freed().pop_back();
            return static_cast<T*>(block);
        }
        return static_cast<T*>(::operator new(n * sizeof(T)));
    }
    void deallocate(T* block, size_t n)
    {
        if (n == 1)
            freed().push_back(block);
        else
            ::operator delete(block);
    }
    bool operator==(const RecyclingAllocator&) const { return true; }
};
} // namespace

TEST(DyXMLDocument, TextAnswersFollowEachElementOfTheParse)
{
    DyXMLDocument::setElementClass([](const QString& tag) {
        auto element = std::allocate_shared<DyXMLElement>(RecyclingAllocator<DyXMLElement>());
        element->setName(tag);
        return element;
    });
    QString body = QStringLiteral("\n<events>");
    for (int i = 0; i < 200; ++i)
        body += QStringLiteral("<summary>lost</summary><Note>stray<summary>kept%1</summary></Note><Bogus>x</Bogus><Note><location>at%1</location></Note>").arg(i);
    body += QStringLiteral("</events>");
    struct Built {
        const char* what;
        std::shared_ptr<DyXMLDocument> document;
    };
    platform::LogCapture log; // each refused element is logged
    struct ReleaseBlocks {
        ~ReleaseBlocks() // after the documents
        {
            for (void* block : freedBlocks())
                ::operator delete(block);
            freedBlocks().clear();
        }
    } release;
    const std::vector<Built> builds = {
        {"from text", daybrookDocument(body)},
        {"from bytes", DyXMLDocument::documentWithData((kDaybrookHeader + body).toUtf8())},
    };
    DyXMLDocument::setElementClass(nullptr);
    for (const Built& built : builds) {
        SCOPED_TRACE(built.what);
        ASSERT_TRUE(built.document);
        const auto notes = built.document->elementsByTagName(QStringLiteral("Note"));
        ASSERT_TRUE(notes);
        ASSERT_EQ(notes->size(), 400u);
        for (size_t i = 0; i < notes->size(); ++i) {
            const auto& children = (*notes)[i]->childNodes();
            ASSERT_EQ(children.size(), 1u) << i;
            EXPECT_TRUE(children.front()->isElementNode()) << i;
            const QString expected = (i % 2 ? QStringLiteral("at%1") : QStringLiteral("kept%1")).arg(i / 2);
            ASSERT_EQ(children.front()->childNodes().size(), 1u) << i;
            EXPECT_EQ(children.front()->childNodes().front()->stringValue(), expected) << i;
        }
        const auto events = built.document->elementWithName(QStringLiteral("events"));
        ASSERT_TRUE(events);
        EXPECT_EQ(events->childNodes().size(), 400u) << "refused elements are not kept";
    }
}

// Many elements stand open at once: each answers for its text and children
// after its descendants as before them.
TEST(DyXMLDocument, AnswersHoldUnderDeeplyNestedElements)
{
    constexpr int kDepth = 300;
    QString body = QStringLiteral("\n<events><Note><summary>");
    for (int i = 0; i < kDepth; ++i)
        body += QStringLiteral("<b>t%1<Bogus>x</Bogus>").arg(i);
    for (int i = kDepth - 1; i >= 0; --i)
        body += QStringLiteral("<Note/><i>after%1</i>u%1</b>").arg(i);
    body += QStringLiteral("</summary></Note></events>");
    platform::LogCapture log; // each refused element is logged
    const std::vector<std::pair<const char*, std::shared_ptr<DyXMLDocument>>> builds = {
        {"from text", daybrookDocument(body)},
        {"from bytes", DyXMLDocument::documentWithData((kDaybrookHeader + body).toUtf8())},
    };
    for (const auto& [what, document] : builds) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(document);
        DyXMLNodeRef level = document->elementsByTagName(QStringLiteral("summary"))->front()->firstChild();
        for (int i = 0; i < kDepth; ++i) {
            ASSERT_TRUE(level && level->name() == u"b") << i;
            QStringList content;
            for (const DyXMLNodeRef& child : level->childNodes())
                content << (child->isTextNode() ? child->stringValue() : child->name());
            QStringList expected = {QStringLiteral("t%1").arg(i)};
            if (i + 1 < kDepth)
                expected << QStringLiteral("b");
            expected << QStringLiteral("i") << QStringLiteral("u%1").arg(i);
            ASSERT_EQ(content, expected) << i;
            level = i + 1 < kDepth ? level->childNodes()[1] : nullptr;
        }
    }
    EXPECT_EQ(log.lines().filter(QStringLiteral("<Bogus>")).size(), 2 * kDepth);
    EXPECT_EQ(log.lines().filter(QStringLiteral("Note is not allowed in")).size(), 2 * kDepth);
}

// The document type is asked about the name an element answers, which an
// element class may make differ from its tag.
TEST(DyXMLDocument, ValidationReadsTheNameAnElementAnswers)
{
    class Renamed : public DyXMLElement {
    public:
        QString name() const override
        {
            const QString tag = DyXMLElement::name();
            return tag == u"Place" ? QStringLiteral("location") : tag == u"location" ? QStringLiteral("Place") : tag;
        }
    };
    DyXMLDocument::setElementClass([](const QString& tag) {
        auto element = std::make_shared<Renamed>();
        element->setName(tag);
        return element;
    });
    platform::LogCapture log;
    auto document = daybrookDocument(QStringLiteral("\n<events><Note><Place>kept</Place><location>lost</location></Note></events>"));
    DyXMLDocument::setElementClass(nullptr);
    const auto notes = document->elementsByTagName(QStringLiteral("Note"));
    ASSERT_TRUE(notes);
    const auto& children = notes->front()->childNodes();
    ASSERT_EQ(children.size(), 1u) << "an element answering an undeclared name is refused";
    EXPECT_EQ(children.front()->name(), QStringLiteral("location"));
    ASSERT_EQ(children.front()->childNodes().size(), 1u);
    EXPECT_EQ(children.front()->childNodes().front()->stringValue(), QStringLiteral("kept"));
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines().front().contains(QStringLiteral("<Place>"))) << log.lines().front().toStdString();
}

// Rich text written by the tree (each inline element on a line of its own)
// reads back with the same text: the formatting adds no blanks.
TEST(DyXMLDocument, RichTextKeepsItsTextThroughRepeatedSaves)
{
    auto contentOf = [](const std::shared_ptr<DyXMLDocument>& document) {
        QStringList content;
        for (const auto& child : document->elementsByTagName(QStringLiteral("summary"))->front()->childNodes())
            content << (child->isTextNode() ? QLatin1Char('"') + child->stringValue() + QLatin1Char('"') : child->name());
        return content;
    };
    auto read = daybrookDocument(QStringLiteral("\n<events><Note><summary>Hello <b>world</b><i>x</i> <b>y</b></summary></Note></events>"));
    const QStringList content = {"\"Hello \"", "b", "i", "\" \"", "b"};
    EXPECT_EQ(contentOf(read), content);
    const QString once = read->description();
    auto again = DyXMLDocument::documentWithString(once);
    EXPECT_EQ(contentOf(again), content);
    EXPECT_EQ(again->description(), once);
}

TEST(DyXMLDocument, WithoutDocumentTypeNoTextIsKept)
{
    auto document = DyXMLDocument::documentWithString(QStringLiteral("top<a x=\"1\">text<b/>more</a>tail"));
    const auto a = document->elementWithName(QStringLiteral("a"));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->numberOfChildren(), 1);
    EXPECT_EQ(document->rootElement()->numberOfChildren(), 1);
    EXPECT_EQ(document->description(), QStringLiteral("\n<a x=\"1\">\n    <b/>\n</a>\n"));
}

TEST(DyXMLDocument, DocumentTypeIsSharedByNameAndReadOnce)
{
    auto first = daybrookDocument(QStringLiteral("\n<events/>"));
    platform::LogCapture log;
    auto second = daybrookDocument(QStringLiteral("\n<todos/>"));
    ASSERT_TRUE(first->documentType());
    EXPECT_EQ(first->documentType(), second->documentType());
    EXPECT_EQ(DyXMLDocument::sharedDocumentTypeNamed(QStringLiteral("daybrookml")), first->documentType());
    const DyXMLNode* holder = first->documentType()->ownerDocument();
    EXPECT_NE(holder, first.get());
    EXPECT_NE(holder, second.get());
    EXPECT_EQ(first->documentType()->parentNode(), second->rootElement().get()) << "it stands in the latest document";
    EXPECT_EQ(first->rootElement()->childNodes()[1], first->documentType());
    EXPECT_TRUE(log.lines().isEmpty());
    // The DTD text was parsed once: one declaration node per element name.
    qsizetype declarationNodes = 0;
    for (const auto& child : first->documentType()->childNodes())
        declarationNodes += child->type() == QLatin1String("#element-decl");
    EXPECT_EQ(declarationNodes, first->documentType()->elementDeclaration().size());
}

// The document type is read and expanded before any document sees it, so
// documents parsed on other threads only read it: its content models,
// attribute lists and the parameter entities they name are all there.
TEST(DyXMLDocument, SharedDocumentTypeIsExpandedBeforeUse)
{
    auto document = daybrookDocument(QStringLiteral("\n<events/>"));
    const auto documentType = document->documentType();
    ASSERT_TRUE(documentType);
    for (const auto& declaration : documentType->elementDeclaration()) {
        // The stored children, without the lazy path of the declaration.
        const DyXMLNodeList& groups = declaration->DyXMLNode::childNodes();
        if (declaration->contentSpecification() == QLatin1String("EMPTY"))
            EXPECT_TRUE(groups.empty()) << declaration->name().toStdString();
        else
            EXPECT_FALSE(groups.empty()) << declaration->name().toStdString();
    }
    for (const auto& entity : documentType->entities())
        EXPECT_FALSE(entity->DyXMLNode::childNodes().empty()) << entity->name().toStdString();
    for (const auto& declaration : documentType->attributeDeclaration())
        EXPECT_FALSE(declaration->DyXMLNode::childNodes().empty()) << declaration->name().toStdString();
}

// Several threads meet a document type nobody has read yet at the same time:
// one is read, every document gets it and is validated alike, and the
// second document on each thread finds it already there.
TEST(DyXMLDocument, DocumentsParseOnSeveralThreadsAtOnce)
{
    const QString text = QStringLiteral(
        "<!DOCTYPE threads SYSTEM \"threads.dtd\" [ <!ENTITY % inline \"#PCDATA | b\"> "
        "<!ELEMENT list (item*)> <!ELEMENT item (%inline;)*> <!ELEMENT b (%inline;)*> "
        "<!ATTLIST item uid CDATA #IMPLIED> ]>\n<list>");
    QString body;
    for (int i = 0; i < 200; ++i)
        body += QStringLiteral("<item uid=\"%1\">text <b>bold</b><c>dropped</c></item>").arg(i);
    const QString file = text + body + QStringLiteral("</list>");

    platform::LogCapture log;
    constexpr int kThreads = 6;
    std::vector<std::shared_ptr<DyXMLDocument>> documents(kThreads * 2);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            documents[size_t(t)] = DyXMLDocument::documentWithString(file);
            documents[size_t(t + kThreads)] = DyXMLDocument::documentWithString(file);
        });
    for (std::thread& thread : threads)
        thread.join();

    const auto shared = DyXMLDocument::sharedDocumentTypeNamed(QStringLiteral("threads"));
    ASSERT_TRUE(shared);
    const QString expected = documents.front()->description();
    EXPECT_EQ(expected.count(QStringLiteral("<b>bold</b>")), 200);
    EXPECT_FALSE(expected.contains(QStringLiteral("dropped")));
    for (const auto& document : documents) {
        ASSERT_TRUE(document);
        EXPECT_EQ(document->documentType(), shared);
        EXPECT_EQ(document->description(), expected);
    }
}

// The shared document type node stands only among a document's top-level
// nodes. Under an element, every reader of that element's content walked into
// the content models of the whole document type, which lead back to
// themselves: a 69-byte file held the program until memory ran out.
TEST(DyXMLDocument, DocumentTypeNeverStandsUnderAnElement)
{
    platform::LogCapture log;
    auto inNote = DyXMLDocument::documentWithString(
        QStringLiteral("<events><Note><note><!DOCTYPE daybrookml SYSTEM \"daybrookml_1.0.xml\">"));
    ASSERT_TRUE(inNote);
    EXPECT_FALSE(inNote->documentType());
    const auto note = inNote->elementsByTagName(QStringLiteral("note"));
    ASSERT_TRUE(note);
    EXPECT_FALSE(note->front()->hasChildNodes());

    // Asked directly with an element as parent, the document refuses too.
    auto document = daybrookDocument(QStringLiteral("\n<events><Note><note/></Note></events>"));
    const auto shared = document->documentType();
    ASSERT_TRUE(shared);
    const auto element = document->elementsByTagName(QStringLiteral("note"))->front();
    log.clear();
    EXPECT_FALSE(document->createDocumentType(QStringLiteral("daybrookml"), QString(), QString(), QString(), QString(), element));
    EXPECT_FALSE(element->hasChildNodes());
    EXPECT_EQ(document->documentType(), shared);
    EXPECT_EQ(log.lines().size(), 1);
    EXPECT_EQ(shared->parentNode(), document->rootElement().get());
}

// Only XML names become elements, and the writer writes no other name: an
// element named "!--" was written back as a comment that swallowed every
// item after it at the next read.
TEST(DyXMLDocument, ItemsAfterATagWithoutXMLNameSurviveASave)
{
    platform::LogCapture log;
    for (const QString& odd : {QStringLiteral("< !-- uid=\"x\"/>"), QStringLiteral("< ?>")}) {
        SCOPED_TRACE(odd.toStdString());
        const QString text = QStringLiteral("<events>") + odd
            + QStringLiteral("<Appointment uid=\"1\"/><Appointment uid=\"2\"/><Appointment uid=\"3\"/></events>");
        auto document = DyXMLDocument::documentWithString(text);
        ASSERT_EQ(document->elementWithName(QStringLiteral("events"))->numberOfChildren(), 3);
        const QString written = document->description();
        EXPECT_EQ(written, QStringLiteral("\n<events>\n    <Appointment uid=\"1\"/>\n    <Appointment uid=\"2\"/>\n"
                                          "    <Appointment uid=\"3\"/>\n</events>\n"));
        auto reread = DyXMLDocument::documentWithString(written);
        EXPECT_EQ(reread->elementWithName(QStringLiteral("events"))->numberOfChildren(), 3);
    }
}

// Whatever attributes the reader takes, one save writes them so that the next
// read finds the same items with the same values, and a second save writes
// the same text: a double quote read inside single quotes ended the value
// early, and a name that is no XML name broke the tag it was written in.
TEST(DyXMLDocument, AttributesReadSurviveRepeatedSaves)
{
    struct Case {
        const char* what;
        QString item;     // an element written among two others
        QString written;  // how it is written
    };
    const std::vector<Case> cases = {
        {"double quote read inside single quotes", QStringLiteral("<Appointment uid='a\"b' x=\"1\"/>"),
         QStringLiteral("<Appointment uid=\"a&quot;b\" x=\"1\"/>")},
        {"name with a double quote", QStringLiteral("<Appointment a\"b=\"1\" uid=\"u\"/>"),
         QStringLiteral("<Appointment uid=\"u\"/>")},
        {"only attributes without XML name", QStringLiteral("<Appointment 1a=\"1\"/>"), QStringLiteral("<Appointment/>")},
        {"blanks before the equals sign are kept", QStringLiteral("<Appointment uid =\"u\"/>"),
         QStringLiteral("<Appointment uid =\"u\"/>")},
        {"a repeated attribute keeps its first place and its last value",
         QStringLiteral("<Appointment z=\"1\" uid=\"u\" z='3'/>"), QStringLiteral("<Appointment z=\"3\" uid=\"u\"/>")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::LogCapture log;
        const QString text = QStringLiteral("<events><Note/>") + c.item + QStringLiteral("<Note/></events>");
        const QString written = DyXMLDocument::documentWithString(text)->description();
        EXPECT_EQ(written, QStringLiteral("\n<events>\n    <Note/>\n    ") + c.written + QStringLiteral("\n    <Note/>\n</events>\n"));
        const auto reread = DyXMLDocument::documentWithString(written);
        EXPECT_EQ(reread->elementWithName(QStringLiteral("events"))->numberOfChildren(), 3);
        EXPECT_EQ(reread->description(), written);
    }
}

// Past a dozen attributes an element finds them through an index: each is
// found by name after the parse, and again after one of them is changed.
TEST(DyXMLDocument, ManyAttributesAreFoundByName)
{
    QString tag = QStringLiteral("<Appointment");
    for (int i = 0; i < 20; ++i)
        tag += QStringLiteral(" a%1=\"v%1\"").arg(i);
    const auto document = DyXMLDocument::documentWithString(QStringLiteral("<events>") + tag + QStringLiteral("/></events>"));
    const DyXMLNodeRef item = document->elementWithName(QStringLiteral("events"))->firstChild();
    ASSERT_TRUE(item);
    ASSERT_EQ(item->attributes().size(), 20);
    item->setStringValueForAttributeWithName(QStringLiteral("changed"), QStringLiteral("a15"));
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(item->attributes().at(i).first.toString(), QStringLiteral("a%1").arg(i));
        EXPECT_EQ(item->attributeValueForName(QStringLiteral("a%1").arg(i)), i == 15 ? QStringLiteral("changed") : QStringLiteral("v%1").arg(i));
    }
    EXPECT_EQ(item->attributes().size(), 20);
}

TEST(DyXMLDocument, EntitySections)
{
    auto document = daybrookDocument(QStringLiteral("\n<events>\n    <Note/>\n</events>"));
    auto appointment = DyXMLElement::elementWithTagName(QStringLiteral("Appointment"));
    document->appendChildToEntityNamed(appointment, QStringLiteral("events"));
    EXPECT_EQ(appointment->parentNode(), document->elementWithName(QStringLiteral("events")).get());

    {
        platform::LogCapture log;
        document->appendChildToEntityNamed(DyXMLElement::elementWithTagName(QStringLiteral("Category")), QStringLiteral("events"));
        EXPECT_EQ(document->elementWithName(QStringLiteral("events"))->numberOfChildren(), 2) << "the document type refuses it";
        EXPECT_EQ(log.lines().size(), 2);
    }
    document->removeChildFromEntityNamed(appointment, QStringLiteral("events"));
    EXPECT_EQ(document->elementWithName(QStringLiteral("events"))->numberOfChildren(), 1);

    auto stray = DyXMLElement::elementWithTagName(QStringLiteral("Note"));
    document->setChildsForEntityNamed({stray}, QStringLiteral("events"));
    EXPECT_EQ(document->elementWithName(QStringLiteral("events"))->firstChild(), stray);
    EXPECT_EQ(stray->parentNode(), nullptr) << "parents are not set";

    struct Case {
        const char* what;
        std::function<void()> action;
        QString description;
    };
    const std::vector<Case> cases = {
        {"append", [&] { document->appendChildToEntityNamed(stray, QStringLiteral("todos")); },
         QStringLiteral("can't insert node \n<Note/> no enity named: todos")},
        {"remove", [&] { document->removeChildFromEntityNamed(stray, QStringLiteral("todos")); },
         QStringLiteral("can't remove node \n<Note/> from enity named: todos")},
        {"set", [&] { document->setChildsForEntityNamed({stray}, QStringLiteral("todos")); },
         QStringLiteral("can't insert elements (\n<Note/>) no entity named: todos")},
    };
    for (const Case& c : cases) {
        platform::AssertionFailure seen;
        auto previous = platform::setAssertionHandler([&](const platform::AssertionFailure& f) { seen = f; });
        EXPECT_THROW(c.action(), platform::Exception) << c.what;
        platform::setAssertionHandler(previous);
        EXPECT_EQ(seen.description, c.description) << c.what;
        EXPECT_EQ(seen.file, QStringLiteral("DyXMLDocument.cpp")) << c.what;
    }
}

TEST(DyXMLDocument, ElementClassIsReplaceableForEveryDocument)
{
    class Record : public DyXMLElement {
    public:
        QString className() const override { return QStringLiteral("TestRecord"); }
    };
    DyXMLDocument::setElementClass([](const QString& tag) {
        auto record = std::make_shared<Record>();
        record->setName(tag);
        return record;
    });
    auto document = daybrookDocument(QStringLiteral("\n<events><Note><summary>x</summary></Note></events>"));
    DyXMLDocument::setElementClass(nullptr);
    const auto summary = document->elementsByTagName(QStringLiteral("summary"));
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->front()->className(), QStringLiteral("TestRecord"));
    EXPECT_EQ(document->elementWithName(QStringLiteral("events"))->className(), QStringLiteral("TestRecord"));
    EXPECT_EQ(daybrookDocument(QStringLiteral("\n<events/>"))->elementWithName(QStringLiteral("events"))->className(),
              QStringLiteral("DyXMLElement"));
}

TEST(DyXMLDocument, CreationFromBytesFilesAndURLs)
{
    {
        platform::LogCapture log;
        EXPECT_EQ(DyXMLDocument::documentWithData(QByteArray("<events>\xff\xfe</events>")), nullptr);
        ASSERT_EQ(log.lines().size(), 1);
        EXPECT_TRUE(log.lines().first().contains(QStringLiteral("not valid UTF-8")));
    }
    EXPECT_TRUE(DyXMLDocument::documentWithData(QByteArray())) << "no bytes is an empty text";

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("events.xml"));
    const QString text = kDaybrookHeader + QStringLiteral("\n<events/>\n");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }
    auto fromFile = DyXMLDocument::documentWithContentsOfFile(path);
    ASSERT_TRUE(fromFile);
    EXPECT_EQ(fromFile->name(), path);
    EXPECT_EQ(fromFile->description(), text);

    auto fromURL = DyXMLDocument::documentWithContentsOfURL(QUrl(QStringLiteral("file://localhost") + path));
    ASSERT_TRUE(fromURL);
    EXPECT_EQ(fromURL->name(), QUrl::fromLocalFile(path).toString());
    EXPECT_EQ(fromURL->description(), text);

    platform::LogCapture log;
    EXPECT_EQ(DyXMLDocument::documentWithContentsOfFile(dir.filePath(QStringLiteral("missing.xml"))), nullptr);
    EXPECT_EQ(DyXMLDocument::documentWithContentsOfURL(QUrl(QStringLiteral("http://user:secret@example.org/events.xml"))),
              nullptr);
    ASSERT_EQ(log.lines().size(), 2);
    EXPECT_FALSE(log.lines().join(QString()).contains(QStringLiteral("secret")));
}

// Whatever the text, parsing ends, never crashes, and what was built can be
// written and destroyed. Exceptions the parser raises are the caller's.
TEST(DyXMLDocument, MalformedTextNeverCrashes)
{
    const QStringList texts = {
        QString(), QStringLiteral(""), QStringLiteral("<"), QStringLiteral(">"), QStringLiteral("<>"), QStringLiteral("</>"),
        QStringLiteral("<?" "?>"), QStringLiteral("<a"), QStringLiteral("<a b=\"1"), QStringLiteral("<a b='1' c=>"),
        QStringLiteral("<a =\"x\"/>"), QStringLiteral("</a></b><c/>"), QStringLiteral("<!-- open"),
        QStringLiteral("<!DOCTYPE"), QStringLiteral("<!DOCTYPE x"), QStringLiteral("<!DOCTYPE x SYSTEM"),
        QStringLiteral("<!DOCTYPE x SYSTEM \"y\" [ <!ELEMENT x (x*)> <!ENTITY % e \"%e;\"> <!ELEMENT y (%e;)>"),
        QStringLiteral("<!ELEMENT>"), QStringLiteral("<!ATTLIST a>"), QStringLiteral("<!ENTITY>"), QStringLiteral("<!FOO bar>"),
        kDaybrookHeader + QStringLiteral("<events><Appointment><summary>a<b>b</i></summary></events>"),
        kDaybrookHeader + QStringLiteral("<events><unknown><Note/></unknown><Note><summary><p align=\"x\">&bogus; &#0;</p>"),
        kDaybrookHeader + QStringLiteral("<events/>trailing"),
        QStringLiteral("<a>") + QString(1, QChar(0)) + QStringLiteral("</a>"),
        QString::fromUtf8("<\xC3\xA9 \xC3\xA9=\"\xC3\xA9\"/>"),
    };
    for (const QString& text : texts) {
        platform::LogCapture log;
        auto previous = platform::setAssertionHandler([](const platform::AssertionFailure&) {});
        try {
            auto document = DyXMLDocument::documentWithString(text);
            ASSERT_TRUE(document);
            document->description();
        } catch (const platform::Exception&) {
        }
        platform::setAssertionHandler(previous);
    }
}

TEST(DyXMLDocument, DeepNestingIsParsedWrittenAndDestroyed)
{
    constexpr int depth = 100000;
    QString text;
    text.reserve(depth * 16);
    text += QStringLiteral("<!DOCTYPE deep SYSTEM \"deep.dtd\" [ <!ELEMENT d (d*)> ]>\n");
    for (int i = 0; i < depth; ++i)
        text += QStringLiteral("<d>");
    for (int i = 0; i < depth; ++i)
        text += QStringLiteral("</d>");
    platform::LogCapture log; // the missing DTD file
    auto document = DyXMLDocument::documentWithString(text);
    const auto top = document->elementWithName(QStringLiteral("d"));
    ASSERT_TRUE(top);
    const DyXMLNode* n = top.get();
    int levels = 1;
    while (n->hasChildNodes()) {
        n = n->firstChild().get();
        ++levels;
    }
    EXPECT_EQ(levels, depth);
    EXPECT_EQ(n->level(), depth);
    const QString written = document->description();
    EXPECT_TRUE(written.endsWith(QStringLiteral("\n</d>\n")));
    EXPECT_EQ(written.count(QStringLiteral("<d>")), depth - 1);
    EXPECT_EQ(written.count(QStringLiteral("<d/>")), 1);
    document.reset(); // destroyed without recursion
}

// A parse lists each element's children when the element ends, however it
// ends: at its end tag, at the end of the text with the element still open,
// at an end tag meant for another, when the parse stops at a top-level end
// tag, or when it fails midway (once the parser, and with it the model, is
// gone), even inside an element the document type kept out of the tree.
// Nodes of other kinds read among them keep their places.
TEST(DyXMLDocument, ChildrenAreListedInOrderHoweverTheParseEnds)
{
    struct Case {
        const char* what;
        QString body;
        QString shape;
        bool fails = false;
    };
    const QString full = QStringLiteral("events(Note(summary(\"a\" #comment \"b\" b(\"x\") #pi \"z\") summary(\"w\")) Note)");
    const Case cases[] = {
        {"closed", QStringLiteral("\n<events><Note><summary>a<!--c-->b<b>x</b><?go y?>z</summary><summary>w</summary></Note><Note/></events>"), full},
        {"open at the end", QStringLiteral("\n<events><Note><summary>a<b>x<i>"), QStringLiteral("events(Note(summary(\"a\" b(\"x\" i))))")},
        {"closed by other end tags, then stopped",
         QStringLiteral("\n<events><Note><summary>a<b>x</i>y</p></q></r></s><Note/>"),
         QStringLiteral("events(Note(summary(\"a\" b(\"x\") \"y\")))")},
        {"failed midway", QStringLiteral("\n<events><Note><summary>a<b>x</b><b><Boom/>"),
         QStringLiteral("events(Note(summary(\"a\" b(\"x\") b)))"), true},
        {"failed midway in an element the document type refuses there",
         QStringLiteral("\n<events><Note><summary>a<Note><b>x</b><Boom/>"), QStringLiteral("events(Note(summary(\"a\")))"),
         true},
    };
    struct RestoreElementClass {
        ~RestoreElementClass() { DyXMLDocument::setElementClass(nullptr); }
    } restore;
    DyXMLDocument::setElementClass([](const QString& tag) {
        if (tag == u"Boom")
            platform::raise(QStringLiteral("TestException"), QStringLiteral("stop here"));
        return DyXMLElement::elementWithTagName(tag);
    });
    for (const Case& c : cases) {
        platform::LogCapture log;
        auto document = DyXMLDocument::document();
        // Kept while the tree is read, unless the parse failed.
        auto parser = DyXMLParser::parser();
        parser->setIgnoreEmptyTextNodes(false);
        parser->setValidatingParser(true);
        bool failed = false;
        try {
            parser->parseXMLString(kDaybrookHeader + c.body, document->parserModel());
        } catch (const platform::Exception&) {
            failed = true;
            parser.reset();
        }
        EXPECT_EQ(failed, c.fails) << c.what;
        EXPECT_EQ(eventsShape(*document), c.shape) << c.what;
    }
    // The same text parsed from a string and from bytes makes the same tree.
    EXPECT_EQ(eventsShape(*daybrookDocument(cases[0].body)), full);
    const auto fromBytes = DyXMLDocument::documentWithData((kDaybrookHeader + cases[0].body).toUtf8());
    ASSERT_TRUE(fromBytes);
    EXPECT_EQ(eventsShape(*fromBytes), full);
}
