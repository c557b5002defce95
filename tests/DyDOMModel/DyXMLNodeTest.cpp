/*
 * These tests drive the DOM node tree through its public calls and fix down how nodes, parents,
 * owner documents, attributes and texts behave together. Small trees are built from named
 * elements, changed by insertion, removal, replacement or copying, and then read back through the
 * child list and the back references. Children are held by shared pointers, while parent and owner
 * are plain back references that turn null when their target goes, so what a test keeps in a local
 * decides what survives. Misuse is checked by the reason text of the DOMException it raises.
 * Within a test the steps build on each other, so their order matters.
 */
#include "DOMTestSupport.h"

#include "DyDOMModel/DyXMLAttribute.h"
#include "DyDOMModel/DyXMLComment.h"
#include "DyDOMModel/DyXMLDocument.h"
#include "DyDOMModel/DyXMLDocumentType.h"
#include "DyDOMModel/DyXMLElement.h"
#include "DyDOMModel/DyXMLText.h"
#include "platform/core/Exception.h"
#include "platform/core/Log.h"
#include "platform/core/TextStore.h"

#include <gtest/gtest.h>

namespace {

std::shared_ptr<DyXMLElement> element(const QString& tag) { return DyXMLElement::elementWithTagName(tag); }

// Flattens a child list to its names, so that content and order are compared in one expectation
// and a failure prints both lists.
QStringList names(const DyXMLNodeList& nodes)
{
    QStringList out;
    for (const auto& n : nodes)
        out << n->name();
    return out;
}

// Runs the action and hands back the reason of the exception it raises. Without a throw it answers
// a marker text, so the caller's comparison fails with a readable message. An exception of another
// type is not caught here and fails the test itself.
QString domExceptionReason(const std::function<void()>& action)
{
    try {
        action();
    } catch (const platform::Exception& e) {
        EXPECT_EQ(e.name(), QStringLiteral("DOMException"));
        return e.reason();
    }
    return QStringLiteral("(no exception)");
}

// A node that equals another object when that object is its "key" (as a
// record equals its domain object).
class KeyedElement : public DyXMLElement {
public:
    // Not owned and compared by address only, so the key object must outlive the lookups. While it
    // is null the node equals nothing but itself.
    const platform::Object* key = nullptr;
    bool isEqual(const platform::Object* other) const override { return other == this || (key && other == key); }
};

} // namespace

TEST(DyXMLNode, InsertingGivesParentAndOwnerAndKeepsOrder)
{
    auto document = DyXMLDocument::document();
    auto root = element(QStringLiteral("root"));
    document->rootElement()->appendChild(root);
    auto a = element(QStringLiteral("a")), b = element(QStringLiteral("b")), c = element(QStringLiteral("c"));
    auto d = element(QStringLiteral("d")), e = element(QStringLiteral("e"));

    // The list grows as [c], [a, c], [a, b, c], [a, b, c, e] and finally [a, b, c, d, e]. The
    // start with c makes both an insertion at the front and one before a given sibling necessary.
    root->appendChild(c);
    root->insertChild(a, 0);
    root->insert(b, c);                       // before c
    root->insert(e, element(QStringLiteral("stranger"))); // not a child: appended
    root->insertChildren({d}, 3);
    EXPECT_EQ(names(root->childNodes()), (QStringList{"a", "b", "c", "d", "e"}));
    for (const auto& child : root->childNodes()) {
        EXPECT_EQ(child->parentNode(), root.get());
        EXPECT_EQ(child->ownerDocument(), document.get());
    }
    // The level counts the steps up to the top: the document's root element is 0, the element
    // named root is 1 and a is 2. The top node itself has no root node, hence the null further
    // down.
    EXPECT_EQ(a->level(), 2);
    EXPECT_EQ(a->rootNode(), document->rootElement().get());
    EXPECT_EQ(document->rootElement()->level(), 0);
    EXPECT_EQ(document->rootElement()->rootNode(), nullptr);

    EXPECT_EQ(b->previousSibling(), a);
    EXPECT_EQ(b->nextSibling(), c);
    EXPECT_EQ(a->previousSibling(), nullptr);
    EXPECT_EQ(e->nextSibling(), nullptr);
    // root is the only child of the document's root element, so null here means first in the list,
    // not a missing parent.
    EXPECT_EQ(root->previousSibling(), nullptr);
    EXPECT_EQ(root->firstChild(), a);
    EXPECT_EQ(root->lastChild(), e);
    EXPECT_EQ(root->indexOfChild(c), 2);
    EXPECT_EQ(root->indexOfChild(root), DyXMLNode::NotFound);
    EXPECT_TRUE(c->isDescendantOfNode(document->rootElement().get()));
    // A node counts as its own descendant, so a caller that wants strict descent has to exclude
    // the node itself.
    EXPECT_TRUE(c->isDescendantOfNode(c.get()));
    EXPECT_FALSE(root->isDescendantOfNode(c.get()));
    // One matching entry is enough: d is only a sibling of c, but root is its parent.
    EXPECT_TRUE(c->isDescendantOfNodeInArray({d, root}));
}

TEST(DyXMLNode, ChildLookupsUseEqualityOrIdentity)
{
    auto parent = element(QStringLiteral("p"));
    auto object = std::make_shared<platform::Object>();
    auto keyed = std::make_shared<KeyedElement>();
    keyed->key = object.get();
    parent->appendChild(element(QStringLiteral("x")));
    parent->appendChild(keyed);
    // The same node may stand in a list more than once. The list is now [x, keyed, keyed], which
    // gives the lookups a first match at 1 and the removal two slots to clear.
    parent->appendChild(keyed);

    // The object is no node and knows nothing of the element. The match rests on the isEqual of
    // KeyedElement, so the lookup has to put the question to the child.
    EXPECT_EQ(parent->indexOfChild(object.get()), 1);
    EXPECT_EQ(parent->indexOfChildIdenticalTo(object.get()), DyXMLNode::NotFound);
    EXPECT_EQ(parent->indexOfChildIdenticalTo(keyed), 1);
    parent->removeChild(object.get()); // every equal child goes
    EXPECT_EQ(names(parent->childNodes()), QStringList{"x"});
    EXPECT_EQ(keyed->parentNode(), parent.get()) << "removal leaves the parent field";
}

// Removal by identity takes the node from every place it stands and leaves
// a child that only equals it; removal by equality takes both.
TEST(DyXMLNode, RemovalByIdentityComparesPointersOnly)
{
    auto object = std::make_shared<platform::Object>();
    auto keyed = std::make_shared<KeyedElement>();
    auto alike = std::make_shared<KeyedElement>();
    keyed->key = object.get();
    alike->key = object.get();
    auto parent = element(QStringLiteral("p"));
    for (const DyXMLNodeRef& child : DyXMLNodeList{keyed, element(QStringLiteral("x")), alike, keyed})
        parent->appendChild(child);

    // The counter is read just before the removal because the appends above may have moved it;
    // only the difference is checked.
    const quint64 changes = parent->childListChanges();
    // Takes slots 0 and 3 out of [keyed, x, alike, keyed] and leaves [x, alike]. Two slots go, yet
    // the change counter moves by one, as it counts the call that changed the list and not the
    // slots.
    parent->removeChildIdenticalTo(keyed.get());
    EXPECT_EQ(parent->numberOfChildren(), 2);
    EXPECT_EQ(parent->indexOfChildIdenticalTo(alike), 1);
    EXPECT_EQ(parent->childListChanges(), changes + 1);
    EXPECT_EQ(keyed->parentNode(), parent.get()) << "removal leaves the parent field";

    // This element has the same name as a child but is another object, so a comparison by name
    // would wrongly take the child out.
    parent->removeChildIdenticalTo(element(QStringLiteral("x")).get()); // no child: nothing goes
    parent->removeChildIdenticalTo(nullptr);
    EXPECT_EQ(parent->numberOfChildren(), 2);
    // Makes the list [x, alike, keyed], so the removal by equality has two different nodes to
    // take, both through their shared key.
    parent->appendChild(keyed);
    parent->removeChild(object.get());
    EXPECT_EQ(names(parent->childNodes()), QStringList{"x"});
}

TEST(DyXMLNode, RemovingWhileEnumeratingAndRemovingByOwnSlot)
{
    auto parent = element(QStringLiteral("p"));
    for (const char* tag : {"a", "b", "a", "c"})
        parent->appendChild(element(QString::fromLatin1(tag)));
    // The list shrinks under the loop. Once the first a is gone the second moves from slot 2 to
    // slot 1, and the enumeration must still reach it and not step over it.
    for (const auto& child : parent->childEnumerator())
        if (child->name() == QLatin1String("a"))
            parent->removeChild(child);
    EXPECT_EQ(names(parent->childNodes()), (QStringList{"b", "c"}));

    // The argument may be the list's own slot, which the removal overwrites.
    parent->removeChild(parent->childNodes().front());
    EXPECT_EQ(names(parent->childNodes()), QStringList{"c"});
    // Here the slot handed in is the last one left, so the list ends up empty.
    parent->removeChild(parent->childNodes().front());
    EXPECT_FALSE(parent->hasChildNodes());
}

TEST(DyXMLNode, ReplaceChild)
{
    auto parent = element(QStringLiteral("p"));
    auto old = element(QStringLiteral("old"));
    parent->appendChild(old);
    auto fresh = element(QStringLiteral("new"));
    parent->replaceChild(old, fresh);
    EXPECT_EQ(parent->firstChild(), fresh);
    EXPECT_EQ(fresh->parentNode(), parent.get());
    // As with removal, the node taken out keeps its parent field; a set parent therefore does not
    // prove that the node is in that parent's list.
    EXPECT_EQ(old->parentNode(), parent.get());

    // old was replaced above and is no longer a child, so there is no slot to fill. The reason
    // quotes both nodes as XML, each on a line of its own.
    EXPECT_EQ(domExceptionReason([&] { parent->replaceChild(old, element(QStringLiteral("n"))); }),
              QStringLiteral("can't replace \n<old/> with \n<n/>"));
    // fresh is a child, so this time it is the null replacement alone that raises.
    EXPECT_EQ(domExceptionReason([&] { parent->replaceChild(fresh, nullptr); }),
              QStringLiteral("can't replace \n<new/> with (null)"));
}

TEST(DyXMLNode, BackReferencesNeverOutliveWhatTheyName)
{
    // Declared outside the block so that it outlives both the document and the parent that it
    // refers to.
    auto child = element(QStringLiteral("child"));
    {
        auto document = DyXMLDocument::document();
        auto parent = element(QStringLiteral("parent"));
        document->rootElement()->appendChild(parent);
        parent->appendChild(child);
        // The removal leaves parent and owner set. From here the child is in no list, and only the
        // end of the block can clear its references.
        parent->removeChild(child);
        EXPECT_EQ(child->ownerDocument(), document.get());
    }
    // Both targets have been destroyed, and the references read as null instead of dangling. With
    // no parent to climb to, the level falls back to 0.
    EXPECT_EQ(child->parentNode(), nullptr);
    EXPECT_EQ(child->ownerDocument(), nullptr);
    EXPECT_EQ(child->level(), 0);
}

TEST(DyXMLNode, CopyAndClone)
{
    auto parent = element(QStringLiteral("p"));
    auto node = element(QStringLiteral("n"));
    parent->appendChild(node);
    // The value comes before the name in this call: this sets x="1". The attribute search takes
    // its arguments in the same order.
    node->setStringValueForAttributeWithName(QStringLiteral("1"), QStringLiteral("x"));
    auto child = element(QStringLiteral("c"));
    node->appendChild(child);

    // A deep clone copies the node's own name and attributes but lists the very same child
    // objects. A change to a child is therefore seen through both nodes.
    auto deep = std::dynamic_pointer_cast<DyXMLElement>(node->cloneNode(true));
    ASSERT_TRUE(deep);
    EXPECT_EQ(deep->name(), QStringLiteral("n"));
    EXPECT_EQ(deep->attributeValueForName(QStringLiteral("x")), QStringLiteral("1"));
    ASSERT_EQ(deep->numberOfChildren(), 1);
    EXPECT_EQ(deep->firstChild(), child) << "the children are shared";
    // The shared child has room for one parent only and keeps the original, so climbing from it
    // does not lead to the clone.
    EXPECT_EQ(child->parentNode(), node.get());
    EXPECT_EQ(deep->parentNode(), nullptr);
    EXPECT_EQ(node->cloneNode(false)->numberOfChildren(), 0);

    deep->setStringValueForAttributeWithName(QStringLiteral("2"), QStringLiteral("y"));
    EXPECT_TRUE(node->attributeValueForName(QStringLiteral("y")).isNull()) << "the attributes are a copy";
}

TEST(DyXMLNode, AttributeAccess)
{
    auto node = element(QStringLiteral("n"));
    EXPECT_TRUE(node->attributeValueForName(QStringLiteral("a")).isNull());
    node->setStringValueForAttributeWithName(QStringLiteral("1"), QStringLiteral("a"));
    ASSERT_TRUE(node->attributeForName(QStringLiteral("a")));
    // Holds on to the attribute node itself, so the next change of the value can be seen to reach
    // this object and not a replacement.
    const auto stored = node->attributeForName(QStringLiteral("a"))->node();
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->specified());
    EXPECT_EQ(node->attributeValueForName(QStringLiteral("a")), QStringLiteral("1"));
    node->setStringValueForAttributeWithName(QStringLiteral("2"), QStringLiteral("a"));
    EXPECT_EQ(stored->stringValue(), QStringLiteral("2")) << "an attribute node takes the new text";

    // Attributes may also be stored as bare text instead of as nodes. Setting a value keeps the
    // form it finds: the text entry is still text after the change, where the attribute node above
    // was updated in place.
    DyXMLAttributes texts;
    texts.insert(QStringLiteral("t"), QStringLiteral("&amp;"));
    node->setAttributes(texts);
    node->setStringValueForAttributeWithName(QStringLiteral("3"), QStringLiteral("t"));
    EXPECT_TRUE(node->attributeForName(QStringLiteral("t"))->isText());
    EXPECT_EQ(node->valueForKey(QStringLiteral("t")), QVariant(QStringLiteral("3")));
    EXPECT_FALSE(node->valueForKey(QStringLiteral("none")).isValid());

    // The generic setter turns the number into text. An invalid variant does not remove the
    // attribute: the name stays present with a null value, so presence and value have to be asked
    // for separately.
    node->takeValue(42, QStringLiteral("n"));
    EXPECT_EQ(node->attributeValueForName(QStringLiteral("n")), QStringLiteral("42"));
    node->takeValue(QVariant(), QStringLiteral("n"));
    EXPECT_TRUE(node->attributeForName(QStringLiteral("n")).has_value()) << "none stores the attribute without text";
    EXPECT_TRUE(node->attributeValueForName(QStringLiteral("n")).isNull());

    auto attribute = DyXMLAttribute::attributeWithName(QStringLiteral("z"), QStringLiteral("9"));
    node->setAttributeNode(attribute);
    EXPECT_EQ(node->attributeValueForName(QStringLiteral("z")), QStringLiteral("9"));
    node->removeAttributeNode(attribute);
    node->removeAttributeValueWithName(QStringLiteral("t"));
    EXPECT_FALSE(node->attributeForName(QStringLiteral("z")));
    EXPECT_FALSE(node->attributeForName(QStringLiteral("t")));
    // An attribute made from a name alone is not marked as specified, unlike the one created above
    // by setting a value.
    EXPECT_FALSE(DyXMLAttribute::nodeWithName<DyXMLAttribute>(QStringLiteral("q"))->specified());
}

TEST(DyXMLNode, MisuseRaisesDOMException)
{
    auto node = element(QStringLiteral("n"));
    // An entry that holds a null attribute node is neither text nor a usable node, which is what
    // leads the setter to its unknown class error.
    DyXMLAttributes broken;
    broken.insert(QStringLiteral("x"), std::shared_ptr<DyXMLAttribute>());
    struct Case {
        const char* what;
        std::function<void()> action;
        QString reason;
    };
    // The actions capture node and broken by reference and run in table order on the same node, so
    // both must live until the loop below ends and a later case sees what an earlier one left
    // behind.
    const std::vector<Case> cases = {
        {"no attribute node", [&] { node->setAttributeNode(nullptr); }, QStringLiteral("newAttr is nil")},
        {"attribute without name", [&] { node->setStringValueForAttributeWithName(QStringLiteral("v"), QString()); },
         QStringLiteral("can't create attribute with name: ")},
        {"unknown stored value",
         [&] {
             // The bad entry has to be in place before the value is set, because the error comes
             // from looking at what is already stored under that name.
             node->setAttributes(broken);
             node->setStringValueForAttributeWithName(QStringLiteral("v"), QStringLiteral("x"));
         },
         QStringLiteral("class of attribute value is unknown")},
        {"normalize", [&] { node->normalize(); }, QStringLiteral("method not already implemented")},
        {"no tag to parse",
         [&] {
             auto e = element(QString());
             // Blanks alone give the scanner no tag name to read.
             e->setStringValue(QStringLiteral("   "));
             e->parseAttributes();
         },
         QStringLiteral("Can't scan tag name")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(domExceptionReason(c.action), c.reason) << c.what;
}

TEST(DyXMLNode, ParseAttributesReadsOwnText)
{
    auto e = element(QString());
    // The text is the inside of a tag without its angle brackets. The three attributes differ on
    // purpose: double quotes, single quotes followed by two blanks, and blanks around the equals
    // sign.
    e->setStringValue(QStringLiteral("Category name=\"Home\" display='true'  color = \"#3366cc\""));
    e->parseAttributes();
    EXPECT_EQ(e->tagName(), QStringLiteral("Category"));
    // The names come back in the order they were written, not sorted.
    EXPECT_EQ(attributeNames(*e), (std::vector<QString>{"name", "display", "color"}));
    EXPECT_EQ(e->attributeValueForName(QStringLiteral("display")), QStringLiteral("true"));
    EXPECT_EQ(e->attributeValueForName(QStringLiteral("color")), QStringLiteral("#3366cc"));

    e->setStringValue(QStringLiteral("Other a=\"1\""));
    // The guard covers the tag name too, which is why it still reads Category after the text has
    // changed to Other.
    e->parseAttributes(); // already has attributes: nothing is read
    EXPECT_EQ(e->tagName(), QStringLiteral("Category"));
}

TEST(DyXMLNode, SearchAnswersNothingRatherThanEmptyLists)
{
    auto root = element(QStringLiteral("root"));
    auto a1 = element(QStringLiteral("a")), b = element(QStringLiteral("b")), a2 = element(QStringLiteral("a"));
    auto deepA = element(QStringLiteral("a"));
    root->appendChild(a1);
    root->appendChild(b);
    root->appendChild(a2);
    // The tree is root with children a1, b and a2, where deepA sits below b. A shallow search from
    // root thus misses one of the three elements named a.
    b->appendChild(deepA);
    // A text node has no name, so the deep searches have to pass over it without a match.
    a1->appendChild(DyXMLNode::nodeWithStringValue<DyXMLText>(QStringLiteral("t")));
    deepA->setStringValueForAttributeWithName(QStringLiteral("Work"), QStringLiteral("name"));
    a2->setStringValueForAttributeWithName(QStringLiteral("Work"), QStringLiteral("name"));

    EXPECT_EQ(root->elementsForTagName(QStringLiteral("a")), (DyXMLNodeList{a1, a2}));
    // The result follows document order: deepA comes before a2 because the subtree of b is
    // finished first.
    EXPECT_EQ(root->elementsForTagName(QStringLiteral("a"), true), (DyXMLNodeList{a1, deepA, a2}));
    // No match is an absent list, not an empty one, so callers must test the result before they
    // walk it.
    EXPECT_EQ(root->elementsForTagName(QStringLiteral("zz")), std::nullopt);
    EXPECT_EQ(root->elementsForTagName(QStringLiteral("zz"), true), std::nullopt);
    EXPECT_EQ(root->childMatching(QStringLiteral("b")), b);
    EXPECT_EQ(root->childMatching(QStringLiteral("zz")), nullptr);
    EXPECT_EQ(root->childsMatching(QStringLiteral("a")), (DyXMLNodeList{a1, a2}));
    EXPECT_EQ(root->childsMatching(QStringLiteral("zz")), std::nullopt);
    // Without the deep flag only direct children are looked at, so a2 is found although deepA
    // carries the same value and stands earlier in the document.
    EXPECT_EQ(root->childMatchingAttribute(QStringLiteral("Work"), QStringLiteral("name")), a2);
    EXPECT_EQ(root->childMatchingAttribute(QStringLiteral("Work"), QStringLiteral("name"), true), deepA)
        << "depth first: b's subtree before b's next sibling";
    EXPECT_EQ(root->childMatchingAttribute(QStringLiteral("Home"), QStringLiteral("name"), true), nullptr);

    auto document = DyXMLDocument::document();
    document->rootElement()->appendChild(root);
    EXPECT_EQ(document->elementsByTagName(QStringLiteral("a")), (DyXMLNodeList{a1, deepA, a2}));
    EXPECT_EQ(document->elementsByTagName(QStringLiteral("zz")), std::nullopt);
    EXPECT_EQ(document->elementWithName(QStringLiteral("root")), root);
    EXPECT_EQ(document->elementWithName(QStringLiteral("a")), nullptr) << "top level only";
}

// Content models lead back to themselves (an element that may contain
// itself): a deep search that met a document type placed under an element
// never ended. No walk goes below a declaration node.
TEST(DyXMLNode, DeepSearchesNeverGoBelowADocumentType)
{
    platform::LogCapture log; // the missing DTD file
    // The element b is declared as allowed to contain b, so its content model refers back to
    // itself. That is the loop a search would follow if it went down into the declarations.
    auto document = DyXMLDocument::documentWithString(
        QStringLiteral("<!DOCTYPE loop SYSTEM \"loop.dtd\" [ <!ELEMENT b (#PCDATA | b)*> <!ATTLIST b uid CDATA #IMPLIED> ]>\n<b/>"));
    const auto type = document->documentType();
    ASSERT_TRUE(type);
    const auto b = document->elementWithName(QStringLiteral("b"));
    ASSERT_TRUE(b);
    // Placed under the element by hand, as a document type inside a note
    // once was by the parser.
    b->appendChild(type);
    // Makes sure there is something below the document type to descend into; with no children
    // there the searches would end by themselves and prove nothing.
    ASSERT_FALSE(type->childNodes().empty());
    EXPECT_EQ(b->childMatchingAttribute(QStringLiteral("x"), QStringLiteral("uid"), true), nullptr);
    // The only elements to find would be b itself, which is the starting point, and declarations
    // below the type, which do not count.
    EXPECT_EQ(b->elementsForTagName(QStringLiteral("b"), true), std::nullopt);
    b->removeChild(type);
}

TEST(DyXMLNode, MinimumNodeCover)
{
    // The tree is root with children a and b, and the line a, a1, a11 going down from a.
    auto root = element(QStringLiteral("root"));
    auto a = element(QStringLiteral("a")), a1 = element(QStringLiteral("a1")), a11 = element(QStringLiteral("a11"));
    auto b = element(QStringLiteral("b"));
    root->appendChild(a);
    root->appendChild(b);
    a->appendChild(a1);
    a1->appendChild(a11);

    struct Case {
        const char* what;
        DyXMLNodeList selection;
        DyXMLNodeList cover;
    };
    // The cover depends on the order of the selection. In the first case each node is followed by
    // its parent, so a11 gives way to a1 and a1 to a. In the third a1 is missing between a11 and
    // a, the climb stops at once and both stay, even though a contains a11.
    const std::vector<Case> cases = {
        {"unbroken chain climbs to the top", {a11, a1, a, b}, {a, b}},
        {"a covered node after its ancestor", {a, b, a11}, {a, b}},
        {"a node before its grandparent: no chain, result has both", {a11, a}, {a11, a}},
        {"duplicates collapse", {b, b}, {b}},
        {"empty", {}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DyXMLNode::minimumNodeCoverFromNodesInArray(c.selection), c.cover) << c.what;
}

TEST(DyXMLNode, TextHelpers)
{
    auto summary = element(QStringLiteral("summary"));
    EXPECT_FALSE(summary->hasOnlyOneTextChild());
    // The text is stored as given, with its entity unresolved and a line break at the end. The
    // plain and the attribute form drop only the break; the XML form also escapes the ampersand
    // again, which turns &amp; into &amp;amp;.
    summary->appendChild(DyXMLNode::nodeWithStringValue<DyXMLText>(QStringLiteral("a &amp; b\n")));
    EXPECT_TRUE(summary->hasOnlyOneTextChild());
    EXPECT_EQ(summary->stringValueByCompactingFirstTextChild(), QStringLiteral("a &amp; b"));
    EXPECT_EQ(summary->xmlStringByCompactingFirstTextChild(), QStringLiteral("a &amp;amp; b"));
    EXPECT_EQ(summary->attributeStringByCompactingFirstTextChild(), QStringLiteral("a &amp; b"));
    // With attributes present they are put in parentheses before the text.
    summary->setStringValueForAttributeWithName(QStringLiteral("center"), QStringLiteral("align"));
    EXPECT_EQ(summary->attributeStringByCompactingFirstTextChild(), QStringLiteral("(align=\"center\") a &amp; b"));
    // A second child means there is no longer a single text child, so the text is left out and the
    // attributes stand alone without parentheses.
    summary->appendChild(element(QStringLiteral("b")));
    EXPECT_EQ(summary->attributeStringByCompactingFirstTextChild(), QStringLiteral("align=\"center\""));
    EXPECT_EQ(element(QStringLiteral("e"))->attributeStringByCompactingFirstTextChild(), QStringLiteral(""));
}

// Every kind keeps whatever it is given, also what its kind seldom has: an
// element a text, a text node or comment a name, children and attributes;
// a copy keeps them too. A null text stays null and an empty one empty.
TEST(DyXMLNode, EveryKindKeepsWhatItIsGiven)
{
    const struct {
        const char* kind;
        DyXMLNodeRef node;
    } nodes[] = {
        {"element", element(QStringLiteral("e"))},
        {"text", DyXMLText::nodeWithStringValue<DyXMLText>(QStringLiteral("words"))},
        {"comment", DyXMLComment::commentWithString(QStringLiteral("note"))},
        {"plain node", DyXMLNode::node()},
    };
    for (const auto& [kind, node] : nodes) {
        SCOPED_TRACE(kind);
        // Taken before the name is set, to show that name and text do not share one storage place
        // for any of the four kinds.
        const QString text = node->stringValue();
        EXPECT_TRUE(node->name().isNull() || node->name() == QStringLiteral("e"));
        node->setName(QStringLiteral("named"));
        EXPECT_EQ(node->stringValue(), text) << "a name leaves the text alone";
        node->setStringValue(QStringLiteral("value"));
        // Renamed once more after the text was set, so both orders of setting are covered before
        // the copy is made.
        node->setName(QStringLiteral("renamed"));
        node->setStringValueForAttributeWithName(QStringLiteral("1"), QStringLiteral("x"));
        auto child = element(QStringLiteral("child"));
        node->appendChild(child);

        // The same expectations run on the original and on its copy. The copy lists the same child
        // object, whose parent remains the original.
        for (const DyXMLNodeRef& n : {node, node->copy()}) {
            EXPECT_EQ(n->name(), QStringLiteral("renamed"));
            EXPECT_EQ(n->stringValue(), QStringLiteral("value"));
            EXPECT_EQ(n->attributeValueForName(QStringLiteral("x")), QStringLiteral("1"));
            ASSERT_EQ(n->numberOfChildren(), 1);
            EXPECT_EQ(n->firstChild(), child);
        }
        EXPECT_EQ(child->parentNode(), node.get());

        node->setStringValue(QString());
        // Comparing strings would not do here, since Qt treats a null and an empty string as
        // equal; only isNull tells them apart.
        EXPECT_TRUE(node->stringValue().isNull());
        node->setName(QLatin1String(""));
        EXPECT_FALSE(node->name().isNull());
        EXPECT_TRUE(node->name().isEmpty());
    }
    auto fresh = element(QStringLiteral("e"));
    EXPECT_TRUE(fresh->stringValue().isNull()) << "an element has no text until given one";
    EXPECT_TRUE(DyXMLText::nodeWithStringValue<DyXMLText>(QStringLiteral("t"))->name().isNull());
}

TEST(DyXMLNode, TextsKeptInPlaceShareTheirCharacters)
{
    // Values as a parse makes them: parts of one shared block of characters.
    auto store = std::make_unique<platform::TextStore>();
    // Taken first so that the second text does not start the shared block, and kept for the
    // renaming at the end, when the store itself is already gone.
    const QString first = store->text(u"first part");
    const QString shared = store->text(u"second part");
    // Static because fromRawData makes no copy: the characters must outlast every string that
    // points at them. The length 14 leaves out the closing zero.
    static const char16_t raw[] = u"raw characters";
    const QString heap = QString::number(12345);
    const struct {
        const char* kind;
        QString text;
    } cases[] = {
        {"part of a shared block", shared},
        {"literal", QStringLiteral("literal")},
        {"raw data", QString::fromRawData(reinterpret_cast<const QChar*>(raw), 14)},
        {"own characters", heap},
        {"empty", QLatin1String("")},
    };
    // Each case adds two entries here and one to taken. Case i therefore has its element at 2 * i
    // and its text node at 2 * i + 1; the number text, case 3, is nodes[6] and taken[3].
    std::vector<DyXMLNodeRef> nodes;
    std::vector<DyXMLNodeRef> taken;
    for (const auto& [kind, text] : cases) {
        SCOPED_TRACE(kind);
        auto named = element(text);
        auto textNode = DyXMLText::nodeWithStringValue<DyXMLText>(text);
        EXPECT_EQ(named->name(), text);
        EXPECT_EQ(textNode->stringValue(), text);
        EXPECT_FALSE(named->name().isNull());
        // An empty text has no characters to share, so its address says nothing; only its being
        // non-null was checked.
        if (!text.isEmpty()) {
            // Equal addresses show that the node reads the given characters in place, which a
            // comparison of the contents could not tell.
            EXPECT_EQ(named->name().constData(), text.constData()) << "no copy of its own";
            EXPECT_EQ(textNode->stringValue().constData(), text.constData());
        }
        nodes.push_back(named);
        nodes.push_back(textNode);
        // A text handed over by move: its own share goes to the node.
        QString handedOver = text;
        auto taking = std::make_shared<DyXMLText>(std::move(handedOver));
        EXPECT_EQ(taking->stringValue(), text);
        if (!text.isEmpty())
            EXPECT_EQ(taking->stringValue().constData(), text.constData());
        taken.push_back(taking);
    }
    // The nodes keep their characters when everything else lets go of them,
    // and a change of the given text leaves them alone.
    QString changed = heap;
    // Writing through the copy makes Qt detach it first, so the characters shared by heap and the
    // nodes stay as they are.
    changed[0] = u'9';
    // The block must live on while nodes still point into it, although the store that made it is
    // destroyed here.
    store.reset();
    EXPECT_EQ(nodes[0]->name(), QStringLiteral("second part"));
    EXPECT_EQ(nodes[1]->stringValue(), QStringLiteral("second part"));
    EXPECT_EQ(nodes[6]->name(), QStringLiteral("12345"));
    EXPECT_EQ(taken[0]->stringValue(), QStringLiteral("second part"));
    EXPECT_EQ(taken[3]->stringValue(), QStringLiteral("12345"));

    // Renaming gives back the old share and takes the new one.
    nodes[0]->setName(first);
    EXPECT_EQ(nodes[0]->name(), QStringLiteral("first part"));
    nodes[0]->setName(QString());
    EXPECT_TRUE(nodes[0]->name().isNull());
}

TEST(DyXMLNode, TheRareSecondTextGoesWithItsNode)
{
    // Text nodes given a name and elements given a text keep the second text
    // aside; a node made later, wherever it lies, starts without one.
    for (int round = 0; round < 100; ++round) {
        auto text = DyXMLText::nodeWithStringValue<DyXMLText>(QStringLiteral("t"));
        text->setName(QStringLiteral("name %1").arg(round));
        auto named = element(QStringLiteral("e"));
        named->setStringValue(QStringLiteral("text %1").arg(round));
        EXPECT_EQ(text->name(), QStringLiteral("name %1").arg(round));
        EXPECT_EQ(named->stringValue(), QStringLiteral("text %1").arg(round));
        // The copies are made before the originals go and read after, so a copy that leaned on its
        // original's second text would fail.
        const DyXMLNodeRef copies[] = {text->copy(), named->copy()};
        text.reset();
        named.reset();
        EXPECT_EQ(copies[0]->name(), QStringLiteral("name %1").arg(round)) << "a copy has a second text of its own";
        EXPECT_EQ(copies[1]->stringValue(), QStringLiteral("text %1").arg(round));
        EXPECT_TRUE(DyXMLText::nodeWithStringValue<DyXMLText>(QStringLiteral("t"))->name().isNull());
        EXPECT_TRUE(element(QStringLiteral("e"))->stringValue().isNull());
    }
}

// A node's owner is set with its parent and changes alone: its descendants
// keep the owner they had. Removed nodes, nodes whose parent goes while they
// are held elsewhere, and nodes given an owner keep theirs until that
// document goes, however deep they stand.
TEST(DyXMLNode, OwnersChangeNodeByNodeAndStayWithNodesTakenOut)
{
    auto first = DyXMLDocument::document();
    auto second = DyXMLDocument::document();
    auto top = element(QStringLiteral("top"));
    first->rootElement()->appendChild(top);
    // chain[0] is top and chain[i + 1] is the element n followed by i, so chain[10] is n9. Each
    // node is hung under one that already belongs to the document, which is how the owner gets
    // passed down.
    std::vector<DyXMLNodeRef> chain{top};
    for (int i = 0; i < 50; ++i) {
        auto next = element(QStringLiteral("n%1").arg(i));
        chain.back()->appendChild(next);
        chain.push_back(next);
    }
    const DyXMLNodeRef deepest = chain.back();
    EXPECT_EQ(deepest->ownerDocument(), first.get());

    const DyXMLNodeRef middle = chain[10];
    chain[9]->removeChild(middle);
    EXPECT_EQ(middle->ownerDocument(), first.get()) << "a removed node keeps its owner";
    // Moves the whole subtree, but only the moved node takes the new owner. The nodes below it now
    // belong to another document than their parent.
    second->rootElement()->appendChild(middle);
    EXPECT_EQ(middle->ownerDocument(), second.get());
    EXPECT_EQ(chain[11]->ownerDocument(), first.get()) << "not the descendants'";
    EXPECT_EQ(chain[11]->parentNode(), middle.get());
    EXPECT_EQ(deepest->ownerDocument(), first.get());
    auto added = element(QStringLiteral("added"));
    middle->appendChild(added);
    // A new child takes the owner its parent has at that moment, not the one of its siblings.
    EXPECT_EQ(added->ownerDocument(), second.get());

    chain[5]->setOwnerDocument(second.get());
    EXPECT_EQ(chain[5]->ownerDocument(), second.get());
    EXPECT_EQ(chain[5]->parentNode(), chain[4].get()) << "an owner given leaves the parent";
    EXPECT_EQ(chain[6]->ownerDocument(), first.get());
    // Clearing the owner sticks: the node does not fall back on its parent's document.
    chain[5]->setOwnerDocument(nullptr);
    EXPECT_EQ(chain[5]->ownerDocument(), nullptr);
    EXPECT_EQ(chain[5]->parentNode(), chain[4].get());
    auto stray = element(QStringLiteral("stray"));
    // Setting the parent directly brings the owner along, just as an insertion does, though no
    // child list is touched.
    stray->setParentNode(middle.get());
    EXPECT_EQ(stray->ownerDocument(), second.get());
    EXPECT_EQ(stray->parentNode(), middle.get());

    auto going = element(QStringLiteral("going"));
    top->appendChild(going);
    auto kept = element(QStringLiteral("kept")), keptChild = element(QStringLiteral("keptChild"));
    going->appendChild(kept);
    kept->appendChild(keptChild);
    // Kept below children that go with it, listed or holding an owner of their own.
    auto between = element(QStringLiteral("between")), keptBelow = element(QStringLiteral("keptBelow"));
    going->appendChild(between);
    between->appendChild(element(QStringLiteral("goes")));
    between->appendChild(keptBelow);
    auto owned = element(QStringLiteral("owned")), keptBelowOwned = element(QStringLiteral("keptBelowOwned"));
    between->appendChild(owned);
    // The owner is changed after the insertion and before the next child is added, so
    // keptBelowOwned is given the second document while the nodes around it have the first.
    owned->setOwnerDocument(second.get());
    owned->appendChild(keptBelowOwned);
    // These locals have to let go first. Otherwise between and owned would outlive going, and the
    // nodes below them would still have a parent.
    between.reset();
    owned.reset();
    top->removeChild(going);
    // Drops the last reference, so going, between and owned are destroyed together and only the
    // nodes held by locals remain, now without a parent.
    going.reset();
    EXPECT_EQ(kept->parentNode(), nullptr);
    EXPECT_EQ(kept->ownerDocument(), first.get()) << "a child outliving its parent keeps its owner";
    EXPECT_EQ(keptChild->ownerDocument(), first.get());
    EXPECT_EQ(keptBelow->parentNode(), nullptr);
    EXPECT_EQ(keptBelow->ownerDocument(), first.get()) << "however deep its going parent stood";
    EXPECT_EQ(keptBelowOwned->parentNode(), nullptr);
    EXPECT_EQ(keptBelowOwned->ownerDocument(), second.get()) << "the owner its parent led to";

    // The chain and the locals keep the nodes alive while their document goes. chain[5] and middle
    // are left out of the list below because their owner was changed before.
    first.reset();
    for (const DyXMLNodeRef& node : std::vector<DyXMLNodeRef>{top, chain[4], chain[6], chain[11], deepest, kept, keptChild, keptBelow})
        EXPECT_EQ(node->ownerDocument(), nullptr) << qPrintable(node->name());
    EXPECT_EQ(middle->ownerDocument(), second.get());
    EXPECT_EQ(added->ownerDocument(), second.get());
}
