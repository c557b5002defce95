/*
 * Pins how a document type turns DTD text into declarations, and how those declarations answer two
 * questions: which attribute and child keys an element has, and whether a node may stand under a
 * given parent. The early tests feed small internal subsets through documentWithSubset, whose DTD
 * file is not found, so the subset's own declarations are what gets checked. Later tests take the
 * shared type from daybrookml() and compare it with tables of expected keys. Log lines are part of
 * the contract: a LogCapture is created before the call under test and its lines are compared
 * afterwards. Nodes refused during parsing show up as children absent from the resulting tree.
 */
#include "DOMTestSupport.h"

#include "DyDOMModel/DyXMLAttributeDecl.h"
#include "DyDOMModel/DyXMLAttributeDeclGroup.h"
#include "DyDOMModel/DyXMLDocumentType.h"
#include "DyDOMModel/DyXMLElement.h"
#include "DyDOMModel/DyXMLElementDecl.h"
#include "DyDOMModel/DyXMLElementDeclGroup.h"
#include "DyDOMModel/DyXMLEntity.h"
#include "DyDOMModel/DyXMLText.h"
#include "DyXMLParser/DyXMLParser.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

namespace {

// A document whose document type (named `name`, a name no other test uses)
// is declared by the internal subset alone; the missing DTD file is logged.
std::shared_ptr<DyXMLDocument> documentWithSubset(const QString& name, const QString& subset, const QString& body,
                                                  QStringList* logged = nullptr)
{
    // Must exist before the parse starts, because the missing DTD and every refused node are
    // logged while documentWithString runs.
    platform::LogCapture log;
    // The three-argument arg() fills all markers in one pass, so text inserted for %2 or %3 is not
    // scanned for markers again. Both uses of %1 receive the name, which gives each test its own
    // system identifier.
    auto document = DyXMLDocument::documentWithString(
        QStringLiteral("<!DOCTYPE %1 SYSTEM \"%1.dtd\" [ %2 ]>\n%3").arg(name, subset, body));
    // The capture ends with this function, so a caller that wants the lines has to receive a copy
    // now.
    if (logged)
        *logged = log.lines();
    return document;
}

// Flat picture of one child of a declaration, so that a whole content model can be compared with a
// literal list. In type and op, 0 means that no delimiter or no occurrence operator was recorded.
// The defaulted comparison is what lets EXPECT_EQ work on vectors of it.
struct Group {
    QString token;
    char type;
    char op;
    bool operator==(const Group&) const = default;
};

// Reads one level of children, in order, and does not descend; tests call it again on a child to
// look deeper. A child that is not a DyXMLElementDeclGroup gets '!' in both fields, so it fails
// the comparison instead of being skipped or dereferenced as null.
std::vector<Group> groupsOf(const DyXMLNode& declaration)
{
    std::vector<Group> groups;
    for (const auto& node : declaration.childNodes()) {
        auto* group = dynamic_cast<const DyXMLElementDeclGroup*>(node.get());
        groups.push_back(Group{node->stringValue(), char(group ? group->groupType() : '!'), char(group ? group->groupOperator() : '!')});
    }
    return groups;
}

// Parses a minimal document to reach the type. That document is a temporary, and the returned
// shared pointer keeps the type alive after it is gone.
std::shared_ptr<DyXMLDocumentType> daybrookml()
{
    return daybrookDocument(QStringLiteral("\n<events/>"))->documentType();
}

} // namespace

// Covers three ways to be refused inside item and note. foo is declared but absent from item's
// model, which logs two lines; bar has no declaration, which logs one; summary under the EMPTY
// note logs two again. The text "dropped" also disappears, yet adds no line.
TEST(DyXMLDocumentType, ValidationRejectsWithItsLogLines)
{
    QStringList logged;
    auto document = documentWithSubset(
        QStringLiteral("validation"),
        QStringLiteral("<!ELEMENT root (item*)> <!ELEMENT item (summary?, note?, attachments*)> "
                       "<!ELEMENT summary (#PCDATA)> <!ELEMENT foo (#PCDATA)> <!ELEMENT note EMPTY>"),
        QStringLiteral("<root><item><summary>s</summary><foo>lost</foo><bar/><note>dropped<summary/></note></item></root>"),
        &logged);
    // Refusals quote the parent's declaration as it was written in the subset, so this string has
    // to match the one above character for character.
    const QString item = QStringLiteral("<!ELEMENT item (summary?, note?, attachments*)>");
    EXPECT_EQ(logged, (QStringList{
                          QStringLiteral("Can't find local or global DTD: <!DOCTYPE validation PUBLIC \"\" \"validation.dtd\">"),
                          QStringLiteral("foo not allowed in ") + item,
                          QStringLiteral("foo is not allowed in ") + item,
                          QStringLiteral("No element declaration for element <bar>"),
                          QStringLiteral("summary not allowed in <!ELEMENT note EMPTY>"),
                          QStringLiteral("summary is not allowed in <!ELEMENT note EMPTY>"),
                      }));
    const auto items = document->elementsByTagName(QStringLiteral("item"));
    ASSERT_TRUE(items);
    // Each entry is the name and the child count. summary:1 shows that its text survived, while
    // note:0 shows that both the text and the nested summary were removed, although note itself
    // stays.
    QStringList kept;
    for (const auto& child : items->front()->childNodes())
        kept << child->name() + QLatin1Char(':') + QString::number(child->numberOfChildren());
    EXPECT_EQ(kept, (QStringList{"summary:1", "note:0"}));
}

TEST(DyXMLDocumentType, ContentModelsBecomeGroupsAndKeys)
{
    auto document = documentWithSubset(
        QStringLiteral("models"),
        QStringLiteral("<!ELEMENT seq (x?, y?, z*)> <!ELEMENT mixed (#PCDATA | p | br)*> "
                       "<!ELEMENT item (summary?, note?, attachments*)> <!ENTITY % Items \"(reminder*)\"> "
                       "<!ELEMENT reminders (%Items;*)> <!ELEMENT none EMPTY> <!ELEMENT nested (a, (b | c)+, d)>"),
        QStringLiteral("<seq/>"));
    const auto documentType = document->documentType();
    ASSERT_TRUE(documentType);
    // Results are dereferenced without a check below, so pass only names that the subset declares.
    auto declaration = [&](const char* name) { return documentType->elementDeclarationForKey(QString::fromLatin1(name)); };

    // Fields are token, delimiter, operator. In (x?, y?, z*) each name is followed directly by its
    // operator, so that is recorded and the comma after it is not, leaving type at 0.
    EXPECT_EQ(groupsOf(*declaration("seq")), (std::vector<Group>{{"x", 0, '?'}, {"y", 0, '?'}, {"z", 0, '*'}}))
        << "a delimiter after an operator reaches no group";
    // Here a is followed by a comma and b by a bar, and both are recorded. c and d are each
    // followed by a closing parenthesis, so both of their fields stay 0, and the '+' behind the
    // inner group appears nowhere.
    EXPECT_EQ(groupsOf(*declaration("nested")),
              (std::vector<Group>{{"a", ',', 0}, {"b", '|', 0}, {"c", 0, 0}, {"d", 0, 0}}))
        << "nested parentheses add to the same parent; an operator after ')' is lost";

    // Expected answers for one element: whether text may appear in it, which children occur at
    // most once, and which may repeat.
    struct Case {
        const char* element;
        bool text;
        QStringList toOne;
        QStringList toMany;
    };
    // The operator on the name itself decides the list: '*' puts z under toMany, '?' puts x under
    // toOne. In mixed the star stands after the parenthesis, so #PCDATA, p and br all count as
    // to-one. reminders gets its key from the replacement text of %Items;.
    const std::vector<Case> cases = {
        {"seq", false, {"x", "y"}, {"z"}},
        {"mixed", true, {"#PCDATA", "p", "br"}, {}},
        {"item", false, {"summary", "note"}, {"attachments"}},
        {"reminders", false, {}, {"reminder"}},
        {"none", false, {}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(declaration(c.element)->isTextDataAllowed(), c.text) << c.element;
        EXPECT_EQ(documentType->toOneRelationshipKeysForElement(QString::fromLatin1(c.element)), c.toOne) << c.element;
        EXPECT_EQ(documentType->toManyRelationshipKeysForElement(QString::fromLatin1(c.element)), c.toMany) << c.element;
    }
    // An undeclared element yields no value at all, whereas the declared but EMPTY element none
    // yields empty lists in the table above. Callers can tell the two apart.
    EXPECT_EQ(documentType->toOneRelationshipKeysForElement(QStringLiteral("undeclared")), std::nullopt);
    EXPECT_TRUE(declaration("none")->childNodes().empty());

    EXPECT_TRUE(DyXMLElementDecl::isValidElementForParent(declaration("seq").get(), declaration("nested").get()) == false);
    // The subset never declares reminder, so a declaration is built by hand to serve as the child.
    // The parent's own text holds just %Items;, so a match requires looking into the entity.
    auto reminder = DyXMLElementDecl::elementDeclForKey(QStringLiteral("reminder"), QStringLiteral("EMPTY"));
    EXPECT_TRUE(DyXMLElementDecl::isValidElementForParent(reminder.get(), declaration("reminders").get()))
        << "found through the parameter entity";
    EXPECT_TRUE(declaration("item")->isValidNode(DyXMLElement::elementWithTagName(QStringLiteral("note")).get()));
    EXPECT_TRUE(declaration("item")->isValidNode(DyXMLElement::elementWithTagName(QStringLiteral("attach")).get()))
        << "a name anywhere in the content model text";
    EXPECT_FALSE(declaration("item")->isValidNode(DyXMLElement::elementWithTagName(QStringLiteral("xyz")).get()));
}

// Both child and %more; are declared after top, so the links cannot be settled at the point where
// top is read. Each group of top must then lead to what its token stands for: the groups of the
// named declaration, or those of the entity's replacement text.
TEST(DyXMLDocumentType, GroupsLinkToTheDeclarationsTheyName)
{
    auto document = documentWithSubset(QStringLiteral("links"),
                                       QStringLiteral("<!ELEMENT top (child, %more;)> <!ELEMENT child (leaf*)> "
                                                      "<!ENTITY % more \"extra?\">"),
                                       QStringLiteral("<top/>"));
    const auto top = document->documentType()->elementDeclarationForKey(QStringLiteral("top"));
    const auto& groups = top->childNodes();
    // Stops the test before the indexing below if the model did not split into exactly two groups.
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groupsOf(*groups[0]), (std::vector<Group>{{"leaf", 0, '*'}}));
    EXPECT_EQ(groupsOf(*groups[1]), (std::vector<Group>{{"extra", 0, '?'}}));
    // The description starts with the delimiter, here a comma, then shows the token in
    // parentheses. The braces say "node" because this group has children; leaf below has no
    // declaration to link to, so it has none and prints as *Leaf*, with its operator after the
    // parenthesis and a blank where the delimiter would be.
    EXPECT_EQ(groups[0]->description(), QStringLiteral(", (child)  { node }\n"));
    EXPECT_EQ(groupsOf(*groups[0]->childNodes()[0]), std::vector<Group>{});
    EXPECT_EQ(groups[0]->childNodes()[0]->description(), QStringLiteral("  (leaf)* { *Leaf* }\n"));
}

TEST(DyXMLDocumentType, AttributeListsAndEntities)
{
    auto document = documentWithSubset(
        QStringLiteral("attlists"),
        QStringLiteral("<!ENTITY % common \"a CDATA #IMPLIED b CDATA #IMPLIED\"> <!ENTITY % kind \"CDATA\"> "
                       "<!ATTLIST plain uid CDATA #REQUIRED type CDATA #IMPLIED> "
                       "<!ATTLIST shared %common; c CDATA #IMPLIED> <!ATTLIST typed v %kind; #IMPLIED>"),
        QStringLiteral("<plain/>"));
    const auto documentType = document->documentType();
    // Keys come back in declaration order, and the list comparison depends on that order.
    EXPECT_EQ(documentType->attributeKeysForElement(QStringLiteral("plain")), (QStringList{"uid", "type"}));
    // The reference %common; is expanded in place, so its a and b come before the c written after
    // it.
    EXPECT_EQ(documentType->attributeKeysForElement(QStringLiteral("shared")), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(documentType->attributeKeysForElement(QStringLiteral("none")), std::nullopt);

    const auto& plain = documentType->attributeDeclarationForKey(QStringLiteral("plain"))->childNodes();
    ASSERT_EQ(plain.size(), 2u);
    // The children are held as plain nodes, so the cast is needed to reach typeString and
    // optionString. The assertion below guards the uses that follow.
    auto* uid = dynamic_cast<const DyXMLAttributeDeclGroup*>(plain[0].get());
    ASSERT_TRUE(uid);
    // The string value is a formatted row with a two-space indent, tabs between the columns and a
    // closing newline; it is not the source text. The description reuses that row but moves the
    // newline behind the child list, which is empty here.
    EXPECT_EQ(uid->stringValue(), QStringLiteral("  uid\tCDATA\t#REQUIRED\n"));
    EXPECT_EQ(uid->typeString(), QStringLiteral("CDATA"));
    EXPECT_EQ(uid->optionString(), QStringLiteral("#REQUIRED"));
    EXPECT_EQ(uid->description(), QStringLiteral(":->  uid\tCDATA\t#REQUIRED child=()\n"));

    const auto& shared = documentType->attributeDeclarationForKey(QStringLiteral("shared"))->childNodes();
    // In the tree the reference stays a single node named after the entity, with the replacement
    // text as its value. Expansion into separate keys happens when attributeKeysForElement is
    // asked, as checked above.
    EXPECT_EQ(shared[0]->name(), QStringLiteral("%common;"));
    EXPECT_EQ(shared[0]->stringValue(), QStringLiteral("a CDATA #IMPLIED b CDATA #IMPLIED"));
    const auto& typed = documentType->attributeDeclarationForKey(QStringLiteral("typed"))->childNodes();
    // The type was written as %kind;, yet typeString gives the replacement text and not the
    // reference.
    EXPECT_EQ(dynamic_cast<const DyXMLAttributeDeclGroup*>(typed[0].get())->typeString(), QStringLiteral("CDATA"));

    // The lookup accepts the name with or without its percent sign and semicolon.
    EXPECT_EQ(documentType->valueForEntityWithName(QStringLiteral("%kind;")), QStringLiteral("CDATA"));
    EXPECT_EQ(documentType->valueForEntityWithName(QStringLiteral("kind")), QStringLiteral("CDATA"));
    // isNull is stricter than isEmpty: an unknown name must give a null string, and an empty but
    // non-null one would fail here.
    EXPECT_TRUE(documentType->valueForEntityWithName(QStringLiteral("nothing")).isNull());
    EXPECT_EQ(documentType->entityWithName(QStringLiteral("kind"))->description(), QStringLiteral("<!ENTITY % kind\t\"CDATA\">"));
    EXPECT_EQ(documentType->attributeDeclarationForKey(QStringLiteral("plain"))->description(),
              QStringLiteral("<!ATTLIST plain uid CDATA #REQUIRED type CDATA #IMPLIED>"));
}

// %a; expands to %b; and %b; back to %a;, so a search that followed references without end would
// never return. x is found in the text of a and y in the text of b. z is in neither, which forces
// the search through the whole cycle before it may answer no.
TEST(DyXMLDocumentType, ParameterEntitiesThatReferenceEachOtherEndTheSearch)
{
    QStringList logged;
    auto document = documentWithSubset(QStringLiteral("cycles"),
                                       QStringLiteral("<!ENTITY % a \"%b; | x\"> <!ENTITY % b \"%a; | y\"> "
                                                      "<!ELEMENT r (%a;)*> <!ELEMENT x EMPTY> <!ELEMENT y EMPTY> <!ELEMENT z EMPTY>"),
                                       QStringLiteral("<r>text<x/><y/><z/></r>"), &logged);
    const auto r = document->elementWithName(QStringLiteral("r"));
    ASSERT_TRUE(r);
    // A surviving text node would add an entry of its own, so this list also shows that "text" was
    // dropped, since the model of r has no #PCDATA.
    QStringList kept;
    for (const auto& child : r->childNodes())
        kept << child->name();
    EXPECT_EQ(kept, (QStringList{"x", "y"}));
    // Only the start is compared, because the rest of the line quotes the declaration of r.
    EXPECT_TRUE(logged.last().startsWith(QStringLiteral("z is not allowed in")));
}

// A system identifier either leads to a DTD among the application's resources or to nothing. Both
// outcomes are checked twice, by the content of the type and by the log: a found DTD must log no
// line, and any other must log exactly one that quotes the identifier unchanged.
TEST(DyXMLDocumentType, DTDComesOnlyFromTheApplicationResources)
{
    struct Case {
        const char* what;
        QString systemID;
        bool found;
    };
    const std::vector<Case> cases = {
        {"web address of the maker", QStringLiteral("http://www.example.com/DTD/daybrookml_1.0.xml"), true},
        {"unknown web address is not fetched", QStringLiteral("http://127.0.0.1:1/DTD/other.dtd"), false},
        {"a path is not read", QStringLiteral("/etc/hostname"), false},
        {"no escape from the resources", QStringLiteral("../../etc/passwd"), false},
        {"trailing slash", QStringLiteral("http://www.example.com/DTD/daybrookml_1.0.xml/"), true},
    };
    // The capture is made anew in each round, so lines from one row cannot leak into the
    // comparison of the next.
    for (const Case& c : cases) {
        platform::LogCapture log;
        auto documentType = DyXMLDocumentType::documentTypeWithName(QStringLiteral("probe"), c.systemID, QString(), QString(), QString());
        // A non-empty string value is the sign that DTD text was loaded, since the arguments after
        // the system identifier are all empty and supply none.
        EXPECT_EQ(!documentType->stringValue().isEmpty(), c.found) << c.what;
        EXPECT_EQ(log.lines(), c.found ? QStringList()
                                       : QStringList{QStringLiteral("Can't find local or global DTD: <!DOCTYPE probe PUBLIC \"\" \"%1\">").arg(c.systemID)})
            << c.what;
    }

    // With an empty subset and no DTD there is not a single declaration. The root is still kept,
    // while its text and the element c are dropped. The missing DTD is logged as well, so last()
    // picks out the line about c.
    QStringList logged;
    auto document = documentWithSubset(QStringLiteral("nodtd"), QString(), QStringLiteral("<r>text<c/></r>"), &logged);
    EXPECT_EQ(logged.last(), QStringLiteral("No element declaration for element <c>"));
    EXPECT_FALSE(document->elementWithName(QStringLiteral("r"))->hasChildNodes()) << "a document parses to its root only";
}

TEST(DyXMLDocumentType, DaybrookKeysFollowTheFileFormat)
{
    const auto documentType = daybrookml();
    ASSERT_TRUE(documentType);
    // Attributes shared by all six item kinds. Rows below append their own after these, which
    // matches the order in the DTD; the comparison is sensitive to it.
    const QStringList eventAttributes = {"startTime", "endTime", "created", "recurid", "sequence",
                                         "uid",       "priority", "type",   "locked",  "color"};
    const QStringList eventChildren = {"summary",     "note",        "location",  "organizer", "recurrence",
                                       "attachments", "attendees", "reminders", "references"};
    // An empty attributes list means that the row makes no claim about attributes, whereas empty
    // toOne and toMany lists are compared and must really come back empty.
    struct Case {
        const char* element;
        QStringList attributes;
        QStringList toOne;
        QStringList toMany;
    };
    const std::vector<Case> cases = {
        {"Appointment", eventAttributes + QStringList{"status"}, eventChildren + QStringList{"person"}, {}},
        {"ToDo", eventAttributes + QStringList{"status", "expirationTime"}, eventChildren, {}},
        {"Note", eventAttributes + QStringList{"status"}, eventChildren, {}},
        {"TravelTime", eventAttributes + QStringList{"counterStart", "counterEnd"}, eventChildren, {}},
        {"WorkTime", eventAttributes, eventChildren, {}},
        {"Expense", eventAttributes + QStringList{"expense"}, eventChildren, {}},
        {"organizer", {"name", "href", "src"}, {}, {}},
        {"Attendee", {"name", "href", "src"}, {}, {}},
        {"recurrence", {"frequence", "interval", "until", "count", "byDay", "byRange", "weekStart"}, {"dayrules"}, {}},
        {"DayRule", {"date"}, {}, {}},
        {"Attachment", {"href"}, {"summary"}, {}},
        {"Reminder", {"unit", "value", "action", "status", "acknowledged", "snoozed", "snoozedOccurrence"}, {"note"}, {}},
        {"Reference", {"refID", "source"}, {}, {}},
        {"events", {}, {}, {"Appointment", "ToDo", "Note", "TravelTime", "WorkTime", "Expense"}},
        {"categories", {}, {}, {"Category"}},
        {"attachments", {}, {}, {"Attachment"}},
        {"attendees", {}, {}, {"Attendee"}},
        {"reminders", {}, {}, {"Reminder"}},
        {"references", {}, {}, {"Reference"}},
        {"dayrules", {}, {}, {"DayRule"}},
        {"Category",
         {"uid", "type", "name", "display", "color", "href", "local", "lastLoad", "publicURL", "publicType", "publicName",
          "publicFilter", "useLocking", "shared", "login", "publishInterval", "sync", "syncURL", "dynamic", "urlsubscribe.url",
          "urlsubscribe.autorefresh", "urlsubscribe.filteralarms", "urlsubscribe.filtertasks"},
         {},
         {"Category"}},
    };
    for (const Case& c : cases) {
        const QString name = QString::fromLatin1(c.element);
        // Skipped for rows without attributes because an element with no attribute list yields no
        // value, as the element none does in AttributeListsAndEntities, and that would not equal
        // an empty list.
        if (!c.attributes.isEmpty()) {
            EXPECT_EQ(documentType->attributeKeysForElement(name), c.attributes) << c.element;
        }
        EXPECT_EQ(documentType->toOneRelationshipKeysForElement(name), c.toOne) << c.element;
        EXPECT_EQ(documentType->toManyRelationshipKeysForElement(name), c.toMany) << c.element;
    }

    // The element asks its owner document's document type.
    auto document = daybrookDocument(QStringLiteral("\n<todos><ToDo/></todos>"));
    // The cast gives null if the first child is missing or is not an element, and the assertion
    // stops the test before it is used.
    const auto todo = std::dynamic_pointer_cast<DyXMLElement>(document->elementWithName(QStringLiteral("todos"))->firstChild());
    ASSERT_TRUE(todo);
    EXPECT_EQ(todo->attributeKeys()->last(), QStringLiteral("expirationTime"));
    EXPECT_EQ(todo->toOneRelationshipKeys(), eventChildren);
    // An empty list and no value are different answers. This element has a document and a
    // declaration, so it gets the empty list; the detached one on the next line gets no value.
    EXPECT_EQ(todo->toManyRelationshipKeys(), QStringList());
    EXPECT_EQ(DyXMLElement::elementWithTagName(QStringLiteral("ToDo"))->attributeKeys(), std::nullopt) << "no owner document";
}

// Everything the writer of calendar files and of the calendar tree produces
// is accepted where it stands, without a log line.
TEST(DyXMLDocumentType, DaybrookAcceptsEveryWrittenElement)
{
    const auto documentType = daybrookml();
    const QStringList items = {"Appointment", "ToDo", "Note", "TravelTime", "WorkTime", "Expense"};
    const QStringList richText = {"p", "br", "b", "strong", "i", "em", "code", "eg", "small", "big", "a", "img",
                                  "input", "do", "select", "tr", "td", "card"};
    // Parent first, child second. The four loops give 18 section pairs, 54 item pairs, 324 rich
    // text pairs and 12 single ones, 408 in all.
    std::vector<std::pair<QString, QString>> pairs;
    for (const QString& section : {QStringLiteral("events"), QStringLiteral("todos"), QStringLiteral("notes")})
        for (const QString& item : items)
            pairs.emplace_back(section, item);
    for (const QString& item : items)
        for (const char* child : {"summary", "note", "location", "organizer", "recurrence", "attachments", "attendees",
                                  "reminders", "references"})
            pairs.emplace_back(item, QString::fromLatin1(child));
    // br and select are left out as parents but stay in the inner list, so they are still tested
    // as children. select takes option instead, which the single pairs below add.
    for (const QString& parent : richText + QStringList{"summary", "note"})
        if (parent != QLatin1String("br") && parent != QLatin1String("select"))
            for (const QString& inner : richText)
                pairs.emplace_back(parent, inner);
    for (const auto& [parent, child] : std::vector<std::pair<const char*, const char*>>{
             {"Appointment", "person"}, {"recurrence", "dayrules"}, {"dayrules", "DayRule"}, {"attachments", "Attachment"},
             {"Attachment", "summary"}, {"attendees", "Attendee"}, {"reminders", "Reminder"}, {"Reminder", "note"},
             {"references", "Reference"}, {"categories", "Category"}, {"Category", "Category"}, {"select", "option"}})
        pairs.emplace_back(QString::fromLatin1(parent), QString::fromLatin1(child));

    // Created after the type has been fetched, so that anything logged while it is first built
    // does not count against the elements.
    platform::LogCapture log;
    for (const auto& [parent, child] : pairs) {
        // isValidNode takes the child first and the parent second, the reverse of the order in
        // pairs. Neither element belongs to a document; the type is asked directly.
        const auto p = DyXMLElement::elementWithTagName(parent);
        EXPECT_TRUE(documentType->isValidNode(DyXMLElement::elementWithTagName(child).get(), p.get()))
            << child.toStdString() << " in " << parent.toStdString();
    }
    EXPECT_TRUE(log.lines().isEmpty());

    // Text follows its own rule: it passes where the parent's model admits character data.
    // Refusing it is silent, so the log must still be empty after the refusals below, unlike the
    // refusal of an element, which logs.
    const auto text = DyXMLNode::nodeWithStringValue<DyXMLText>(QStringLiteral("x"));
    for (const char* parent : {"summary", "note", "location", "b", "a", "p", "option", "card"})
        EXPECT_TRUE(documentType->isValidNode(text.get(), DyXMLElement::elementWithTagName(QString::fromLatin1(parent)).get()))
            << parent;
    for (const char* parent : {"events", "Appointment", "recurrence", "attachments", "Category", "br", "organizer"})
        EXPECT_FALSE(documentType->isValidNode(text.get(), DyXMLElement::elementWithTagName(QString::fromLatin1(parent)).get()))
            << parent;
    EXPECT_TRUE(documentType->isValidNode(text.get(), DyXMLNode::node().get())) << "a parent that is no element";
    EXPECT_TRUE(log.lines().isEmpty());
}

// The check also works for objects that are no DOM nodes: the class name stands in for the tag
// name and is looked up in the model of the named section. That is why these local classes
// override className and nothing else.
TEST(DyXMLDocumentType, SectionAcceptsObjectsByClassName)
{
    class Appointment : public platform::Object {
    public:
        QString className() const override { return QStringLiteral("Appointment"); }
    };
    class Category : public platform::Object {
    public:
        QString className() const override { return QStringLiteral("Category"); }
    };
    const auto documentType = daybrookml();
    Appointment appointment;
    Category category;
    platform::LogCapture log;
    EXPECT_TRUE(documentType->isValidNodeForEntityNamed(&appointment, QStringLiteral("events")));
    // Checked before the refusal, because the capture keeps collecting and the next call adds a
    // line.
    EXPECT_TRUE(log.lines().isEmpty());
    EXPECT_FALSE(documentType->isValidNodeForEntityNamed(&category, QStringLiteral("events")));
    // The quoted declaration keeps %items; unexpanded, although Appointment was accepted through
    // that entity.
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("Category not allowed in <!ELEMENT events (%items;*)>")});
    // A section without a declaration refuses the object instead of accepting it by default.
    EXPECT_FALSE(documentType->isValidNodeForEntityNamed(&appointment, QStringLiteral("nosuchsection")));
}

// A document's internal subset is outside input: it must not change the
// document type that every document of the process shares.
TEST(DyXMLDocumentType, InternalSubsetCannotChangeTheApplicationsDocumentType)
{
    // The host differs from the one used in the resource test, but the file name at the end is the
    // same, and the application's DTD is still found. The last argument is an internal subset that
    // tries to redefine events and to add extra.
    auto documentType = DyXMLDocumentType::documentTypeWithName(
        QStringLiteral("poisoned"), QStringLiteral("http://example.org/DTD/daybrookml_1.0.xml"), QString(), QString(),
        QStringLiteral(" <!ELEMENT events EMPTY> <!ELEMENT extra (#PCDATA)> "));
    // The type is handed a parser directly, without going through documentWithString. scratch
    // supplies the model the parser works on, and both are named locals so that they outlive the
    // setParser call.
    auto scratch = DyXMLDocument::document();
    auto parser = DyXMLParser::parser();
    parser->setXMLModel(scratch->parserModel());
    documentType->setParser(*parser, parser->documentParserAction());
    // Stops here if the DTD did not load, since the next line dereferences the declaration.
    ASSERT_TRUE(documentType->elementDeclarationForKey(QStringLiteral("events")));
    // The resource's content model wins over EMPTY, and the declaration of extra is not taken in
    // either: the subset can neither replace nor add.
    EXPECT_EQ(documentType->elementDeclarationForKey(QStringLiteral("events"))->contentSpecification(), QStringLiteral("(%items;*)"));
    EXPECT_FALSE(documentType->elementDeclarationForKey(QStringLiteral("extra")));

    daybrookml(); // the shared type exists; a later subset is not read at all
    // Cutting the last two characters of the header reopens its DOCTYPE, so that the subset lands
    // inside it; the appended text then closes it again.
    auto hostile = DyXMLDocument::documentWithString(
        kDaybrookHeader.left(kDaybrookHeader.size() - 2) + QStringLiteral(" [ <!ELEMENT events EMPTY> ]>\n<events><Note/></events>"));
    // If the subset had been applied, events would be EMPTY and Note would have been dropped,
    // giving 0.
    EXPECT_EQ(hostile->elementWithName(QStringLiteral("events"))->numberOfChildren(), 1);
}
