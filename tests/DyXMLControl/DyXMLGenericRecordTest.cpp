/*
 * Follows a record between its XML element and its domain object: binding at the first key query,
 * filling the object by key descriptions, falling back to attribute texts, and writing everything
 * out again. Tests take items from the store fixture or parse a small document, and several query
 * "uid" just to bind the record before they use its object. Once bound, attributes are written
 * from the object at once, while children change in the text after commitChanges. Class and
 * description registries are shared by the process, so tests that alter them put them back.
 */
#include "support/QtPrinters.h"
#include "StoreFixture.h"
#include "ValueDescription.h"

#include "DyXMLControl/DyXMLKeyDescription.h"
#include "DyXMLControl/DyXMLKeyValueExtensions.h"
#include "DyXMLControl/DyXMLNullValue.h"
#include "platform/core/Exception.h"
#include "platform/core/Log.h"

namespace {

using platform::CalendarDate;

// Walks a dotted path one step at a time, starting from the object. A step that reads as a whole
// number is an index into a list, other steps are keys: "recurrence.dayrules.1.date" asks for
// recurrence, then dayrules, takes the second entry and asks that for its date.
QVariant valueOf(const platform::ObjectRef& object, const QString& keyPath)
{
    QVariant value = QVariant::fromValue(object);
    for (const QString& key : keyPath.split(QLatin1Char('.'))) {
        bool isIndex = false;
        const int index = key.toInt(&isIndex);
        // QList::value answers a default element when the index is out of range, and toList gives
        // an empty list for a value that is no list. A wrong index therefore ends in an invalid
        // variant and a failed comparison, not in a crash.
        value = isIndex ? value.toList().value(index) : DyXMLKeyValueExtensions::valueForKey(value, key);
    }
    return value;
}

// Brings dates, attributed strings and plain values to one text form, so that a single table can
// hold expectations of different types. The two platform types are picked out by their exact meta
// type; whatever else comes goes to the general description.
QString textOf(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<CalendarDate>())
        return value.value<CalendarDate>().description();
    if (value.metaType() == QMetaType::fromType<platform::AttributedString>())
        return value.value<platform::AttributedString>().string();
    return platform::valueDescription(value);
}

class DyXMLGenericRecordTest : public StoreTest {};

} // namespace

TEST_F(DyXMLGenericRecordTest, ItemsBindTheirDomainObjectOnTheirFirstKeyQuery)
{
    // Other tests in the same process make objects too, so the count is compared with its value at
    // the start and not with zero.
    const int before = TestDomainObject::instancesMade();
    const DyXMLNodeList events = items(QStringLiteral("events"));
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(TestDomainObject::instancesMade(), before) << "opening a calendar makes no domain object";

    const auto first = std::dynamic_pointer_cast<DyXMLGenericRecord>(events[0]);
    const auto second = std::dynamic_pointer_cast<DyXMLGenericRecord>(events[1]);
    ASSERT_TRUE(first && second);
    // Asking whether there is an object does not bind. The query in the next line does, and it
    // leaves the neighbouring record alone.
    EXPECT_FALSE(first->hasUserObject());
    EXPECT_EQ(first->valueForKey(QStringLiteral("uid")), QVariant(QStringLiteral("7800A1-0001")));
    ASSERT_TRUE(first->hasUserObject());
    // The check asks for growth and not for exactly one new object, because related objects can be
    // made while the item is filled.
    EXPECT_GT(TestDomainObject::instancesMade(), before);
    EXPECT_FALSE(second->hasUserObject());

    const platform::ObjectRef object = first->userObjectRef();
    EXPECT_EQ(object->className(), QStringLiteral("Appointment"));
    // Record and object refer to each other. The record counts as equal to its own object, and
    // another record does not.
    EXPECT_EQ(dynamic_cast<DyXMLUserObject&>(*object).XMLElement(), first) << "the object knows its element";
    EXPECT_TRUE(first->isEqual(object.get()));
    EXPECT_FALSE(second->isEqual(object.get()));
}

TEST_F(DyXMLGenericRecordTest, ElementsOfNoDomainClassAnswerTheirAttributeTexts)
{
    const auto document = DyXMLDocument::documentWithData(readTestFile(testDataPath(QStringLiteral("store/categories.xml"))));
    ASSERT_NE(document, nullptr);
    const auto group = std::dynamic_pointer_cast<DyXMLGenericRecord>(document->elementWithName(QStringLiteral("categories"))->childNodes()[1]);
    ASSERT_NE(group, nullptr);
    // The text is answered as the document holds it, with the entity still in place.
    EXPECT_EQ(group->valueForKey(QStringLiteral("name")), QVariant(QStringLiteral("Team &amp; Friends")));
    EXPECT_FALSE(group->valueForKey(QStringLiteral("color")).isValid());
    // Two keys have been asked for by now. For an element with a domain class the first query
    // would have made an object.
    EXPECT_FALSE(group->hasUserObject());
}

TEST_F(DyXMLGenericRecordTest, ObjectsAreFilledByTheirKeyDescriptions)
{
    const auto appointment = item(QStringLiteral("events"), 0);
    ASSERT_NE(appointment, nullptr);
    // The answer is not used; the query is there to bind the record, so that userObjectRef has an
    // object to give.
    appointment->valueForKey(QStringLiteral("uid"));
    const platform::ObjectRef object = appointment->userObjectRef();
    struct Case {
        const char* keyPath;
        QString text;
    };
    // The expected texts differ in how they treat markup. Texts such as location and
    // organizer.name keep their entities, while note and attachments.0.summary come out with plain
    // "<" and "&".
    const std::vector<Case> cases = {
        {"startTime", QStringLiteral("2006-05-02 10:00:00")},
        {"created", QStringLiteral("2006-04-28 09:15:00 +0000")},
        {"sequence", QStringLiteral("2")},
        {"color", QStringLiteral("#3366cc")},
        {"location", QStringLiteral("Café &amp; Bar, Hauptstraße 5")},
        {"note", QStringLiteral("Bring the <slides> & the budget")},
        {"organizer.name", QStringLiteral("Carla &quot;C&quot; Diaz")},
        {"organizer.src", QStringLiteral("addressbook://42-C")},
        {"recurrence.until", QStringLiteral("2006-06-30")},
        {"recurrence.interval", QStringLiteral("1")},
        {"recurrence.dayrules.1.date", QStringLiteral("2006-05-16")},
        {"attachments.0.href", QStringLiteral("http://example.org/agenda?x=1&amp;y=2")},
        {"attachments.0.summary", QStringLiteral("Agenda <draft>")},
        {"attendees.0.name", QStringLiteral("Anna &amp; Ben")},
        {"reminders.1.action", QStringLiteral("email:anna@example.org")},
        {"reminders.1.note", QStringLiteral("Leave now")},
        {"references.0.refID", QStringLiteral("7800A1-0002")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(textOf(valueOf(object, QString::fromLatin1(c.keyPath))), c.text) << c.keyPath;
    // The dates also carry the format they were written in. A start with a time of day is a
    // DateTimeFormat date and a bare day a DayFormat one, and writing depends on that difference.
    EXPECT_EQ(valueOf(object, QStringLiteral("startTime")).value<CalendarDate>().calendarFormat(), CalendarDate::DateTimeFormat);
    EXPECT_EQ(valueOf(object, QStringLiteral("recurrence.until")).value<CalendarDate>().calendarFormat(), CalendarDate::DayFormat);
    EXPECT_EQ(valueOf(object, QStringLiteral("reminders")).toList().size(), 2);
    EXPECT_EQ(valueOf(object, QStringLiteral("counterEnd")), QVariant()) << "keys the element does not mention keep theirs";

    const auto holiday = item(QStringLiteral("events"), 1);
    EXPECT_FALSE(holiday->valueForKey(QStringLiteral("attachments")).isValid()) << "an empty container sets nothing";
    EXPECT_EQ(textOf(holiday->valueForKey(QStringLiteral("startTime"))), QStringLiteral("2006-05-03"));
    // A date without a time of day reads as the start of that day.
    EXPECT_EQ(holiday->valueForKey(QStringLiteral("startTime")).value<CalendarDate>().hourOfDay(), 0);
    // The value keeps its fraction and is compared as a number, not as text.
    EXPECT_EQ(item(QStringLiteral("events"), 2)->valueForKey(QStringLiteral("counterEnd")), QVariant(12042.5));
}

// A relationship is read from the only child of its name: with two or more
// of that name it is not read, and the other relationships still are. Plain
// digits read as their number, other texts by their leading number.
TEST_F(DyXMLGenericRecordTest, RelationshipsAreReadFromTheOnlyChildOfTheirName)
{
    // The first item repeats two names on purpose. Its notes are separated by another element, and
    // one of its reminders containers is empty, so the duplicates are neither adjacent nor alike.
    const auto document = DyXMLDocument::documentWithString(
        DyXMLEditingContext::documentHeader()
        + QStringLiteral("<events>\n    <Appointment uid=\"twice\" sequence=\"0042\">"
                         "<note>First</note><organizer name=\"Carla\"/><note>Second</note>"
                         "<reminders><Reminder action=\"sound\"/></reminders><attendees/><reminders/>"
                         "<attachments><Attachment href=\"http://example.org/a\"/></attachments>"
                         "</Appointment>\n    <Appointment uid=\"units\" sequence=\" 7.5 units\"/>\n</events>\n"));
    const auto appointment = std::dynamic_pointer_cast<DyXMLGenericRecord>(document->elementWithName(QStringLiteral("events"))->firstChild());
    ASSERT_NE(appointment, nullptr);
    // Binds the record without a key query before it, unlike userObjectRef, which the other tests
    // use after one.
    const platform::ObjectRef object = appointment->boundUserObject();
    ASSERT_NE(object, nullptr);
    // Neither the first nor the second note is chosen; the key stays without a value.
    EXPECT_FALSE(valueOf(object, QStringLiteral("note")).isValid());
    // The empty container counts as a second child of that name, so even the filled one is not
    // read.
    EXPECT_FALSE(valueOf(object, QStringLiteral("reminders")).isValid());
    EXPECT_EQ(textOf(valueOf(object, QStringLiteral("organizer.name"))), QStringLiteral("Carla"));
    EXPECT_EQ(textOf(valueOf(object, QStringLiteral("attachments.0.href"))), QStringLiteral("http://example.org/a"));
    // Leading zeros do not make the text octal: "0042" reads as 42.
    EXPECT_EQ(valueOf(object, QStringLiteral("sequence")), QVariant(42.0));
    // The line break and indentation between the two elements do not show up as a node of their
    // own, so the next sibling is the second item.
    const auto second = std::dynamic_pointer_cast<DyXMLGenericRecord>(appointment->nextSibling());
    ASSERT_NE(second, nullptr);
    // The blank in front is skipped and reading stops at the unit, so " 7.5 units" gives 7.5.
    EXPECT_EQ(second->valueForKey(QStringLiteral("sequence")), QVariant(7.5));
}

// An attribute without a key description is another program's: the record
// answers its text and the typed keys beside it still read with their types.
// A class without a description cannot be read at all.
TEST_F(DyXMLGenericRecordTest, AttributesWithoutDescriptionReadAsTextClassesWithoutOneFail)
{
    const auto document = DyXMLDocument::documentWithString(
        DyXMLEditingContext::documentHeader()
        + QStringLiteral("<events>\n    <Appointment uid=\"x\" mood=\"good &amp; calm\" sequence=\"3\"/>\n</events>\n"));
    const auto record = std::dynamic_pointer_cast<DyXMLGenericRecord>(document->elementWithName(QStringLiteral("events"))->firstChild());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->valueForKey(QStringLiteral("uid")), QVariant(QStringLiteral("x")));
    EXPECT_TRUE(record->hasUserObject());
    EXPECT_EQ(record->valueForKey(QStringLiteral("sequence")), QVariant(3.0));
    // The unknown attribute is answered although the record is bound, and as the document's raw
    // text.
    EXPECT_EQ(record->valueForKey(QStringLiteral("mood")), QVariant(QStringLiteral("good &amp; calm")));
    QString written;
    // The record is bound, so its attributes are written from the object. The check makes sure
    // that an attribute the object has no description for is not lost on the way.
    record->appendDescription(written);
    EXPECT_TRUE(written.contains(QStringLiteral("mood=\"good &amp; calm\""))) << written.toStdString();
    EXPECT_TRUE(written.contains(QStringLiteral("uid=\"x\""))) << written.toStdString();

    // The class can be made but has no key description, which is the one thing missing for reading
    // it.
    DyXMLDomainClassRegistry::shared().registerClass(
        QStringLiteral("Mystery"), [] { return std::make_shared<TestDomainObject>(QStringLiteral("Mystery")); });
    const auto mystery = DyXMLGenericRecord::recordWithUserObject(QVariant(), QStringLiteral("Mystery"));
    // Making the record was possible; the failure comes with the first key query.
    EXPECT_THROW(mystery->valueForKey(QStringLiteral("uid")), platform::Exception);
    // The registry is shared, so the class must not stay behind. EXPECT_THROW lets the test go on
    // when it fails, so this line is reached in that case as well.
    DyXMLDomainClassRegistry::shared().unregisterClass(QStringLiteral("Mystery"));
}

// A bound record keeps its class's key description; a description
// registered after the binding still decides which keys are typed. (The
// type names are compared: a number and its text compare equal as values.)
TEST_F(DyXMLGenericRecordTest, KeysFollowDescriptionsRegisteredAfterBinding)
{
    const auto document = DyXMLDocument::documentWithString(
        DyXMLEditingContext::documentHeader() + QStringLiteral("<events>\n    <Appointment uid=\"x\" sequence=\"3\"/>\n</events>\n"));
    const auto record = std::dynamic_pointer_cast<DyXMLGenericRecord>(document->elementWithName(QStringLiteral("events"))->firstChild());
    ASSERT_NE(record, nullptr);
    // Each call queries the same record again, so the answers before and after a registration can
    // be compared.
    const auto sequence = [&record] { return record->valueForKey(QStringLiteral("sequence")); };
    // This first call also binds the record, which has to happen before the description is changed
    // for the test to mean anything.
    EXPECT_STREQ(sequence().typeName(), "double");
    ASSERT_TRUE(record->hasUserObject());

    const auto original = DyXMLKeyDescription::descriptionForClass(QStringLiteral("Appointment"));
    ASSERT_NE(original, nullptr);
    // The change is made to a copy, so the full description is still at hand to be registered
    // again at the end.
    DyXMLKeyDescription withoutSequence = *original;
    withoutSequence.attributeTypes.remove(QStringLiteral("sequence"));
    DyXMLKeyDescription::registerDescription(withoutSequence);
    // A key that is no longer among the attribute types falls back to the attribute's text,
    // although the record was bound while the key was typed.
    EXPECT_STREQ(sequence().typeName(), "QString");
    EXPECT_EQ(sequence().toString(), QStringLiteral("3"));
    EXPECT_EQ(record->valueForKey(QStringLiteral("uid")), QVariant(QStringLiteral("x")));
    // Restores the shared description for later tests, and shows that the bound record follows the
    // change in this direction too.
    DyXMLKeyDescription::registerDescription(*original);
    EXPECT_STREQ(sequence().typeName(), "double");
}

TEST_F(DyXMLGenericRecordTest, DocumentsWrittenWithoutQueriesAreUnchanged)
{
    for (const QString& entity : kEntities) {
        const auto document = context().documentFromPath(at(m_package), entity);
        ASSERT_NE(document, nullptr);
        // Compared byte for byte with the file, so a change in spacing, quoting or entities would
        // show.
        EXPECT_EQ(document->description().toUtf8(), readTestFile(entityFile(entity))) << entity.toStdString();
    }
    const QString tree = testDataPath(QStringLiteral("store/categories.xml"));
    EXPECT_EQ(DyXMLDocument::documentWithData(readTestFile(tree))->description().toUtf8(), readTestFile(tree));
}

TEST_F(DyXMLGenericRecordTest, BoundItemsWriteAttributesFromTheObjectAndChildrenAsHeldUntilCommitted)
{
    const auto document = context().documentFromPath(at(m_package), QStringLiteral("events"));
    const auto appointment = item(QStringLiteral("events"), 0);
    // Binds the item, so that the description taken below is already written with the object's
    // attributes. It still has to match the file.
    appointment->valueForKey(QStringLiteral("uid"));
    auto* object = platform::keyValueCoding(appointment->userObjectRef().get());
    const QString before = document->description();
    EXPECT_EQ(before.toUtf8(), readTestFile(entityFile(QStringLiteral("events")))) << "attribute order is the document type's";

    object->takeValue(QStringLiteral("Room 4"), QStringLiteral("location"));
    object->takeValue(3.0, QStringLiteral("sequence"));
    // toList answers a list of its own, so appending to it does not reach the object. The longer
    // list has to be stored under the key again.
    QVariantList reminders = object->valueForKey(QStringLiteral("reminders")).toList();
    reminders.append(QVariant::fromValue(platform::ObjectRef(TestDomainObject::make(
        QStringLiteral("Reminder"), {{QStringLiteral("unit"), QStringLiteral("days")}, {QStringLiteral("value"), QStringLiteral("1")}}))));
    object->takeValue(reminders, QStringLiteral("reminders"));

    // The number 3.0 is written as "3". The attribute is already new here while location, a child
    // element, still has its old text.
    const QString held = document->description();
    EXPECT_TRUE(held.contains(QStringLiteral("sequence=\"3\"")));
    EXPECT_TRUE(held.contains(QStringLiteral("<location>Café &amp; Bar, Hauptstraße 5</location>")))
        << "children stay as held until committed";

    // From here on the children are built from the object, so the three changed values and the
    // untouched relationships all go through the writer.
    appointment->commitChanges();
    const QString rebuilt = document->description();
    EXPECT_TRUE(rebuilt.contains(QStringLiteral("\n\t<location>Room 4</location>")));
    // Nesting indents by four columns, and eight columns become a tab: the item has four blanks,
    // its children a tab, their entries a tab and four blanks, and the day rules two tabs. The
    // closing tag straight after the new reminder shows that it was added at the end.
    EXPECT_TRUE(rebuilt.contains(QStringLiteral("\n\t    <Reminder unit=\"days\" value=\"1\"/>\n\t</reminders>")))
        << rebuilt.toStdString();
    EXPECT_TRUE(rebuilt.contains(QStringLiteral("\n\t<organizer name=\"Carla &quot;C&quot; Diaz\" href=\"mailto:carla@example.org\" src=\"addressbook://42-C\"/>")));
    EXPECT_TRUE(rebuilt.contains(QStringLiteral("\n\t    <dayrules>\n\t\t<DayRule date=\"2006-05-09\"/>")));
    // Writing a second time gives the same text, so describing the document does not alter it.
    EXPECT_EQ(document->description(), rebuilt) << "built children are held";
}

TEST_F(DyXMLGenericRecordTest, EmptyListsAreWrittenAsEmptyContainers)
{
    const auto holiday = item(QStringLiteral("events"), 1);
    holiday->valueForKey(QStringLiteral("uid"));
    // An empty list is a value and differs from no value at all. The attachments therefore appear
    // as a container without entries, while reminders, which the expected text lacks, are not
    // written.
    platform::keyValueCoding(holiday->userObjectRef().get())->takeValue(QVariantList(), QStringLiteral("attachments"));
    holiday->commitChanges();
    QString out;
    holiday->appendDescription(out);
    EXPECT_EQ(out, QStringLiteral("\n    <Appointment startTime=\"2006-05-03\" endTime=\"2006-05-04\" created=\"2006-04-28 09:20:00 UTC\" "
                                  "sequence=\"0\" uid=\"7800A1-0002\" locked=\"true\" status=\"tentative\">"
                                  "\n\t<summary>Holiday</summary>\n\t<attachments/>\n    </Appointment>"));
}

TEST_F(DyXMLGenericRecordTest, TextFromOutsideIsWrittenWellFormed)
{
    // These texts come from code and not from a document, so they hold raw quotes and angle
    // brackets, and in one case a bare "&" next to a finished entity.
    const auto object = TestDomainObject::make(QStringLiteral("Note"), {{QStringLiteral("uid"), QStringLiteral("say \"hi\" <now>")},
                                                                         {QStringLiteral("location"), QStringLiteral("R&D <lab> &amp; more")}});
    const auto document = DyXMLEditingContext::documentWithElements(
        DyXMLNodeList{DyXMLGenericRecord::recordWithUserObject(object)}, QStringLiteral("notes"));
    const QString text = document->description();
    // In an attribute the quotes and both angle brackets are escaped.
    EXPECT_TRUE(text.contains(QStringLiteral("uid=\"say &quot;hi&quot; &lt;now&gt;\""))) << text.toStdString();
    // In an element's text ">" stays as it is. The bare "&" is escaped, but the "&amp;" already
    // there is left alone and does not become "&amp;amp;".
    EXPECT_TRUE(text.contains(QStringLiteral("<location>R&amp;D &lt;lab> &amp; more</location>"))) << text.toStdString();

    const auto reread = DyXMLDocument::documentWithString(text);
    const auto note = reread->elementWithName(QStringLiteral("notes"))->firstChild();
    ASSERT_NE(note, nullptr);
    // Reading does not undo the escaping: the value is the attribute's written text and not the
    // string the object was made with. Since finished entities are not escaped again, the next
    // check finds the same document.
    EXPECT_EQ(note->valueForKey(QStringLiteral("uid")), QVariant(QStringLiteral("say &quot;hi&quot; &lt;now&gt;")));
    EXPECT_EQ(reread->description(), text) << "the written document reads back as written";
}

TEST_F(DyXMLGenericRecordTest, TakingValuesSetsAttributesAndRelationshipChildren)
{
    const auto document = DyXMLDocument::documentWithString(
        DyXMLEditingContext::documentHeader()
        + QStringLiteral("<categories>\n    <Category name=\"Home\" color=\"#3366cc\"/>\n</categories>\n"));
    const auto category = std::dynamic_pointer_cast<DyXMLGenericRecord>(document->elementWithName(QStringLiteral("categories"))->firstChild());
    ASSERT_NE(category, nullptr);
    // Three kinds of value in one call: text is escaped for the attribute, the null placeholder
    // removes an attribute that was there, and true is written as "1".
    category->takeValuesFromDictionary({{QStringLiteral("name"), QStringLiteral("Work & \"Play\"")},
                                        {QStringLiteral("color"), DyXMLNullValue::nullVariant()},
                                        {QStringLiteral("display"), true}});
    EXPECT_EQ(category->attributeValueForName(QStringLiteral("name")), QStringLiteral("Work &amp; &quot;Play&quot;"));
    EXPECT_FALSE(category->attributeForName(QStringLiteral("color")).has_value());
    EXPECT_EQ(category->attributeValueForName(QStringLiteral("display")), QStringLiteral("1"));

    // A relationship key without a child gets a new child record; a list one record per element.
    const auto recurrence = DyXMLGenericRecord::recordWithUserObject(QVariant(), QStringLiteral("recurrence"));
    const QVariantList days = {QVariant::fromValue(platform::ObjectRef(TestDomainObject::make(
        QStringLiteral("DayRule"), {{QStringLiteral("date"), QVariant::fromValue(*CalendarDate::fromDocumentText(QStringLiteral("2006-05-09")))}})))};
    recurrence->takeValue(days, QStringLiteral("dayrules"), {QStringLiteral("dayrules")});
    // Taking the same list again replaces the container's entries. If it appended, there would be
    // two containers or two day rules below.
    recurrence->takeValue(days, QStringLiteral("dayrules"), {QStringLiteral("dayrules")});
    ASSERT_EQ(recurrence->numberOfChildren(), 1);
    const auto container = recurrence->firstChild();
    EXPECT_EQ(container->name(), QStringLiteral("dayrules"));
    ASSERT_EQ(container->numberOfChildren(), 1);
    // The entry is named by the class of its object, the container by the key.
    EXPECT_EQ(container->firstChild()->name(), QStringLiteral("DayRule"));
    EXPECT_EQ(textOf(container->firstChild()->valueForKey(QStringLiteral("date"))), QStringLiteral("2006-05-09"));
}

TEST_F(DyXMLGenericRecordTest, CopiesOfBoundRecordsShareTheObjectWhichKeepsItsElement)
{
    const auto appointment = item(QStringLiteral("events"), 0);
    appointment->valueForKey(QStringLiteral("uid"));
    const auto copy = std::dynamic_pointer_cast<DyXMLGenericRecord>(appointment->copy());
    ASSERT_NE(copy, nullptr);
    // The object is shared and not duplicated, so a change to it through one record is seen
    // through the other.
    EXPECT_EQ(copy->userObjectRef(), appointment->userObjectRef());
    EXPECT_EQ(copy->name(), QStringLiteral("Appointment")) << "named by the object's class";
    // The object keeps pointing to the record it was first bound to; copying does not move it to
    // the copy.
    EXPECT_EQ(dynamic_cast<DyXMLUserObject&>(*appointment->userObjectRef()).XMLElement(), appointment);

    // This item has not been queried, so there is no object to take a name from. The copy gets its
    // name and attributes from the element.
    const auto unbound = item(QStringLiteral("events"), 2);
    const auto plain = unbound->copy();
    EXPECT_EQ(plain->name(), QStringLiteral("TravelTime"));
    EXPECT_EQ(plain->attributeValueForName(QStringLiteral("uid")), QStringLiteral("7800A1-0003"));
}
