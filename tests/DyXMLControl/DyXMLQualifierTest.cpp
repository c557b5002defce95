/*
 * Takes qualifiers from their format string to their verdict on an item. The format is split into
 * comparisons that draw their arguments from the list in order; evaluation then answers the item
 * itself when the comparisons hold and null when one fails. Tables of cases drive the parsing and
 * the comparing. Too few arguments make the parsing throw, but evaluating a qualifier with no
 * arguments merely answers null.
 */
#include "support/QtPrinters.h"
#include "TestDomainObjects.h"

#include "DyXMLControl/DyXMLQualifier.h"
#include "platform/core/Exception.h"

#include <gtest/gtest.h>

using platform::CalendarDate;

namespace {

// The day and the UTC zone are fixed, so dates made here differ by their time of day alone and do
// not depend on the machine's zone.
CalendarDate at(int hour, int minute = 0, int second = 0)
{
    return CalendarDate::dateWithYear(2006, 5, 2, hour, minute, second, QTimeZone::utc(), CalendarDate::DateTimeFormat);
}

QVariant date(const CalendarDate& d) { return QVariant::fromValue(d); }

} // namespace

TEST(DyXMLQualifierTest, FormatsParseIntoComparisonsThatTakeTheArgumentsInOrder)
{
    // A format, its arguments, and the key and operation expected for each comparison. Every row
    // has as many arguments as comparisons, which the loop below relies on.
    struct Case {
        const char* format;
        QVariantList arguments;
        std::vector<std::pair<QString, qint32>> expressions;
    };
    // The operator is recognised when blanks set it off: "sequence < %@" is Less, but
    // "sequence<%@" still yields its key with the operation Invalid, as does "==". Line breaks and
    // extra blanks around the words do no harm. A bad operator does not make the parsing fail; it
    // shows later, in the evaluation.
    const std::vector<Case> cases = {
        {"startTime >= %@ AND status != %@", {date(at(10)), QStringLiteral("completed")},
         {{QStringLiteral("startTime"), DyXMLExpression::GreaterOrEqual}, {QStringLiteral("status"), DyXMLExpression::NotEqual}}},
        {"endTime <= %@ AND status != %@", {date(at(10)), QStringLiteral("final")},
         {{QStringLiteral("endTime"), DyXMLExpression::LessOrEqual}, {QStringLiteral("status"), DyXMLExpression::NotEqual}}},
        {"uid = %@", {QStringLiteral("7800A1-0001")}, {{QStringLiteral("uid"), DyXMLExpression::Equal}}},
        {"  sequence<%@ AND\n priority >   %@ ", {3, QStringLiteral("high")},
         {{QStringLiteral("sequence"), DyXMLExpression::Invalid}, {QStringLiteral("priority"), DyXMLExpression::Greater}}},
        {"sequence < %@", {3}, {{QStringLiteral("sequence"), DyXMLExpression::Less}}},
        {"uid == %@", {QStringLiteral("x")}, {{QStringLiteral("uid"), DyXMLExpression::Invalid}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        const auto qualifier = std::make_shared<DyXMLQualifier>(QString::fromLatin1(c.format), c.arguments);
        const auto& expressions = qualifier->expressions();
        // Stops the test on a wrong count, since the loop indexes the expected pairs and the
        // arguments by the same i.
        ASSERT_EQ(expressions.size(), c.expressions.size());
        for (size_t i = 0; i < expressions.size(); ++i) {
            EXPECT_EQ(expressions[i]->key(), c.expressions[i].first);
            EXPECT_EQ(expressions[i]->operation(), c.expressions[i].second);
            EXPECT_EQ(expressions[i]->object(), c.arguments[qsizetype(i)]);
        }
    }
}

TEST(DyXMLQualifierTest, MissingArgumentsAreFailuresOrHoldForNothing)
{
    // The missing argument comes first, so the "x" behind it is dropped as well and the list is
    // empty.
    const auto none = DyXMLQualifier::qualifierWithQualifierFormat(QStringLiteral("uid = %@"), {QVariant(), QStringLiteral("x")});
    EXPECT_TRUE(none->arguments().isEmpty()) << "the list ends at the first missing argument";
    // Evaluation answers null here, whereas asking for the expressions of the same qualifier
    // throws.
    EXPECT_EQ(none->evaluateExpressionsWithObject(TestDomainObject::make(QStringLiteral("Appointment"))), nullptr);
    try {
        none->expressions();
        FAIL() << "expected a failure";
    } catch (const platform::Exception& e) {
        EXPECT_EQ(e.name(), platform::InternalInconsistencyException);
        EXPECT_TRUE(e.reason().contains(QStringLiteral("no arguments in Qualifier: DyXMLQualifier: format=<uid = %@>, args=()")))
            << e.reason().toStdString();
    }

    // Two comparisons but one argument. The list is not empty, so the failure is a range exception
    // and not the inconsistency reported above.
    const auto short1 = DyXMLQualifier::qualifierWithFormat(QStringLiteral("startTime >= %@ AND status != %@"), date(at(9)));
    EXPECT_EQ(short1->arguments().size(), 1);
    try {
        short1->expressions();
        FAIL() << "expected a failure";
    } catch (const platform::Exception& e) {
        EXPECT_EQ(e.name(), QStringLiteral("NSRangeException"));
    }
    // The list ends at the third argument, so the 4 is lost although it has a value.
    EXPECT_EQ(DyXMLQualifier::qualifierWithFormat(QStringLiteral("a = %@"), 1, 2, QVariant(), 4)->arguments(), QVariantList({1, 2}));
}

TEST(DyXMLQualifierTest, ComparisonsHoldByTheOperationTable)
{
    const auto start = date(at(10));
    // The values are what the item holds and the arguments what it is compared with; the item's
    // value stands on the left of the operator.
    struct Case {
        const char* name;
        QString format;
        QVariantList arguments;
        QVariantMap values;
        bool holds;
    };
    // An item without a value for a key passes the ">=" and "!=" comparisons, so an empty item
    // satisfies the whole two-part format. Dates are compared without fractions of a second:
    // 10:00:00 equals 10:00:00.5 but not 10:00:01. Numbers go by value across types, so 2 equals
    // 2.0. Texts go by their letters: "high" is less than "low" because h comes before l. An
    // invalid operator does not hold even for equal values, and a text and a date count as
    // different without an error.
    const std::vector<Case> cases = {
        {"start after, open", QStringLiteral("startTime >= %@ AND status != %@"), {start, QStringLiteral("completed")},
         {{QStringLiteral("startTime"), date(at(11))}, {QStringLiteral("status"), QStringLiteral("needs-action")}}, true},
        {"start at the date", QStringLiteral("startTime >= %@ AND status != %@"), {start, QStringLiteral("completed")},
         {{QStringLiteral("startTime"), start}}, true},
        {"start before", QStringLiteral("startTime >= %@ AND status != %@"), {start, QStringLiteral("completed")},
         {{QStringLiteral("startTime"), date(at(9))}, {QStringLiteral("status"), QStringLiteral("needs-action")}}, false},
        {"completed", QStringLiteral("startTime >= %@ AND status != %@"), {start, QStringLiteral("completed")},
         {{QStringLiteral("startTime"), date(at(11))}, {QStringLiteral("status"), QStringLiteral("completed")}}, false},
        {"no values pass", QStringLiteral("startTime >= %@ AND status != %@"), {start, QStringLiteral("completed")}, {}, true},
        {"uid matches", QStringLiteral("uid = %@"), {QStringLiteral("A-1")}, {{QStringLiteral("uid"), QStringLiteral("A-1")}}, true},
        {"uid differs", QStringLiteral("uid = %@"), {QStringLiteral("A-1")}, {{QStringLiteral("uid"), QStringLiteral("a-1")}}, false},
        {"half a second is the same", QStringLiteral("startTime = %@"), {date(at(10).dateByAddingTimeInterval(0.5))},
         {{QStringLiteral("startTime"), start}}, true},
        {"one second is not", QStringLiteral("startTime = %@"), {date(at(10, 0, 1))}, {{QStringLiteral("startTime"), start}}, false},
        {"one second before", QStringLiteral("startTime < %@"), {date(at(10, 0, 1))}, {{QStringLiteral("startTime"), start}}, true},
        {"numbers by value", QStringLiteral("sequence = %@"), {2}, {{QStringLiteral("sequence"), 2.0}}, true},
        {"numbers ordered", QStringLiteral("sequence > %@"), {10}, {{QStringLiteral("sequence"), 9.5}}, false},
        {"texts literally", QStringLiteral("priority < %@"), {QStringLiteral("low")}, {{QStringLiteral("priority"), QStringLiteral("high")}}, true},
        {"invalid operator", QStringLiteral("uid == %@"), {QStringLiteral("A-1")}, {{QStringLiteral("uid"), QStringLiteral("A-1")}}, false},
        {"unlike kinds are only different", QStringLiteral("uid != %@"), {start}, {{QStringLiteral("uid"), QStringLiteral("A-1")}}, true},
        {"unlike kinds are never the same", QStringLiteral("uid = %@"), {start}, {{QStringLiteral("uid"), QStringLiteral("A-1")}}, false},
    };
    for (const Case& c : cases) {
        const auto item = TestDomainObject::make(QStringLiteral("ToDo"), c.values);
        const auto qualifier = std::make_shared<DyXMLQualifier>(c.format, c.arguments);
        const platform::ObjectRef answer = qualifier->evaluateExpressionsWithObject(item);
        // Checks the verdict first; the identity of the answer matters when there is one, as it
        // must be the item passed in and not a copy.
        EXPECT_EQ(answer != nullptr, c.holds) << c.name;
        if (answer) {
            EXPECT_EQ(answer, item) << c.name;
        }
    }
}

TEST(DyXMLQualifierTest, DescriptionNamesFormatAndArguments)
{
    // The failure message for missing arguments contains this same description, so a change to its
    // form shows in that test too.
    EXPECT_EQ(DyXMLQualifier::qualifierWithFormat(QStringLiteral("uid = %@"), QStringLiteral("A-1"))->description(),
              QStringLiteral("DyXMLQualifier: format=<uid = %@>, args=(A-1)"));
}
