/*
 * Checks the dictionary of default settings that the application registers at launch, which is
 * worked out from the stored settings, the mail program's domain, the EMAIL variable, the
 * platform's folders and a font. The fixture's build() fills a fresh store in a temporary folder
 * for each call and returns the dictionary, so one case never sees the settings of another. The
 * environment and the standard defaults are shared by the whole process, so the tests that change
 * them put values back or remove them. The last test ends by registering the defaults for real and
 * reading them through the standard store.
 */
#include "daybrook/app/ApplicationDelegate.h"

#include "DyXMLInterface/DyXMLUserDefaultAttributes.h"
#include "platform/core/UserDefaults.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

using platform::UserDefaults;

namespace {

// Settings in a folder of the test's own, with the mail program's domain beside them.
class RegisteredDefaultsTest : public ::testing::Test {
protected:
    QVariantMap build(const QVariantMap& stored, const QString& mailUserName = QString(),
                      const platform::Font& font = platform::Font("DejaVu Sans", 12))
    {
        // Declared before the store so that it is destroyed after it: the folder still exists
        // while the store goes away. It is deleted on return, and only the built map leaves this
        // method.
        QTemporaryDir folder;
        UserDefaults defaults("com.norwent.daybrook", folder.path());
        for (auto it = stored.begin(); it != stored.end(); ++it)
            defaults.setObject(it.value(), it.key());
        // Null and empty differ here: a null name writes no mail domain, while an empty one writes
        // a domain whose MailUserName is empty. The organizer test needs both.
        if (!mailUserName.isNull())
            defaults.setPersistentDomain({{"MailUserName", mailUserName}}, "com.norwent.mail");
        return ApplicationDelegate::buildRegistrationDictionary(defaults, font);
    }
};

} // namespace

// The first language decides: en-GB before de registers 0, de before en registers 1. A stored day
// wins over the languages, even a stored 0, which must not be taken for a missing value.
TEST_F(RegisteredDefaultsTest, TheWeekStartsOnSundayForEnglishSpeakersOnly)
{
    struct Case {
        const char* what;
        std::optional<QVariantList> languages;
        std::optional<int> stored;
        qlonglong registered;
    };
    // The tag eng-x guards against a plain prefix test: it begins with en, yet counts as another
    // language and gives 1.
    const std::vector<Case> cases = {
        {"English", QVariantList{"en"}, std::nullopt, 0},
        {"British English first", QVariantList{"en-GB", "de"}, std::nullopt, 0},
        {"English by name", QVariantList{"English"}, std::nullopt, 0},
        {"English with an underscore", QVariantList{"en_US"}, std::nullopt, 0},
        {"German first", QVariantList{"de", "en"}, std::nullopt, 1},
        {"a language starting with en that is not English", QVariantList{"eng-x"}, std::nullopt, 1},
        {"no languages", QVariantList{}, std::nullopt, 1},
        {"a stored 3, whatever the languages", QVariantList{"en"}, 3, 3},
        {"a stored 0 with German", QVariantList{"de"}, 0, 0},
    };
    for (const Case& c : cases) {
        QVariantMap stored;
        if (c.languages)
            stored["PlatformLanguages"] = *c.languages;
        if (c.stored)
            stored["WeekStartsOnDay"] = *c.stored;
        EXPECT_EQ(build(stored).value("WeekStartsOnDay"), QVariant(c.registered)) << c.what;
    }
}

// The sources are tried in turn, and an empty one is passed over like a missing one: stored
// Organizer, then MailUserName, then EMAIL, then the empty text. The address for alarm mails
// follows the same result.
TEST_F(RegisteredDefaultsTest, TheOrganizerIsTheStoredOneTheMailUserOrTheEnvironments)
{
    struct Case {
        const char* what;
        QVariantMap stored;
        QString mail;
        QByteArray email; // $EMAIL; empty: unset
        QString organizer;
    };
    const std::vector<Case> cases = {
        {"stored", {{"Organizer", "me@example.org"}}, "mail@example.org", "env@example.org", "me@example.org"},
        {"stored empty: the mail user", {{"Organizer", ""}}, "mail@example.org", "env@example.org", "mail@example.org"},
        {"no mail user: $EMAIL", {}, QString(), "env@example.org", "env@example.org"},
        {"an empty mail user: $EMAIL", {}, "", "env@example.org", "env@example.org"},
        {"nothing: empty", {}, QString(), "", ""},
    };
    // The variable belongs to the process, so its value is kept over the loop. The checks inside
    // are EXPECT and not ASSERT, so a failing case still reaches the line that writes it back.
    const QByteArray saved = qgetenv("EMAIL");
    for (const Case& c : cases) {
        if (c.email.isEmpty())
            qunsetenv("EMAIL");
        else
            qputenv("EMAIL", c.email);
        const QVariantMap registered = build(c.stored, c.mail);
        EXPECT_EQ(registered.value("Organizer").toString(), c.organizer) << c.what;
        EXPECT_EQ(registered.value("AlarmEmailAction").toString(), c.organizer) << c.what;
    }
    qputenv("EMAIL", saved);
}

TEST_F(RegisteredDefaultsTest, FontsFoldersAndConstants)
{
    // The size 13.7 has to come out as 13: the fraction is cut off, where rounding would give 14.
    const QVariantMap registered = build({}, QString(), platform::Font("DejaVu Serif", 13.7f));
    // An exact count, so adding or dropping a registered key means changing this number too.
    EXPECT_EQ(registered.size(), 52);
    EXPECT_EQ(registered.value("DefaultFontName"), QVariant("DejaVu Serif"));
    EXPECT_EQ(registered.value("DefaultFontSize"), QVariant(qlonglong(13)));

    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    EXPECT_EQ(registered.value("LibraryPath"), QVariant(data + "/daybrook"));
    EXPECT_EQ(registered.value("DocumentPath"), QVariant(data + "/daybrook"));
    EXPECT_EQ(registered.value("TemplatePath"), QVariant(data + "/daybrook/PrintTemplates"));
    EXPECT_EQ(registered.value("CalendarPath"), QVariant(data + "/daybrook/Calendars"));
    EXPECT_EQ(registered.value("DownloadPath"), QVariant(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation)));
    // QVariantMap keeps its keys sorted, so the expected names stand in alphabetical order, not in
    // order of priority.
    EXPECT_EQ(registered.value("PriorityColors").toMap().keys(), QStringList({"high", "low", "normal", "veryhigh", "verylow"}));
    EXPECT_EQ(registered.value("DayColors").toMap().keys(), QStringList({"CurrentDay", "SundayBackground", "SundayLabel"}));

    // A name that is no installed font: the platform's user font at 12 points.
    UserDefaults& standard = UserDefaults::standard();
    // defaultUserFont() takes no store as argument, so the name goes into the standard one. It is
    // removed again right after the call, before anything else reads it.
    standard.setObject("No Such Font Family", "DefaultFontName");
    const platform::Font fallback = DyXMLUserDefaultAttributes::defaultUserFont();
    standard.removeObjectForKey("DefaultFontName");
    const QVariantMap withFallback = build({}, QString(), fallback);
    // Which font the platform offers depends on the machine, so the test asks only for a name that
    // is not empty and not the missing one.
    EXPECT_NE(withFallback.value("DefaultFontName"), QVariant("No Such Font Family"));
    EXPECT_FALSE(withFallback.value("DefaultFontName").toString().isEmpty());
    EXPECT_EQ(withFallback.value("DefaultFontSize"), QVariant(qlonglong(12)));

    // Registered once and kept: reads answer the registered values.
    ApplicationDelegate::registerDefaults();
    EXPECT_EQ(ApplicationDelegate::registrationDictionary(), ApplicationDelegate::registrationDictionary());
    // The type is checked apart from the value, since comparing with 60.0 alone does not tell how
    // the number is stored.
    EXPECT_EQ(standard.objectForKey("DefaultEventDuration").metaType().id(), QMetaType::Double);
    EXPECT_EQ(standard.doubleForKey("DefaultEventDuration"), 60.0);
    EXPECT_EQ(standard.stringForKey("PrintDialogName"), "SimplePrintDialog");
    EXPECT_EQ(standard.integerForKey("AlarmDisplayValue"), 15);
    EXPECT_TRUE(standard.boolForKey("AlarmDisplay"));
    EXPECT_FALSE(standard.boolForKey("AlarmSound"));
    EXPECT_EQ(standard.stringForKey("CheckForUpdateMode"), "automatic");
}
