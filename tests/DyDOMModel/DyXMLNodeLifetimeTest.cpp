#include "DOMTestSupport.h"

#include "DyDOMModel/DyXMLDocumentType.h"
#include "DyDOMModel/DyXMLElement.h"
#include "DyDOMModel/DyXMLText.h"
#include "platform/core/Exception.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

namespace {

QString item(int i)
{
    return QStringLiteral("<Appointment uid=\"item-%1\" startTime=\"2026-12-01 09:00:00\">"
                          "<summary>Meeting %1 <b>now</b></summary></Appointment>")
        .arg(i);
}

std::shared_ptr<DyXMLDocument> calendar(int first, int count)
{
    QString body = QStringLiteral("\n<events>");
    for (int i = first; i < first + count; ++i)
        body += QStringLiteral("\n    ") + item(i);
    return daybrookDocument(body + QStringLiteral("\n</events>"));
}

std::shared_ptr<DyXMLElement> events(const DyXMLDocument& document)
{
    return document.elementWithName(QStringLiteral("events"));
}

// Restores the plain element class however the test ends.
struct ElementClassGuard {
    ~ElementClassGuard() { DyXMLDocument::setElementClass(nullptr); }
};

} // namespace

// A subtree moved from one document to another belongs to the second: it is
// written with it, and it stays whole and answers the second document once
// the first is gone. Its nodes never answer the document that went.
TEST(DyXMLNodeLifetime, ASubtreeMovedBetweenDocumentsOutlivesTheFirst)
{
    auto from = calendar(0, 3);
    auto to = calendar(10, 1);
    ASSERT_TRUE(from && to);
    const DyXMLDocument* gone = from.get();
    const DyXMLNodeRef moved = events(*from)->childNodes()[1];
    events(*from)->removeChildIdenticalTo(moved.get());
    to->appendChildToEntityNamed(moved, QStringLiteral("events"));
    ASSERT_EQ(events(*to)->numberOfChildren(), 2);
    EXPECT_EQ(moved->ownerDocument(), to.get());
    EXPECT_EQ(moved->parentNode(), events(*to).get());

    const DyXMLNodeRef summary = moved->childMatching(QStringLiteral("summary"));
    ASSERT_TRUE(summary);
    const DyXMLNodeRef text = summary->firstChild();
    from.reset();

    EXPECT_EQ(moved->ownerDocument(), to.get());
    for (const DyXMLNode* node : {summary.get(), text.get()}) {
        EXPECT_NE(node->ownerDocument(), gone);
        EXPECT_EQ(node->rootNode(), to->rootElement().get());
    }
    EXPECT_EQ(text->parentNode(), summary.get());
    EXPECT_EQ(text->stringValue(), QStringLiteral("Meeting 1 "));
    EXPECT_EQ(moved->attributeValueForName(QStringLiteral("uid")), QStringLiteral("item-1"));
    const QString written = to->description();
    EXPECT_TRUE(written.contains(QStringLiteral("uid=\"item-1\""))) << qPrintable(written);
    EXPECT_TRUE(written.contains(QStringLiteral("<b>now</b>"))) << qPrintable(written);

    // Kept alone after both documents, a node still reads whole.
    to.reset();
    EXPECT_EQ(moved->ownerDocument(), nullptr);
    EXPECT_EQ(moved->parentNode(), nullptr);
    EXPECT_EQ(summary->parentNode(), moved.get());
}

// A parse that stops with an exception halfway leaves nothing behind: every
// node it made is released with the document it was building.
TEST(DyXMLNodeLifetime, AParseThatFailsMidwayFreesEverything)
{
    ElementClassGuard guard;
    std::vector<std::weak_ptr<DyXMLElement>> made;
    DyXMLDocument::setElementClass([&made](const QString& tag) {
        if (tag == QStringLiteral("b") && made.size() > 40)
            platform::raise(QStringLiteral("TestException"), QStringLiteral("stop here"));
        auto element = std::make_shared<DyXMLElement>();
        element->setName(tag);
        made.push_back(element);
        return element;
    });
    EXPECT_THROW(calendar(0, 20), platform::Exception);
    ASSERT_GT(made.size(), size_t(40));
    for (const auto& element : made)
        EXPECT_TRUE(element.expired());
}

// Documents parsed on workers, several at once, are handed to this thread
// whole: read, changed and written here, and released here after the
// workers are gone.
TEST(DyXMLNodeLifetime, TreesParsedOnWorkersAreHandedToThisThread)
{
    constexpr int kWorkers = 3;
    constexpr int kItems = 400;
    std::vector<std::shared_ptr<DyXMLDocument>> parsed(kWorkers);
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w)
        workers.emplace_back([&parsed, w] { parsed[size_t(w)] = calendar(w * kItems, kItems); });
    for (std::thread& worker : workers)
        worker.join();

    for (int w = 0; w < kWorkers; ++w) {
        const auto& document = parsed[size_t(w)];
        ASSERT_TRUE(document);
        const auto section = events(*document);
        ASSERT_EQ(section->numberOfChildren(), kItems);
        const DyXMLNodeRef last = section->lastChild();
        EXPECT_EQ(last->ownerDocument(), document.get());
        EXPECT_EQ(last->attributeValueForName(QStringLiteral("uid")), QStringLiteral("item-%1").arg(w * kItems + kItems - 1));
        auto added = DyXMLElement::elementWithTagName(QStringLiteral("Appointment"));
        added->setStringValueForAttributeWithName(QStringLiteral("here"), QStringLiteral("uid"));
        document->appendChildToEntityNamed(added, QStringLiteral("events"));
        EXPECT_EQ(added->ownerDocument(), document.get());
        const auto reread = DyXMLDocument::documentWithString(document->description());
        ASSERT_TRUE(reread);
        EXPECT_EQ(events(*reread)->numberOfChildren(), kItems + 1);
        EXPECT_EQ(reread->description(), document->description());
    }
    parsed.clear();
}

// However a node came to name its parent (standing in its list, taken out of
// it, or given it without being listed), it answers that parent while the
// parent lives and nothing once the parent is gone, also when the parent
// goes with a tree nobody else holds. A parent that goes never clears the
// field of a node that names another parent.
TEST(DyXMLNodeLifetime, EveryParentFieldAnswersNothingOnceItsParentIsGone)
{
    using Step = std::function<void(const DyXMLNodeRef& parent, const DyXMLNodeRef& node)>;
    auto el = [](const char* tag) -> DyXMLNodeRef { return DyXMLElement::elementWithTagName(QString::fromLatin1(tag)); };
    DyXMLNodeRef elsewhere; // a copy of the parent, or a second parent
    const struct {
        const char* how;
        Step step;
    } cases[] = {
        {"still listed", [](const DyXMLNodeRef&, const DyXMLNodeRef&) {}},
        {"removed", [](const DyXMLNodeRef& p, const DyXMLNodeRef& n) { p->removeChild(n); }},
        {"removed by identity", [](const DyXMLNodeRef& p, const DyXMLNodeRef& n) { p->removeChildIdenticalTo(n.get()); }},
        {"replaced", [&](const DyXMLNodeRef& p, const DyXMLNodeRef& n) { p->replaceChild(n, el("other")); }},
        {"left out of a new child list", [&](const DyXMLNodeRef& p, const DyXMLNodeRef&) { p->setChildNodes({el("other")}); }},
        {"kept in a new child list", [](const DyXMLNodeRef& p, const DyXMLNodeRef& n) { p->setChildNodes({n}); }},
        {"given the parent unlisted",
         [](const DyXMLNodeRef& p, const DyXMLNodeRef& n) {
             p->removeChild(n);
             n->setParentNode(nullptr);
             n->setParentNode(p.get());
         }},
        {"listed in a copy of the parent that lives on", [&](const DyXMLNodeRef& p, const DyXMLNodeRef&) { elsewhere = p->copy(); }},
    };
    // Elements keep their children in place, other kinds aside: either way.
    const struct {
        const char* kind;
        std::function<DyXMLNodeRef()> make;
    } parentKinds[] = {
        {"element", [&] { return el("parent"); }},
        {"text", [] { return DyXMLText::nodeWithStringValue<DyXMLText>(QStringLiteral("parent")); }},
        {"plain node", [] { return DyXMLNode::nodeWithName(QStringLiteral("parent")); }},
    };
    for (const auto& c : cases) {
        for (const auto& [kind, make] : parentKinds) {
            for (const bool goesAlone : {true, false}) {
                SCOPED_TRACE(c.how);
                SCOPED_TRACE(kind);
                SCOPED_TRACE(goesAlone ? "the parent goes alone" : "the parent goes with the tree above it");
                DyXMLNodeRef top = el("top");
                DyXMLNodeRef parent = make();
                DyXMLNodeRef node = el("node");
                DyXMLNodeRef grandchild = el("grandchild");
                top->appendChild(parent);
                parent->appendChild(el("before"));
                parent->appendChild(node);
                node->appendChild(grandchild);
                c.step(parent, node);
                EXPECT_EQ(node->parentNode(), parent.get());
                const std::weak_ptr<DyXMLNode> watch = parent;
                if (goesAlone)
                    top->removeChild(parent);
                parent.reset();
                top.reset();
                ASSERT_TRUE(watch.expired());
                EXPECT_EQ(node->parentNode(), nullptr);
                EXPECT_EQ(node->level(), 0);
                EXPECT_EQ(grandchild->parentNode(), node.get());
                elsewhere.reset();
            }
        }
    }

    // Appended to a second parent while the first still lists it: the first
    // going leaves the field alone, the second going clears it.
    DyXMLNodeRef first = el("first"), second = el("second"), node = el("node");
    first->appendChild(node);
    second->appendChild(node);
    first.reset();
    EXPECT_EQ(node->parentNode(), second.get());
    second->removeChild(node);
    EXPECT_EQ(node->parentNode(), second.get()) << "removal leaves the parent field";
    second.reset();
    EXPECT_EQ(node->parentNode(), nullptr);
}

// The document type every document of a name shares stands in the latest
// one; once that document is gone, it answers no parent, while the earlier
// document still lists it.
TEST(DyXMLNodeLifetime, TheSharedDocumentTypeAnswersNoParentAfterTheLatestDocument)
{
    auto earlier = calendar(0, 1);
    auto latest = calendar(1, 1);
    ASSERT_TRUE(earlier && latest && latest->documentType());
    const auto documentType = latest->documentType();
    EXPECT_EQ(documentType->parentNode(), latest->rootElement().get());
    latest.reset();
    EXPECT_EQ(documentType->parentNode(), nullptr);
    EXPECT_EQ(earlier->rootElement()->indexOfChildIdenticalTo(documentType), 1);
    EXPECT_EQ(earlier->documentType(), documentType);
}

// A hostile tree may nest as deep as a parse allows, through nodes that keep
// their children in place and nodes that keep them aside alike: it goes
// without recursion, and a node held in its middle keeps its subtree.
TEST(DyXMLNodeLifetime, DeepTreesOfEveryKindGoWithoutRecursion)
{
    constexpr int depth = 100000;
    const std::function<DyXMLNodeRef()> kinds[] = {
        [] { return DyXMLElement::elementWithTagName(QStringLiteral("e")); },
        [] { return DyXMLText::nodeWithStringValue<DyXMLText>(QStringLiteral("t")); },
        [] { return DyXMLNode::node(); },
    };
    DyXMLNodeRef top = kinds[0]();
    DyXMLNodeRef middle, belowMiddle;
    DyXMLNode* last = top.get();
    for (int i = 1; i < depth; ++i) {
        DyXMLNodeRef next = kinds[i % 3]();
        next->setStringValueForAttributeWithName(QStringLiteral("v"), QStringLiteral("a"));
        last->appendChild(next);
        if (i == depth / 2)
            middle = next;
        if (i == depth / 2 + 1)
            belowMiddle = next;
        last = next.get();
    }
    const std::weak_ptr<DyXMLNode> watchLast = last->sharedAs<DyXMLNode>();
    top.reset();
    EXPECT_EQ(middle->parentNode(), nullptr);
    EXPECT_EQ(belowMiddle->parentNode(), middle.get());
    EXPECT_EQ(middle->firstChild(), belowMiddle);
    EXPECT_EQ(belowMiddle->attributeValueForName(QStringLiteral("a")), QStringLiteral("v"));
    EXPECT_FALSE(watchLast.expired());
    middle.reset();
    belowMiddle.reset();
    EXPECT_TRUE(watchLast.expired());
}
