/*
 * Stores and reads object values by key name: takeValue and valueForKey go through a KeyTable that
 * ties a key to a getter and, unless read-only, a setter. Sample offers keys for text, number,
 * date, object and list, and Derived extends its table with one more. The tests cover the round
 * trip, clearing, filtering of lists and the log lines for keys that cannot be stored, and end
 * with the text form of values.
 */
#include "support/QtPrinters.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

using platform::CalendarDate;
using platform::KeyTable;
using platform::KeyValueCoding;

namespace {

class Sample : public platform::Object, public KeyValueCoding {
public:
    QString className() const override { return QStringLiteral("Sample"); }
    const platform::KeyTableBase& keyTable() const override { return sampleKeys(); }
    // Sample's setters call this before they store, so the counter shows whether a store by key
    // ran a setter or went nowhere.
    void willChange() override { ++changes; }

    // Static, so Derived can start its own table from these keys without a Sample at hand or a
    // call to the virtual keyTable().
    static const KeyTable<Sample>& sampleKeys()
    {
        // Built on the first call and kept for the rest of the run, which is why keyTable() can
        // hand out a reference.
        static const KeyTable<Sample> table = KeyTable<Sample>()
            .add(QStringLiteral("title"), &Sample::title, &Sample::setTitle)
            .add(QStringLiteral("count"), &Sample::count, &Sample::setCount)
            .add(QStringLiteral("when"), &Sample::when, &Sample::setWhen)
            .add(QStringLiteral("child"), &Sample::child, &Sample::setChild)
            .add(QStringLiteral("children"), &Sample::children, &Sample::setChildren)
            .addReadOnly(QStringLiteral("size"), [](const Sample& s) { return int(s.m_children.size()); });
        return table;
    }

    QString title() const { return m_title; }
    void setTitle(const QString& title) { willChange(); m_title = title; }
    // An empty optional means there is no number. A cleared count can then answer an invalid
    // value, which a plain 0 could not express.
    std::optional<double> count() const { return m_count; }
    void setCount(std::optional<double> count) { willChange(); m_count = count; }
    CalendarDate when() const { return m_when; }
    void setWhen(const CalendarDate& when) { willChange(); m_when = when; }
    std::shared_ptr<Sample> child() const { return m_child; }
    void setChild(std::shared_ptr<Sample> child) { willChange(); m_child = std::move(child); }
    std::vector<std::shared_ptr<Sample>> children() const { return m_children; }
    void setChildren(const std::vector<std::shared_ptr<Sample>>& children) { willChange(); m_children = children; }

    int changes = 0;

private:
    QString m_title;
    std::optional<double> m_count;
    CalendarDate m_when;
    std::shared_ptr<Sample> m_child;
    std::vector<std::shared_ptr<Sample>> m_children;
};

class Derived : public Sample {
public:
    QString className() const override { return QStringLiteral("Derived"); }
    const platform::KeyTableBase& keyTable() const override
    {
        // Sample's keys come first and extra is added after them, so title works on a Derived and
        // extra is the last key listed.
        static const KeyTable<Derived> table =
            KeyTable<Derived>(sampleKeys()).add(QStringLiteral("extra"), &Derived::extra, &Derived::setExtra);
        return table;
    }
    QString extra() const { return m_extra; }
    void setExtra(const QString& extra) { m_extra = extra; }

private:
    QString m_extra;
};

// Is an Object but not a Sample, which gives the list test something that must be dropped.
class Unrelated : public platform::Object {};

} // namespace

TEST(KeyValueCodingTest, KeysStoreAndAnswerTheirValuesThroughTheTable)
{
    const auto date = CalendarDate::dateWithYear(2006, 5, 2, 10, 0, 0, QTimeZone::utc(), CalendarDate::DateTimeFormat);
    const auto other = std::make_shared<Sample>();
    struct Case {
        const char* key;
        QVariant value;
    };
    const std::vector<Case> cases = {
        {"title", QStringLiteral("Lunch")},
        {"count", 2.5},
        {"when", QVariant::fromValue(date)},
        {"child", QVariant::fromValue(platform::ObjectRef(other))},
    };
    Sample sample;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        sample.takeValue(c.value, QString::fromLatin1(c.key));
        EXPECT_EQ(sample.valueForKey(QString::fromLatin1(c.key)), c.value);
    }
    EXPECT_EQ(sample.child(), other);
    // Four stores give a count of 4, and the reads in between add nothing. This has to be checked
    // before the clearing loop, which runs the setters again.
    EXPECT_EQ(sample.changes, int(cases.size())) << "every store goes through the setter";

    // Nothing is an invalid value both ways.
    for (const Case& c : cases) {
        sample.takeValue(QVariant(), QString::fromLatin1(c.key));
        // A cleared title answers an invalid value rather than an empty string, and a cleared
        // count does not answer 0.
        EXPECT_FALSE(sample.valueForKey(QString::fromLatin1(c.key)).isValid()) << c.key;
    }
}

TEST(KeyValueCodingTest, ListsOfObjectsKeepOnlyObjectsOfTheWantedClass)
{
    Sample sample;
    const auto a = std::make_shared<Sample>();
    const auto b = std::make_shared<Derived>();
    // Of these four entries only the first and third survive: the Derived passes because it is a
    // Sample, while the Unrelated object and the string are left out without a gap.
    const QVariantList given = {QVariant::fromValue(platform::ObjectRef(a)),
                                QVariant::fromValue(platform::ObjectRef(std::make_shared<Unrelated>())),
                                QVariant::fromValue(platform::ObjectRef(b)), QStringLiteral("text")};
    sample.takeValue(given, QStringLiteral("children"));
    // An ASSERT, since the next lines index the list and would read past its end if it were
    // shorter.
    ASSERT_EQ(sample.children().size(), 2u);
    EXPECT_EQ(sample.children()[0], a);
    EXPECT_EQ(sample.children()[1], b);
    const QVariantList answered = sample.valueForKey(QStringLiteral("children")).toList();
    ASSERT_EQ(answered.size(), 2);
    EXPECT_EQ(platform::objectFromVariant(answered[1]), b);
    // The getter for size counts the stored children, so it answers 2 and not the 4 entries given.
    EXPECT_EQ(sample.valueForKey(QStringLiteral("size")), QVariant(2));
}

TEST(KeyValueCodingTest, UnknownAndReadOnlyKeysAnswerNothingAndLogStores)
{
    Sample sample;
    // Has to exist before the calls below so that it collects their lines.
    platform::LogCapture log;
    // Reading an unknown key is silent: the expected log holds four lines, one for each of the
    // stores that follow.
    EXPECT_FALSE(sample.valueForKey(QStringLiteral("colour")).isValid());
    sample.takeValue(QStringLiteral("red"), QStringLiteral("colour"));
    // setValue reports an unknown key in its own wording, and the double 3.0 is written as 3.
    sample.setValue(3.0, QStringLiteral("colour"));
    // The key size exists but has no setter, so a store to it is reported just like one to an
    // unknown key.
    sample.takeValue(4, QStringLiteral("size"));
    sample.takeValue(QVariant(), QStringLiteral("colour"));
    EXPECT_EQ(log.lines(), QStringList({QStringLiteral("-(void)handleTakeValue:red forUnboundKey:\"colour\""),
                                        QStringLiteral("-(void)setValue:3 forUndefinedKey:\"colour\""),
                                        QStringLiteral("-(void)handleTakeValue:4 forUnboundKey:\"size\""),
                                        QStringLiteral("-(void)handleTakeValue:(null) forUnboundKey:\"colour\"")}));
    EXPECT_EQ(sample.changes, 0);
}

TEST(KeyValueCodingTest, DerivedTablesExtendTheirBase)
{
    Derived derived;
    derived.takeValue(QStringLiteral("x"), QStringLiteral("extra"));
    derived.takeValue(QStringLiteral("Lunch"), QStringLiteral("title"));
    EXPECT_EQ(derived.extra(), QStringLiteral("x"));
    EXPECT_EQ(derived.title(), QStringLiteral("Lunch"));
    EXPECT_EQ(derived.keyTable().keys().last(), QStringLiteral("extra"));
    // Extending must leave the base table alone, since that one table serves all plain Sample
    // objects.
    EXPECT_FALSE(Sample().hasKey(QStringLiteral("extra")));
}

TEST(KeyValueCodingTest, ValueDescriptionsAreTheWrittenForms)
{
    // With DayFormat the date is described by its day alone, without the midnight time.
    const auto date = CalendarDate::dateWithYear(2006, 5, 3, 0, 0, 0, QTimeZone::utc(), CalendarDate::DayFormat);
    struct Case {
        QVariant value;
        QString text;
    };
    // A whole double loses its fraction, true becomes 1, text keeps its escapes as they are, and a
    // list is joined inside parentheses.
    const std::vector<Case> cases = {
        {3.0, QStringLiteral("3")},
        {2.5, QStringLiteral("2.5")},
        {-0.125, QStringLiteral("-0.125")},
        {12, QStringLiteral("12")},
        {true, QStringLiteral("1")},
        {QStringLiteral("a &amp; b"), QStringLiteral("a &amp; b")},
        {QVariant::fromValue(date), QStringLiteral("2006-05-03")},
        {QVariant::fromValue(platform::AttributedString(QStringLiteral("styled"))), QStringLiteral("styled")},
        {QVariantList{1, QStringLiteral("x")}, QStringLiteral("(1, x)")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::valueDescription(c.value), c.text);
    EXPECT_TRUE(platform::valueDescription(QVariant()).isNull());
}
