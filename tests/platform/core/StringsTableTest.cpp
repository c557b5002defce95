/*
 * Checks how a text is looked up by key, table and preferred languages. The languages are tried in
 * order, the first one that has the table decides, and the key itself is the answer when no text
 * is found.
 */
#include "platform/core/StringsTable.h"

#include "platform/core/Log.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// The test program carries the tables "TestTable" (German and English) and
// "Broken" (not a property list).
class StringsTableTest : public ::testing::Test {
protected:
    // The preferred languages are shared by the whole program, so a list left set would reach the
    // tests that run later.
    void TearDown() override { StringsTable::setPreferredLanguages(std::nullopt); }
};

} // namespace

TEST_F(StringsTableTest, TheFirstLanguageWithTheTableAnswersOrTheKeyStandsForItself)
{
    struct Case {
        const char* what;
        QStringList languages;
        QString key;
        QString text;
    };
    // Once the German table is found, a key missing there gives the key, even with English next in
    // the list. English is tried last even when it is not listed.
    const std::vector<Case> cases = {
        {"German", {"de"}, "Error", "Fehler"},
        {"German with a region", {"de-AT"}, "Error", "Fehler"},
        {"German with an underscore", {"de_CH"}, "Error", "Fehler"},
        {"a key the German table lacks: not the English text", {"de", "en"}, "Only English", "Only English"},
        {"a value that is no text", {"de"}, "A number", "A number"},
        {"a language without the table: the next one", {"fr", "de"}, "Error", "Fehler"},
        {"English last of all", {"fr", "ja"}, "Error", "Error!"},
        {"no languages", {}, "Only English", "English only"},
        {"an unsafe language name is passed over", {"../de"}, "Error", "Error!"},
    };
    for (const Case& c : cases) {
        StringsTable::setPreferredLanguages(c.languages);
        EXPECT_EQ(StringsTable::localizedString(c.key, "TestTable"), c.text) << c.what;
    }
    StringsTable::setPreferredLanguages(QStringList{"de"});
    EXPECT_EQ(StringsTable::localizedString("Error", "NoSuchTable"), "Error");
    // Followed as a path, this name could reach the German table and give Fehler; the key shows it
    // was not.
    EXPECT_EQ(StringsTable::localizedString("Error", "../de.lproj/TestTable"), "Error");
    EXPECT_EQ(StringsTable::preferredLanguages(), QStringList{"de"});
}

TEST_F(StringsTableTest, AnUnreadableTableIsLoggedOnceAndGivesTheKey)
{
    StringsTable::setPreferredLanguages(QStringList{"en"});
    // Must exist before the first lookup, which is the one that logs.
    LogCapture log;
    EXPECT_EQ(StringsTable::localizedString("Key", "Broken"), "Key");
    EXPECT_EQ(StringsTable::localizedString("Other", "Broken"), "Other");
    EXPECT_EQ(log.lines().filter("the strings table :/daybrook/en.lproj/Broken.strings is not readable").size(), 1);
}
