/*
 * Checks how a location text and a base address kept in the user defaults become a map search URL.
 * The tests go through googleMapActionURL and look at the parsed URL or its text, so the encoding
 * of a location is judged by what decodes back out of it. The base address is state shared by the
 * whole process: one test writes it and the fixture's destructor removes it, so the built-in
 * address applies again to the next test.
 */
#include "daybrook/interchange/StringDyGoogleStringExtensions.h"

#include "platform/core/UserDefaults.h"

#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

class StringDyGoogleStringExtensionsTest : public ::testing::Test {
protected:
    ~StringDyGoogleStringExtensionsTest() override { platform::UserDefaults::standard().removeObjectForKey(kBase); }
    static inline const QString kBase = QStringLiteral("GoogleMapURL");
};

// A location is searched as one query value, whatever it holds; the
// language is the table's; nothing for an empty text.
TEST_F(StringDyGoogleStringExtensionsTest, ALocationBecomesOneSearchValue)
{
    // Characters with a meaning in a URL: a bare & would start a new item, # a fragment, and %20
    // would turn into a blank if it was decoded once too often.
    const QString locations[] = {
        QStringLiteral("Unter den Linden 5, 10117 Berlin"),
        QStringLiteral("Marks & Spencer, Oxford St. #458"),
        QStringLiteral("a+b=c?d/e%20f"),
        QStringLiteral("Place de l'Étoile, Paris"),
        QStringLiteral("東京都千代田区"),
    };
    for (const QString& location : locations) {
        const QUrl url = StringDyGoogleStringExtensions::googleMapActionURL(location);
        ASSERT_TRUE(url.isValid()) << location.toStdString();
        EXPECT_EQ(url.adjusted(QUrl::RemoveQuery), QUrl(StringDyGoogleStringExtensions::kDefaultMapURL));
        EXPECT_TRUE(url.fragment().isNull()) << location.toStdString();
        const QUrlQuery query(url);
        // The whole ordered list is compared, so an item too many fails as well as a changed
        // value.
        const auto items = query.queryItems(QUrl::FullyDecoded);
        const QList<QPair<QString, QString>> expected{{"f", "q"}, {"ie", "UTF8"}, {"hl", "en"}, {"q", location}};
        EXPECT_EQ(items, expected) << url.toString().toStdString();
    }
    EXPECT_FALSE(StringDyGoogleStringExtensions::googleMapActionURL(QString()).isValid());
}

// The user's base replaces the built-in one; one that is no address gives nothing.
TEST_F(StringDyGoogleStringExtensionsTest, TheUsersBaseAddressIsTaken)
{
    auto& defaults = platform::UserDefaults::standard();
    defaults.setObject(QStringLiteral("https://maps.example.org/search"), kBase);
    const QUrl url = StringDyGoogleStringExtensions::googleMapActionURL(QStringLiteral("Berlin"));
    EXPECT_EQ(url.toString(), "https://maps.example.org/search?f=q&ie=UTF8&hl=en&q=Berlin");
    defaults.setObject(QStringLiteral("not an address"), kBase);
    EXPECT_FALSE(StringDyGoogleStringExtensions::googleMapActionURL(QStringLiteral("Berlin")).isValid());
    // An empty base counts as none set and brings the built-in host back, unlike the unreadable
    // text above.
    defaults.setObject(QString(), kBase);
    EXPECT_EQ(StringDyGoogleStringExtensions::googleMapActionURL(QStringLiteral("Berlin")).host(), "maps.google.com");
}

} // namespace
