/*
 * Builds small DOM trees in memory and compares the exact text that description() gives with the
 * expected markup, line breaks and indentation included. Most element tests hang their nodes under
 * a document's root container, because the depth below it decides how far a line is indented. Text
 * nodes are also checked one by one, since what they write depends on their siblings. The last
 * parts cover names that cannot be written, content particles, and generic nodes nested too deep.
 */
#include "DOMTestSupport.h"

#include "DyDOMModel/DictionaryDyXMLExtensions.h"
#include "DyDOMModel/DyXMLAttribute.h"
#include "DyDOMModel/DyXMLComment.h"
#include "DyDOMModel/DyXMLDocument.h"
#include "DyDOMModel/DyXMLDocumentType.h"
#include "DyDOMModel/DyXMLElement.h"
#include "DyDOMModel/DyXMLElementContent.h"
#include "DyDOMModel/DyXMLEntity.h"
#include "DyDOMModel/DyXMLProcessingInstruction.h"
#include "DyDOMModel/DyXMLText.h"
#include "platform/core/Exception.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

namespace {

std::shared_ptr<DyXMLElement> element(const QString& tag) { return DyXMLElement::elementWithTagName(tag); }
std::shared_ptr<DyXMLText> text(const QString& value) { return DyXMLNode::nodeWithStringValue<DyXMLText>(value); }

// A document container holding the chain of elements named, the last one
// answered: its level is the number of names.
std::shared_ptr<DyXMLElement> elementAtDepth(const std::shared_ptr<DyXMLDocument>& document, const QStringList& chain)
{
    // rootElement() is used here as the container above the top-level nodes, so the first name in
    // the chain becomes a top-level element and not a child of one.
    DyXMLNodeRef parent = document->rootElement();
    // Stays null for an empty chain, so callers must name at least one element.
    std::shared_ptr<DyXMLElement> e;
    for (const QString& tag : chain) {
        e = element(tag);
        // Each element is attached before the walk moves down to it, so the document holds the
        // whole chain when the last element is answered.
        parent->appendChild(e);
        parent = e;
    }
    return e;
}

} // namespace

// Follows one element as it grows: with text, with attributes only, then with nested children. The
// same `item` is described twice, so its form must come from its children at the time of the call.
TEST(DyXMLWriter, ElementForms)
{
    auto document = DyXMLDocument::document();
    auto summary = elementAtDepth(document, {"events", "summary"});
    summary->appendChild(text(QStringLiteral("x")));
    // The second level is indented by four spaces. The line break belongs to the element's own
    // text, so it comes first even when the element is described by itself.
    EXPECT_EQ(summary->description(), QStringLiteral("\n    <summary>x</summary>"));

    auto item = elementAtDepth(document, {"events", "Appointment"});
    item->setStringValueForAttributeWithName(QStringLiteral("2006-05-02"), QStringLiteral("startTime"));
    // The value is handed over already escaped and must come out unchanged. Escaping it again
    // would give a&amp;amp;b.
    item->setStringValueForAttributeWithName(QStringLiteral("a&amp;b"), QStringLiteral("uid"));
    EXPECT_EQ(item->description(), QStringLiteral("\n    <Appointment startTime=\"2006-05-02\" uid=\"a&amp;b\"/>"));

    // From here on `item` has a child, so the short form ending in /> gives way to a start tag and
    // an end tag on lines of their own.
    auto reminders = element(QStringLiteral("reminders"));
    item->appendChild(reminders);
    reminders->appendChild(element(QStringLiteral("Reminder")));
    auto withNote = element(QStringLiteral("Reminder"));
    reminders->appendChild(withNote);
    auto note = element(QStringLiteral("note"));
    withNote->appendChild(note);
    note->appendChild(text(QStringLiteral("Leave ")));
    note->appendChild(element(QStringLiteral("b")));
    // Each level adds four columns, and two such steps become one tab: item at level 2 has four
    // spaces, reminders at level 3 one tab, Reminder at level 4 a tab and four spaces, note at
    // level 5 two tabs. The text "Leave " stays behind its start tag, while the element b after it
    // moves to a new line and so brings the end tag of note onto a line of its own.
    EXPECT_EQ(item->description(), QStringLiteral("\n    <Appointment startTime=\"2006-05-02\" uid=\"a&amp;b\">"
                                                  "\n\t<reminders>"
                                                  "\n\t    <Reminder/>"
                                                  "\n\t    <Reminder>"
                                                  "\n\t\t<note>Leave "
                                                  "\n\t\t    <b/>"
                                                  "\n\t\t</note>"
                                                  "\n\t    </Reminder>"
                                                  "\n\t</reminders>"
                                                  "\n    </Appointment>"));
    // An element without a parent has no indentation but still starts with its line break.
    EXPECT_EQ(element(QStringLiteral("alone"))->description(), QStringLiteral("\n<alone/>"));
}

// Thirty nested elements would need 29 steps of four columns, which is 14 tabs and four spaces.
// The expected text stops at 25 steps, which is 12 tabs and four spaces.
TEST(DyXMLWriter, IndentationStopsGrowingAtLevel25)
{
    auto document = DyXMLDocument::document();
    QStringList chain;
    for (int i = 0; i < 30; ++i)
        chain << QStringLiteral("e");
    // Only the deepest element is described. It has no children, so the result is a single line
    // whose leading white space is all that the depth can change.
    auto deepest = elementAtDepth(document, chain);
    EXPECT_EQ(deepest->description(), QStringLiteral("\n") + QString(12, QLatin1Char('\t')) + QStringLiteral("    <e/>"));
}

// Text nodes are written by their place among their siblings, in the
// element's text and standing alone alike.
TEST(DyXMLWriter, TextBetweenSiblings)
{
    // One row gives the children of a p element and two results: the element's text, and the texts
    // of its text nodes each described alone. Both must follow the same sibling rules.
    struct Case {
        const char* what;
        std::vector<const char*> children; // a text, nullptr for a missing text, "<" for an element
        QString written;
        QString texts; // the text children's own descriptions, joined
    };
    // The p element stands at level 2, so element children start with a line break and a tab, and
    // an end tag on its own line has four spaces. In the row "a", " ", "b" the two blanks are the
    // white-space node's own and one separator. A lone white-space child writes nothing, yet p
    // still gets a start and an end tag and not the short form.
    const std::vector<Case> cases = {
        {"one text child stays on the line", {"x"}, QStringLiteral("<p>x</p>"), QStringLiteral("x")},
        {"one white-space child writes nothing", {" "}, QStringLiteral("<p></p>"), QString()},
        {"white-space first child is left out", {" ", "<"}, QStringLiteral("<p>\n\t<e/>\n    </p>"), QString()},
        {"white space after an element stays", {"<", " ", "<"}, QStringLiteral("<p>\n\t<e/> \n\t<e/>\n    </p>"),
         QStringLiteral(" ")},
        {"text after text gets a blank", {"a", "b", "<"}, QStringLiteral("<p>a b\n\t<e/>\n    </p>"), QStringLiteral("a b")},
        {"no blank after text ending in a blank", {"a ", "b", "<"}, QStringLiteral("<p>a b\n\t<e/>\n    </p>"),
         QStringLiteral("a b")},
        {"white space between texts is kept when a text follows", {"a", " ", "b", "<"},
         QStringLiteral("<p>a  b\n\t<e/>\n    </p>"), QStringLiteral("a  b")},
        {"white space after text is left out when no text follows", {"a", " ", "<"},
         QStringLiteral("<p>a\n\t<e/>\n    </p>"), QStringLiteral("a")},
        {"nothing before: no blank", {" ", "b", "<"}, QStringLiteral("<p>b\n\t<e/>\n    </p>"), QStringLiteral("b")},
        {"a missing text writes nothing", {nullptr, "<"}, QStringLiteral("<p>\n\t<e/>\n    </p>"), QString()},
    };
    for (const Case& c : cases) {
        auto document = DyXMLDocument::document();
        auto p = elementAtDepth(document, {"root", "p"});
        for (const char* child : c.children) {
            // The string "<" is a marker for an element child in this table and is not passed on
            // as text.
            if (child && QLatin1String(child) == QLatin1String("<")) {
                p->appendChild(element(QStringLiteral("e")));
            } else {
                // For a null entry the string value is never set, which differs from setting an
                // empty one. The node is appended all the same, so the writer meets a text node
                // without a value.
                auto t = std::make_shared<DyXMLText>();
                if (child)
                    t->setStringValue(QString::fromLatin1(child));
                p->appendChild(t);
            }
        }
        // The line break and four spaces are the same for each row, so the table leaves them out
        // and they are added here.
        EXPECT_EQ(p->description(), QStringLiteral("\n    ") + c.written) << c.what;
        QString texts;
        // A separating blank belongs to the later text node: for "a" and "b" the second one
        // describes itself as " b", so the joined texts read "a b".
        for (const auto& child : p->childNodes())
            if (child->isTextNode())
                texts += child->description();
        EXPECT_EQ(texts, c.texts) << c.what;
    }
}

// Covers the node kinds that are not elements: instructions, entities, comments, attributes,
// document types and generic nodes. None of them is put into a document, so no depth plays a part.
TEST(DyXMLWriter, OtherNodeKinds)
{
    // Inserts the pairs in the order given, so a different order in the result comes from the
    // writer and not from this helper.
    auto pi = [](std::initializer_list<std::pair<const char*, const char*>> attributes, const char* target = "xml") {
        DyXMLAttributes a;
        for (const auto& [k, v] : attributes)
            a.insert(QString::fromLatin1(k), QString::fromLatin1(v));
        return DyXMLProcessingInstruction::piWithName(QString::fromLatin1(target), a)->description();
    };
    // The version is written first although the encoding was inserted before it.
    EXPECT_EQ(pi({{"encoding", "UTF-8"}, {"version", "1.0"}}), QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_EQ(pi({{"version", "1.0"}, {"standalone", "yes"}}),
              QStringLiteral("<?xml version=\"1.0\" standalone=\"yes\" encoding=\"utf-8\"?>"));
    // A declaration written once reads back with all its pseudo-attributes
    // and is written the same way again.
    EXPECT_EQ(pi({{"encoding", "UTF-8"}, {"standalone", "yes"}, {"version", "1.0"}}),
              QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"));
    // For a target other than xml the attributes keep their order and nothing is added to them.
    EXPECT_EQ(pi({{"a", "1"}, {"b", "2"}}, "php"), QStringLiteral("<?php a=\"1\" b=\"2\"?>"));
    // Quotes and > in a value are escaped, so the value can end neither its own quotes nor the
    // instruction. The attribute "b c" is left out because a name cannot hold a blank.
    EXPECT_EQ(pi({{"a", "say \"a>b\""}, {"b c", "2"}}, "php"), QStringLiteral("<?php a=\"say &quot;a&gt;b&quot;\"?>"));
    // Without attributes there is no blank between the target and the closing sign.
    EXPECT_EQ(pi({}, "php"), QStringLiteral("<?php?>"));
    // An xml declaration without a version is written without one; no default is put in.
    EXPECT_EQ(pi({{"encoding", "UTF-8"}}), QStringLiteral("<?xml encoding=\"UTF-8\"?>"));

    // An entity value is written in the quotes it does not hold.
    for (const auto& [value, written] : std::vector<std::pair<QString, QString>>{
             {QStringLiteral("x<y>"), QStringLiteral("<!ENTITY % e\t\"x<y>\">")},
             {QStringLiteral("a\"b"), QStringLiteral("<!ENTITY % e\t'a\"b'>")},
             {QStringLiteral("a\"b'c"), QStringLiteral("<!ENTITY % e\t\"a&#34;b'c\">")}}) {
        // The entity is written as a parameter entity, with a tab between its name and its value.
        // When the value holds both kinds of quotes, double quotes are used around it and the
        // double quote inside becomes &#34;.
        auto entity = DyXMLEntity::entityForKey(QStringLiteral("e"), value);
        EXPECT_EQ(entity->description(), written);
    }
    // The blank at the end of the text and the one before the closing sign do not add up: one is
    // written.
    EXPECT_EQ(DyXMLComment::commentWithString(QStringLiteral("note "))->description(), QStringLiteral("<!-- note -->"));
    // Without any text the blanks after the opening and before the closing sign both remain, hence
    // two in a row.
    EXPECT_EQ(std::make_shared<DyXMLComment>()->description(), QStringLiteral("<!--  -->"));
    EXPECT_EQ(DyXMLAttribute::attributeWithName(QStringLiteral("n"), QStringLiteral("v"))->description(),
              QStringLiteral("n=\"v\""));

    // Both identifiers are written even when they were not set, as empty quotes, so the PUBLIC
    // form stays the same while the identifiers are filled in.
    auto documentType = DyXMLDocumentType::documentTypeWithName(QStringLiteral("daybrookml"));
    EXPECT_EQ(documentType->description(), QStringLiteral("<!DOCTYPE daybrookml PUBLIC \"\" \"\">"));
    documentType->setPublicID(QStringLiteral("-//X//EN"));
    EXPECT_EQ(documentType->description(), QStringLiteral("<!DOCTYPE daybrookml PUBLIC \"-//X//EN\" \"\">"));
    // An identifier read in single quotes may hold double ones.
    auto quoted = DyXMLDocumentType::documentTypeWithName(QStringLiteral("other"));
    quoted->setSystemID(QStringLiteral("a\" [ b"));
    EXPECT_EQ(quoted->description(), QStringLiteral("<!DOCTYPE other PUBLIC \"\" 'a\" [ b'>"));

    // A generic node describes itself in a listing form that is not XML: the kind, the quoted name
    // and the value.
    auto generic = DyXMLNode::nodeWithName(QStringLiteral("g"), QStringLiteral("v"));
    EXPECT_EQ(generic->description(), QStringLiteral("#genericNode \"g\"; stringValue=\"v\""));
    // With a child the same node gains a childs(...) part holding the child's own description. The
    // child was made without a value and shows an empty one.
    generic->appendChild(DyXMLNode::nodeWithName(QStringLiteral("c")));
    EXPECT_EQ(generic->description(),
              QStringLiteral("#genericNode \"g\"; stringValue=\"v\"; childs(\n#genericNode \"c\"; stringValue=\"\")\n"));
}

// The dictionary takes plain strings as well as attribute nodes as values, and both are written as
// name="value" in one string.
TEST(DyXMLWriter, AttributesInInsertionOrder)
{
    DyXMLAttributes attributes;
    attributes.insert(QStringLiteral("z"), QStringLiteral("1"));
    // The text of an attribute node is already escaped and passes through unchanged, as &lt; does
    // here.
    attributes.insert(QStringLiteral("a"), DyXMLAttribute::attributeWithName(QStringLiteral("a"), QStringLiteral("&lt;")));
    // The node has no name of its own, and the key "m" it is stored under does not stand in for
    // one.
    attributes.insert(QStringLiteral("m"), std::make_shared<DyXMLAttribute>());
    // Replacing the value under an existing key must not move it to the end: z is still written
    // first, now with 2.
    attributes.insert(QStringLiteral("z"), QStringLiteral("2")); // keeps its place
    attributes.insert(QStringLiteral("b"), DyXMLAttribute::attributeWithName(QStringLiteral("b"), QStringLiteral("x")));
    // The nameless node "m" is no attribute the reader could read back.
    EXPECT_EQ(DictionaryDyXMLExtensions::xmlAttributeString(attributes), QStringLiteral("z=\"2\" a=\"&lt;\" b=\"x\""));
}

// Each top-level node is followed by a line break.
TEST(DyXMLWriter, DocumentIsTopLevelNodesEachOnALine)
{
    auto document = DyXMLDocument::document();
    DyXMLAttributes declaration;
    declaration.insert(QStringLiteral("version"), QStringLiteral("1.0"));
    declaration.insert(QStringLiteral("encoding"), QStringLiteral("UTF-8"));
    // Top-level nodes are appended to the root container itself, so the declaration and the
    // comment become siblings of the events element.
    document->rootElement()->appendChild(DyXMLProcessingInstruction::piWithName(QStringLiteral("xml"), declaration));
    document->rootElement()->appendChild(DyXMLComment::commentWithString(QStringLiteral("c")));
    document->rootElement()->appendChild(element(QStringLiteral("events")));
    // The empty line before events comes from two line breaks: the one that ends the comment's
    // line and the one an element's own text starts with.
    EXPECT_EQ(document->description(), QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- c -->\n\n<events/>\n"));
}

// What the writer writes must read back as the same construct: an element or
// instruction whose name is no XML name is left out, with its content.
TEST(DyXMLWriter, NamesThatAreNoXMLNamesAreNotWritten)
{
    // Invalid names are placed at the top level and inside an element, among valid ones, to show
    // that the valid nodes around them are still written.
    auto document = DyXMLDocument::document();
    document->rootElement()->appendChild(DyXMLProcessingInstruction::piWithName(QStringLiteral("?"), {}));
    auto events = element(QStringLiteral("events"));
    document->rootElement()->appendChild(events);
    // Names that start with a sign or a digit, hold a blank, or are empty. Each such element also
    // has an attribute and a child, which must disappear with it.
    for (const QString& tag : {QStringLiteral("!--"), QStringLiteral("?"), QStringLiteral("a b"), QString(), QStringLiteral("1x")}) {
        auto odd = element(tag);
        odd->setStringValueForAttributeWithName(QStringLiteral("x"), QStringLiteral("uid"));
        odd->appendChild(element(QStringLiteral("inner")));
        events->appendChild(odd);
    }
    events->appendChild(element(QStringLiteral("Appointment")));
    events->appendChild(DyXMLProcessingInstruction::piWithName(QStringLiteral(" x"), {}));
    // Opened after the tree is built, so that it holds only the lines logged while writing.
    platform::LogCapture log;
    // The text starts with the line break of events, so the instruction left out before it does
    // not even leave an empty line.
    EXPECT_EQ(document->description(), QStringLiteral("\n<events>\n    <Appointment/>\n</events>\n"));
    // As many lines as there are elements with invalid names. The inner elements, which are
    // dropped along with them, add none.
    EXPECT_EQ(log.lines().size(), 5);
    // The same rule holds for an element that is described alone, outside a document.
    EXPECT_EQ(element(QStringLiteral("<x"))->description(), QString());
}

TEST(DyXMLWriter, ElementContentParticles)
{
    using C = DyXMLElementContent;
    // The last argument is the occurrence sign of the group itself, and 0 stands for none. A name
    // particle takes its own sign, as b does with '*'.
    auto sequence = C::elementSequenceContentWithChilds({C::elementNameContent(QStringLiteral("a")),
                                                         C::elementNameContent(QStringLiteral("b"), '*')},
                                                        0);
    EXPECT_EQ(sequence->description(), QStringLiteral("(a, b*)"));
    auto choice = C::elementChoiceContentWithChilds({C::elementNameContent(QStringLiteral("a"), '?'),
                                                     C::elementNameContent(QStringLiteral("b"))},
                                                    '+');
    // The child's '?' is written, but the '+' given to the choice itself does not show in its
    // description.
    EXPECT_EQ(choice->description(), QStringLiteral("(a? | b)"));
    EXPECT_EQ(choice->contentType(), unsigned(C::ChoiceContent));
    EXPECT_EQ(choice->name(), QStringLiteral("#choice"));
    EXPECT_EQ(C::elementNameContent(QStringLiteral("x"))->description(), QStringLiteral("x"));
    // A name particle has no children, so the text of its children is empty while its description
    // is the name.
    EXPECT_EQ(C::elementNameContent(QStringLiteral("x"))->childDescription(), QString());
    auto nested = C::elementSequenceContentWithChilds({sequence, C::elementNameContent(QStringLiteral("c"))}, 0);
    // The nested sequence appears under its name #sequence and its particles a and b are not
    // written out, so description() goes one level deep.
    EXPECT_EQ(nested->description(), QStringLiteral("(#sequence, c)")) << "a child is written by its name";
}

// Describing a generic node describes its children in turn, so a long chain means deep recursion.
// The depth is counted and ends in an exception before the stack is used up.
TEST(DyXMLWriter, GenericNodesNestedTooDeepAreRefusedNotOverflowed)
{
    auto top = DyXMLNode::nodeWithName(QStringLiteral("g"));
    // Walks down as the chain grows and ends at the deepest node, which the last check needs.
    // `top` keeps the chain alive.
    DyXMLNodeRef n = top;
    for (int i = 0; i < 5000; ++i) {
        auto child = DyXMLNode::nodeWithName(QStringLiteral("g"));
        n->appendChild(child);
        n = child;
    }
    try {
        top->description();
        // Reached only when description() returns normally, which would mean that the depth limit
        // did not apply.
        ADD_FAILURE() << "no exception";
    } catch (const platform::Exception& e) {
        EXPECT_EQ(e.name(), QStringLiteral("DOMException"));
        EXPECT_EQ(e.reason(), QStringLiteral("node tree too deep to describe"));
    }
    // This node has a single child below it, so describing it stays far from the limit. It could
    // throw only if the failed call had left its count behind.
    EXPECT_NO_THROW(n->parentNode()->description()) << "the depth count is reset after the failure";
}
