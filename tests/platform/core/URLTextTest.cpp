#include "platform/core/Log.h"
#include "platform/core/URLText.h"

#include <QDir>
#include <QUrlQuery>
#include <gtest/gtest.h>

#include <vector>

using namespace platform;

namespace {

struct Case {
    QString text;
    QString expected; // a null QString: nothing
};

void expectURL(const QUrl& url, const QString& expected, const QString& from)
{
    if (expected.isNull()) {
        EXPECT_FALSE(url.isValid()) << from.toStdString() << " gave " << url.toString().toStdString();
        EXPECT_TRUE(url.isEmpty()) << from.toStdString();
    } else {
        EXPECT_TRUE(url.isValid()) << from.toStdString();
        EXPECT_EQ(url.toString(QUrl::FullyEncoded), expected) << from.toStdString();
    }
}

} // namespace

TEST(URLText, StrictParsingGivesNothingForWhatIsNotAURL)
{
    const std::vector<Case> cases = {
        {"http://example.com/cal/home.ics", "http://example.com/cal/home.ics"},
        {"webcal://Example.COM/a%20b.ics?x=1#f", "webcal://example.com/a%20b.ics?x=1#f"},
        {"mailto:someone@example.com", "mailto:someone@example.com"},
        {"http://user:secret@example.com/", "http://user:secret@example.com/"},
        {"file://localhost/tmp/x/", "file:///tmp/x"},
        {"file:///tmp//a/./b/../c", "file:///tmp/a/c"},
        {"file:///", "file:///"},
        {"", QString()},
        {QString(), QString()},
        {"example.com/cal.ics", QString()},
        {"/tmp/cal.ics", QString()},
        {"http://exa mple.com/", QString()},
        {"http://example.com/a b", QString()},
        {" http://example.com/", QString()},
        {"http://example.com/%zz", QString()},
        {"http://example.com:99999/", QString()},
        {"http://", QString()},
        {"http:///path", QString()},
    };
    for (const auto& c : cases)
        expectURL(URLText::urlWithString(c.text), c.expected, c.text);
}

TEST(URLText, ReferencesResolveAgainstABase)
{
    const QUrl base = URLText::urlWithString("http://example.com/cals/home.ics?x=1");
    const std::vector<Case> cases = {
        {"work.ics", "http://example.com/cals/work.ics"},
        {"../other/a.ics", "http://example.com/other/a.ics"},
        {"?y=2", "http://example.com/cals/home.ics?y=2"},
        {"//mirror.example.org/a", "http://mirror.example.org/a"},
        {"https://elsewhere.example/", "https://elsewhere.example/"},
        {"", "http://example.com/cals/home.ics?x=1"},
        {"a b.ics", QString()},
        {"http://", QString()},
    };
    for (const auto& c : cases)
        expectURL(URLText::urlWithString(c.text, base), c.expected, c.text);
    expectURL(URLText::urlWithString("a.ics", QUrl()), QString(), "no base");
    expectURL(URLText::urlWithString("a.ics", QUrl("relative/only")), QString(), "relative base");
}

TEST(URLText, FileURLsHaveOneNormalForm)
{
    const QString here = QDir::currentPath();
    const std::vector<Case> cases = {
        {"/tmp/Home.calendar/", "file:///tmp/Home.calendar"},
        {"/tmp//a/./b/../c", "file:///tmp/a/c"},
        {"/", "file:///"},
        {"/a b/\u00e4.ics", "file:///a%20b/%C3%A4.ics"},
        {"/tmp/50%.ics", "file:///tmp/50%25.ics"},
        {"rel/x.ics", QUrl::fromLocalFile(here + "/rel/x.ics").toString(QUrl::FullyEncoded)},
        {"", QString()},
    };
    for (const auto& c : cases) {
        const QUrl url = URLText::fileURLWithPath(c.text);
        expectURL(url, c.expected, c.text);
        if (url.isValid()) {
            EXPECT_EQ(URLText::normalizedFileURL(url), url) << "normal form is stable: " << c.text.toStdString();
            EXPECT_EQ(URLText::urlWithString(url.toString(QUrl::FullyEncoded)), url) << c.text.toStdString();
        }
    }
    // Equal files, equal URLs.
    EXPECT_EQ(URLText::urlWithString("file://localhost/tmp/x/"), URLText::fileURLWithPath("/tmp/x"));
    // Other URLs are left alone.
    const QUrl web("http://example.com/a/../b/");
    EXPECT_EQ(URLText::normalizedFileURL(web), web);
}

TEST(URLText, LoggedTextCarriesNoUserInformation)
{
    const std::vector<Case> cases = {
        {"https://user:secret@dav.example.com/cal/", "https://dav.example.com/cal/"},
        {"https://user@dav.example.com", "https://dav.example.com"},
        {"https://us@er:se@cret@dav.example.com/x@y", "https://dav.example.com/x@y"},
        {"https://dav.example.com/path@x", "https://dav.example.com/path@x"},
        {"not a url user:pw@host", "not a url user:pw@host"},
        {"ht tp://user:secret@host/bad url", "ht tp://host/bad url"},
        // Every link of a longer text, and nothing around them.
        {"load: webcal://a:pw@one.example/x.ics, https://b:pw2@two.example failed for tom@example.com",
         "load: webcal://one.example/x.ics, https://two.example failed for tom@example.com"},
        {"(\"http://u:p@h\") 'ftp://v@i' <https://w:q@j>", "(\"http://h\") 'ftp://i' <https://j>"},
        {"https://user:secret@dav.example.com,https://x@y.example", "https://dav.example.com,https://y.example"},
        {"https://ann:pa;ss,w(o)rd@dav.example.com/", "https://dav.example.com/"},
        {"http://u:p@[::1]:8080/x", "http://[::1]:8080/x"},
        {"://@", "://"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(URLText::stringWithoutUserInfo(c.text), c.expected) << c.text.toStdString();
    EXPECT_EQ(URLText::stringWithoutUserInfo(QUrl("https://user:secret@dav.example.com/cal/")), "https://dav.example.com/cal/");

    // Whoever writes the line, the log gets none.
    LogCapture capture;
    log(QStringLiteral("calendarsToLoadForDocument: %1").arg(QUrl("webcal://me:secret@cal.example/team.ics").toString()));
    ASSERT_EQ(capture.lines().size(), 1);
    EXPECT_EQ(capture.lines().front(), "calendarsToLoadForDocument: webcal://cal.example/team.ics");
}

// A field shows a link without its login; what the user types back keeps it
// for the same server only.
TEST(URLText, AnEditedLinkGetsBackTheLoginOfItsServerOnly)
{
    const QString shownFor = "https://me:s%40cret@dav.example.com/cal/home.ics";
    const struct {
        const char* edited;
        const char* expected;
    } cases[] = {
        {"https://dav.example.com/cal/work.ics", "https://me:s%40cret@dav.example.com/cal/work.ics"},
        {"https://dav.example.com/cal/home.ics", "https://me:s%40cret@dav.example.com/cal/home.ics"},
        {"https://other.example.com/cal/home.ics", "https://other.example.com/cal/home.ics"},
        {"http://dav.example.com/cal/home.ics", "http://dav.example.com/cal/home.ics"},
        {"https://dav.example.com:8443/cal/home.ics", "https://dav.example.com:8443/cal/home.ics"},
        {"https://you:pw@dav.example.com/cal/home.ics", "https://you:pw@dav.example.com/cal/home.ics"},
        {"/Users/me/home.ics", "/Users/me/home.ics"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(URLText::stringRestoringUserInfo(c.edited, shownFor), c.expected) << c.edited;
    EXPECT_EQ(URLText::stringRestoringUserInfo("https://dav.example.com/x", "https://dav.example.com/y"), "https://dav.example.com/x");
}

TEST(URLText, QueryValuesAreEscapedOneByOne)
{
    EXPECT_EQ(URLText::percentEscapedQueryValue("a+b&c=d #e/f?g~h.i-j_k"), "a%2Bb%26c%3Dd%20%23e%2Ff%3Fg~h.i-j_k");
    EXPECT_EQ(URLText::percentEscapedQueryValue(QString::fromUtf16(u"\u00e4")), "%C3%A4");

    const URLText::QueryItems items = {{"q", "Tom & Jerry = 100% +1"}, {"name with space", "x#y"}, {"empty", ""}};
    EXPECT_EQ(URLText::queryString(items), "q=Tom%20%26%20Jerry%20%3D%20100%25%20%2B1&name%20with%20space=x%23y&empty=");
    const QUrl url = URLText::urlWithQueryItems(QUrl("http://maps.example.com/search?old=1"), items);
    ASSERT_TRUE(url.isValid());
    EXPECT_FALSE(url.hasFragment());
    const QUrlQuery query(url);
    EXPECT_FALSE(query.hasQueryItem("old"));
    for (const auto& [name, value] : items)
        EXPECT_EQ(query.queryItemValue(name, QUrl::FullyDecoded), value) << name.toStdString();
}
