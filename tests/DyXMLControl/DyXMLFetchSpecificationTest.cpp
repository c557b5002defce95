/*
 * Narrows lists of elements by a qualifier or by a fetch specification and checks what is kept, in
 * which order, and whether records or their domain objects are answered. SetUp makes fresh records
 * for each test, and results are often compared by uid, where an absent list and an empty one look
 * alike; tests that care about the difference look at the optional itself. The delegate and the
 * item test count their calls, which shows who is asked first. One test sets a process-wide hook
 * and clears it again before it ends.
 */
#include "support/QtPrinters.h"
#include "TestDomainObjects.h"

#include "DyXMLControl/ArrayDyXMLFetchSpecificationExtensions.h"
#include "DyXMLControl/ArrayDyXMLQualifierExtensions.h"
#include "DyXMLControl/DyXMLGenericRecord.h"
#include "DyXMLControl/DyXMLKeyValueExtensions.h"

#include <gtest/gtest.h>

using ArrayDyXMLFetchSpecificationExtensions::filteredArrayUsingFetchSpecification;
using ArrayDyXMLFetchSpecificationExtensions::filteredObjectsUsingFetchSpecification;
using ArrayDyXMLQualifierExtensions::filteredArrayUsingQualifier;
using ArrayDyXMLQualifierExtensions::filteredObjectsUsingQualifier;

namespace {

// Goes through key-value access, so records and domain objects can both be passed. A value that is
// not there would come out as an empty string.
QString uidOf(const platform::ObjectRef& item)
{
    return DyXMLKeyValueExtensions::valueForKey(item.get(), QStringLiteral("uid")).toString();
}

// Records a, b, c bound to to-dos with the uids "a", "b", "c" and the status
// "open"; d is an element of no domain class.
class DyXMLFetchSpecificationTest : public ::testing::Test {
protected:
    // The class registry is filled once for the suite, before SetUp first makes a to-do by its
    // class name.
    static void SetUpTestSuite() { TestDomainObject::registerClasses(); }

    void SetUp() override
    {
        // The order matters: tests address the items by position, so index 0 is "a" and index 2 is
        // "c".
        for (const char* uid : {"a", "b", "c"}) {
            auto object = TestDomainObject::make(QStringLiteral("ToDo"), {{QStringLiteral("uid"), QString::fromLatin1(uid)},
                                                                          {QStringLiteral("status"), QStringLiteral("open")}});
            // The two vectors run in parallel, so records[i] is bound to objects[i]. The tests of
            // the object filters rely on that.
            objects.push_back(object);
            records.push_back(DyXMLGenericRecord::recordWithUserObject(object));
        }
        // An empty variant leaves the record without an object. It gets the status "open" as an
        // attribute, so openItems() keeps it just as it keeps the to-dos.
        unbound = DyXMLGenericRecord::recordWithUserObject(QVariant(), QStringLiteral("Category"));
        unbound->setStringValueForAttributeWithName(QStringLiteral("open"), QStringLiteral("status"));
        unbound->setStringValueForAttributeWithName(QStringLiteral("d"), QStringLiteral("uid"));
    }

    // value_or turns an absent list into an empty one, so this helper cannot show that a filter
    // answered nothing.
    static std::vector<QString> uids(const std::optional<platform::ObjectList>& list)
    {
        std::vector<QString> result;
        for (const auto& item : list.value_or(platform::ObjectList()))
            result.push_back(uidOf(item));
        return result;
    }

    // The unbound record is left out; the test that needs it builds its own list.
    platform::ObjectList all() const { return {records[0], records[1], records[2]}; }
    static std::shared_ptr<DyXMLQualifier> openItems()
    {
        return DyXMLQualifier::qualifierWithFormat(QStringLiteral("status = %@"), QStringLiteral("open"));
    }

    std::vector<std::shared_ptr<TestDomainObject>> objects;
    std::vector<std::shared_ptr<DyXMLGenericRecord>> records;
    std::shared_ptr<DyXMLGenericRecord> unbound;
};

// Test by uid: rejects "b", does not answer for "c".
DyXMLFetchSelector notB(int* calls)
{
    // The counter is captured as a pointer, so it has to outlive the specification's use of this
    // test. The value to reject is not fixed here but comes as user info.
    return {QStringLiteral("isNotB:"), [calls](const platform::ObjectRef& item, const QVariant& userInfo) -> std::optional<bool> {
                ++*calls;
                const QString uid = uidOf(item);
                if (uid == u"c")
                    return std::nullopt;
                // With the user info "b", the item "a" answers true and "b" answers false; "c" has
                // already left without an answer.
                return uid != userInfo.toString();
            }};
}

// Answers false for the uid "a" and true for other uids, so it has an opinion on every element.
// The counter tells how many elements it was asked about.
class RejectA : public DyXMLFetchDelegate {
public:
    std::optional<bool> willQualifyElement(const platform::ObjectRef& element) override
    {
        ++asked;
        return uidOf(element) != u"a";
    }
    int asked = 0;
};

} // namespace

TEST_F(DyXMLFetchSpecificationTest, QualifierFiltersAnswerInReverseAndSpecificationFiltersInOrder)
{
    const std::vector<QString> forward = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    const std::vector<QString> reverse = {QStringLiteral("c"), QStringLiteral("b"), QStringLiteral("a")};
    const auto specification = DyXMLFetchSpecification::fetchSpecificationWithEntityName(QStringLiteral("todos"), openItems());
    // Same list and same qualifier as in the next check, yet the order is turned round. Callers
    // who need the list's order must sort or use a specification.
    EXPECT_EQ(uids(filteredArrayUsingQualifier(all(), openItems())), reverse);
    EXPECT_EQ(uids(filteredArrayUsingFetchSpecification(all(), specification)), forward);

    // A sort function orders what was kept, stably.
    const DyXMLSortFunction byUidDescending = [](const platform::ObjectRef& a, const platform::ObjectRef& b, const QVariant&) {
        // The operands are swapped to sort downwards: for a = "c" and b = "a" this compares "a"
        // with "c", which is negative, so "c" comes first.
        return uidOf(b).compare(uidOf(a));
    };
    EXPECT_EQ(uids(ArrayDyXMLFetchSpecificationExtensions::filteredArrayUsingFetchSpecification(all(), specification,
                                                                                                byUidDescending, false)),
              reverse);
    // A null qualifier drops no item, so the reversed order comes from the sort function here; the
    // next check leaves that out and gets the list's own order.
    EXPECT_EQ(uids(ArrayDyXMLQualifierExtensions::filteredArrayUsingQualifier(all(), nullptr, byUidDescending, false)), reverse);
    EXPECT_EQ(uids(filteredArrayUsingQualifier(all(), nullptr)), forward) << "no qualifier: the list itself";
}

TEST_F(DyXMLFetchSpecificationTest, KeepingNothingAnswersNothing)
{
    const auto closed = DyXMLQualifier::qualifierWithFormat(QStringLiteral("status = %@"), QStringLiteral("closed"));
    EXPECT_FALSE(filteredArrayUsingQualifier(all(), closed).has_value());
    EXPECT_FALSE(filteredArrayUsingFetchSpecification(
                     all(), DyXMLFetchSpecification::fetchSpecificationWithEntityName(QStringLiteral("todos"), closed))
                     .has_value());
    // This specification is given neither a qualifier nor an item test. It keeps nothing, whereas
    // a null qualifier handed to the qualifier filter keeps the whole list.
    const auto neither = std::make_shared<DyXMLFetchSpecification>();
    EXPECT_FALSE(filteredArrayUsingFetchSpecification(all(), neither).has_value());
    EXPECT_FALSE(filteredArrayUsingQualifier({}, openItems()).has_value());
}

TEST_F(DyXMLFetchSpecificationTest, ObjectFiltersAnswerDomainObjectsAndRecordsWithoutOne)
{
    // The unbound record sits in the middle, so its place in the answer can be checked in both
    // directions.
    const platform::ObjectList list = {records[0], unbound, records[2]};
    const auto specification = DyXMLFetchSpecification::fetchSpecificationWithEntityName(QStringLiteral("todos"), openItems());
    const auto kept = filteredObjectsUsingFetchSpecification(list, specification);
    ASSERT_TRUE(kept.has_value());
    // Bound records are replaced by their objects, while the unbound record stands for itself.
    EXPECT_EQ(*kept, platform::ObjectList({objects[0], unbound, objects[2]}));
    const auto reversed = filteredObjectsUsingQualifier(list, openItems());
    EXPECT_EQ(*reversed, platform::ObjectList({objects[2], unbound, objects[0]}));
}

TEST_F(DyXMLFetchSpecificationTest, ItemTestsRunAfterTheDelegateQualifiedTheElement)
{
    int calls = 0;
    RejectA delegate;
    auto specification = DyXMLFetchSpecification::fetchSpecificationWithEntityName(QStringLiteral("todos"), notB(&calls),
                                                                                   QStringLiteral("b"));
    EXPECT_EQ(uids(filteredArrayUsingFetchSpecification(all(), specification)), std::vector<QString>({"a", "c"}))
        << "an item that does not answer the test passes";
    EXPECT_EQ(calls, 3);

    calls = 0;
    specification->setDelegate(&delegate);
    // The delegate removes "a", the item test removes "b", and "c" stays because the test gives no
    // answer for it.
    EXPECT_EQ(uids(filteredArrayUsingFetchSpecification(all(), specification)), std::vector<QString>({"c"}));
    EXPECT_EQ(delegate.asked, 3);
    EXPECT_EQ(calls, 2) << "a rejected element is not tested";
    // The item test alone would pass "a", as it differs from "b". The null comes from the
    // delegate, which this call for a single item respects too.
    EXPECT_EQ(specification->performSelectorWithFetchedObject(records[0]), nullptr);
    EXPECT_EQ(specification->performSelectorWithFetchedObject(records[2]), records[2]);

    // Without a delegate the process-wide hook stands in for the element's own answer.
    specification->setDelegate(nullptr);
    DyXMLFetchSpecification::setElementQualificationHook([](const platform::ObjectRef& element) -> std::optional<bool> {
        return uidOf(element) == u"a";
    });
    // The item test would let "c" through, so its absence shows that the hook was asked.
    EXPECT_EQ(uids(filteredArrayUsingFetchSpecification(all(), specification)), std::vector<QString>({"a"}));
    // The hook belongs to the process and not to this specification; left in place it would filter
    // the elements of later tests too.
    DyXMLFetchSpecification::setElementQualificationHook({});

    // Delegate and hook are both gone by now, so the null answer is due to the missing item test.
    // That differs from a test that is there but gives no answer, which lets the item pass.
    specification->setSelector({}, QVariant());
    EXPECT_EQ(specification->performSelectorWithFetchedObject(records[0]), nullptr) << "no test, nothing passes";
}
