/*
 * Checks lookups in a panel configuration, a map from names to entries that each carry a tag. The
 * tests use both the shipped PrintController resource and small maps built here, and ask by tag,
 * by name and for the ordered key list. They also store a changed entry back and confirm that a
 * fresh read of the resource does not see it. Absent names, tags and resources have to answer with
 * empty values.
 */
#include "daybrook/printing/DyControllerConfig.h"

#include "platform/core/Object.h"

#include <gtest/gtest.h>

namespace {

// The tag is a QVariant so that a test can write it as a number or as text.
QVariantMap entry(const QVariant& tag, const QString& controllerClass)
{
    return {{QStringLiteral("tag"), tag}, {QStringLiteral("controllerClass"), controllerClass}};
}

// The least object that can stand in an entry as its pane.
class Pane : public platform::Object {
public:
    QString className() const override { return QStringLiteral("Pane"); }
};

} // namespace

// The shipped print configuration: the five styles in tag order, whatever
// the order of the file's keys, each with a label and a pane class.
TEST(DyControllerConfigTest, PrintConfigurationListsTheStylesByTag)
{
    const auto config = DyControllerConfig::configForName(QStringLiteral("PrintController"));
    ASSERT_TRUE(config->configDictionary());
    // A QVariantMap iterates by name, which would put List second; tag order puts it last.
    EXPECT_EQ(config->allKeys(), QStringList({"Day", "Week", "Month", "Year", "List"}));
    for (int tag = 0; tag < 5; ++tag) {
        EXPECT_FALSE(config->valueForKeyConfigTag(QStringLiteral("label"), tag).toString().isEmpty()) << tag;
        EXPECT_FALSE(config->valueForKeyConfigTag(QStringLiteral("controllerClass"), tag).toString().isEmpty()) << tag;
    }
    EXPECT_EQ(config->valueForKeyConfigKey(QStringLiteral("controllerClass"), QStringLiteral("List")),
              QStringLiteral("DyPrintEventListController"));
    EXPECT_EQ(config->configNameForTag(2), QStringLiteral("Month"));
}

// Lookups by tag, with tags written as numbers or as texts, gaps and unknown names.
TEST(DyControllerConfigTest, LookupsByTagAndName)
{
    // The names sort differently from their tags, so key order cannot pass for tag order. NoTag
    // also sorts before Zulu: if a missing tag were read as 0, the lookup of tag 0 could find
    // NoTag first.
    const DyControllerConfig config(QVariantMap{
        {QStringLiteral("Zulu"), entry(0, QStringLiteral("A"))},
        {QStringLiteral("Alpha"), entry(QStringLiteral("2"), QStringLiteral("B"))},
        {QStringLiteral("Mike"), entry(QStringLiteral(" 1 "), QStringLiteral("C"))},
        {QStringLiteral("Oscar"), entry(7, QStringLiteral("D"))},
        {QStringLiteral("NoTag"), QVariantMap{{QStringLiteral("controllerClass"), QStringLiteral("E")}}},
    });
    // Five entries: tags 0 to 4 are asked for; 3 and 4 have none, 7 is beyond.
    EXPECT_EQ(config.allKeys(), QStringList({"Zulu", "Mike", "Alpha"}));

    struct Case {
        int tag;
        QString name;
        QVariant controllerClass;
    };
    // A null name marks a tag without an entry. Tag 7 is found when asked for directly, although
    // allKeys stops at 4.
    const Case cases[] = {
        {0, QStringLiteral("Zulu"), QStringLiteral("A")},
        {1, QStringLiteral("Mike"), QStringLiteral("C")},
        {2, QStringLiteral("Alpha"), QStringLiteral("B")},
        {7, QStringLiteral("Oscar"), QStringLiteral("D")},
        {3, QString(), QVariant()},
        {-1, QString(), QVariant()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(config.configNameForTag(c.tag), c.name) << c.tag;
        EXPECT_EQ(config.configurationForTag(c.tag).has_value(), !c.name.isNull()) << c.tag;
        EXPECT_EQ(config.valueForKeyConfigTag(QStringLiteral("controllerClass"), c.tag), c.controllerClass) << c.tag;
    }
    EXPECT_FALSE(config.configurationForKey(QStringLiteral("Unknown")));
    EXPECT_FALSE(config.valueForKeyConfigKey(QStringLiteral("tag"), QStringLiteral("Unknown")).isValid());
    // A known entry without the asked field answers like an unknown name, with an invalid
    // QVariant.
    EXPECT_FALSE(config.valueForKeyConfigKey(QStringLiteral("nibFile"), QStringLiteral("Zulu")).isValid());
}

// The pane stored into an entry is found again; the resource is untouched,
// and a tag without an entry stores nothing.
TEST(DyControllerConfigTest, StoredPaneStaysInTheEntryOnly)
{
    const auto config = DyControllerConfig::configForName(QStringLiteral("PrintController"));
    const auto pane = std::make_shared<Pane>();
    // This is a copy of the entry, so the pane reaches the configuration only through
    // setConfiguration.
    QVariantMap month = *config->configurationForTag(2);
    // The cast to the base pointer matters because the QVariant is read back below as a shared_ptr
    // to platform::Object, and the stored type has to match.
    month.insert(QStringLiteral("inspector"), QVariant::fromValue(std::static_pointer_cast<platform::Object>(pane)));
    config->setConfiguration(month, 2);
    // No entry has tag 9, so the size checked below stays 5.
    config->setConfiguration(month, 9);

    const QVariant stored = config->valueForKeyConfigTag(QStringLiteral("inspector"), 2);
    EXPECT_EQ(stored.value<std::shared_ptr<platform::Object>>(), pane);
    EXPECT_EQ(config->configDictionary()->size(), 5);
    EXPECT_EQ(config->allKeys(), QStringList({"Day", "Week", "Month", "Year", "List"}));
    const auto again = DyControllerConfig::configDictionaryWithName(QStringLiteral("PrintController"));
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->value(QStringLiteral("Month")).toMap().contains(QStringLiteral("inspector")));
}

// A configuration without a resource: no keys, every lookup nothing, no error.
TEST(DyControllerConfigTest, MissingResourceAnswersNothing)
{
    // An unknown name still yields an object to call, only without a dictionary.
    const auto config = DyControllerConfig::configForName(QStringLiteral("NoSuchPanel"));
    EXPECT_FALSE(config->configDictionary());
    EXPECT_FALSE(config->allKeys());
    EXPECT_TRUE(config->configNameForTag(0).isNull());
    EXPECT_FALSE(config->configurationForTag(0));
    EXPECT_FALSE(config->configurationForKey(QStringLiteral("Day")));
    // Storing must not create a dictionary where there was none.
    config->setConfiguration(entry(0, QStringLiteral("A")), 0);
    EXPECT_FALSE(config->configDictionary());
    // An empty map gives no key list at all, not an empty one.
    EXPECT_FALSE(DyControllerConfig(QVariantMap()).allKeys());
}
