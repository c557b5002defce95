/*
 * Drives the comparison and conversion of calendar locations through tables of examples. Two tests
 * compare pairs, once as URLs and once as plain texts, and share the rule that a calendar package
 * equals the XML files inside it. A third turns location texts into the URLs that are loaded, and
 * the last pins the document type constants. The tests share no state; those that touch the disk
 * use their own temporary folder.
 */
#include "QtPrinters.h"
#include "DyXMLControl/DyCalendarDocumentTypes.h"
#include "DyXMLControl/StringDyURLStringComparisonSupport.h"
#include "DyXMLControl/URLDyFileURLExtension.h"
#include "DyXMLControl/URLDyURLComparisonSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using URLDyURLComparisonSupport::isEqual;

TEST(URLDyURLComparisonSupportTest, URLsAreEqualWhenTheirDocumentPathsAre)
{
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    };
    const std::vector<Case> cases = {
        {"file:///home/anna/Home.calendar", "file:///home/anna/Home.calendar/events.xml", true},
        {"file:///home/anna/Home.calendar/todos.xml", "file:///home/anna/Home.calendar/notes.xml", true},
        {"file:///home/anna/Home.calendar", "file:///home/anna/Home.calendar/", true},
        {"http://example.org/cal", "http://example.org/cal/events.xml", true},
        {"http://example.org/Cal", "http://example.org/cal", false},
        {"http://example.org:8080/cal", "http://example.org/cal", false},
        {"http://example.org/a%2Fb", "http://example.org/a/b", false},
        {"http://example.org/cal.ics", "webcal://example.org/cal.ics", false},
        {"file:///home/anna/Home.calendar/events.ics", "file:///home/anna/Home.calendar", false},
    };
    for (const Case& c : cases) {
        const QUrl a(QString::fromLatin1(c.a));
        const QUrl b(QString::fromLatin1(c.b));
        EXPECT_EQ(isEqual(a, b), c.equal) << c.a << " / " << c.b;
        // Equality must not depend on which side holds the package and which the file in it.
        EXPECT_EQ(isEqual(b, a), c.equal) << c.b << " / " << c.a;
        // Unequal URLs may share a hash, so hashes are compared just for the equal pairs.
        if (c.equal) {
            EXPECT_EQ(URLDyURLComparisonSupport::hash(a), URLDyURLComparisonSupport::hash(b));
        }
    }
    EXPECT_FALSE(isEqual(QUrl(QStringLiteral("file:///a")), QUrl()));
    // An empty URL does not even equal itself, so a caller cannot use this comparison to find one.
    EXPECT_FALSE(isEqual(QUrl(), QUrl()));
}

TEST(URLDyURLComparisonSupportTest, LocationTextsCompareAsURLs)
{
    QTemporaryDir folder;
    const QString package = URLDyFileURLExtension::resolvedPath(folder.filePath(QStringLiteral("Home.calendar")));
    const QString fileURL = QUrl::fromLocalFile(package).toString();
    struct Case {
        QString a;
        QString b;
        bool equal;
    };
    // Text that is no location still equals itself, unlike the empty URL above. The same path
    // behind http differs from the local file, and the trailing x catches a comparison by mere
    // prefix.
    const std::vector<Case> cases = {
        {package, fileURL, true},
        {package, fileURL + QStringLiteral("/events.xml"), true},
        {package + QStringLiteral("/todos.xml"), fileURL, true},
        {QStringLiteral("not a location"), QStringLiteral("not a location"), true},
        {package, QStringLiteral("http://example.org") + package, false},
        {package, package + QStringLiteral("x"), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StringDyURLStringComparisonSupport::isEqualToURLString(c.a, c.b), c.equal)
            << c.a.toStdString() << " / " << c.b.toStdString();
}

TEST(URLDyURLComparisonSupportTest, CalendarLocationsBecomeURLs)
{
    QTemporaryDir folder;
    const QString real = folder.filePath(QStringLiteral("Real.calendar"));
    ASSERT_TRUE(QDir().mkpath(real));
    const QString link = folder.filePath(QStringLiteral("Link.calendar"));
    ASSERT_TRUE(QFile::link(real, link));
    // The expected URL is built from the real folder, so the two link cases pass only if the
    // symbolic link is followed.
    const QUrl resolved = QUrl::fromLocalFile(URLDyFileURLExtension::resolvedPath(real));

    struct Case {
        QString text;
        QUrl expected;
    };
    // The calendar schemes webcal and ical become http. Port, path and query stay, while the
    // fragment and the user with password are dropped. An https address passes unchanged, and a
    // null text gives an empty URL.
    const std::vector<Case> cases = {
        {QStringLiteral("webcal://example.org:8080/cal/holidays.ics?key=1#top"), QUrl(QStringLiteral("http://example.org:8080/cal/holidays.ics?key=1"))},
        {QStringLiteral("ical://anna:pw@example.org/h.ics"), QUrl(QStringLiteral("http://example.org/h.ics"))},
        {QStringLiteral("https://example.org/h.ics?x=1"), QUrl(QStringLiteral("https://example.org/h.ics?x=1"))},
        {link, resolved},
        {QUrl::fromLocalFile(link).toString(), resolved},
        {QString(), QUrl()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(URLDyFileURLExtension::checkURLSchemeWithString(c.text), c.expected) << c.text.toStdString();

    // Only the schemes as written in lower case are calendar schemes.
    EXPECT_NE(URLDyFileURLExtension::checkURLSchemeWithString(QStringLiteral("WEBCAL://example.org/h.ics")).scheme(),
              QStringLiteral("http"));
    // This variant keeps the calendar scheme, so the two functions are not interchangeable.
    EXPECT_EQ(URLDyFileURLExtension::checkedURLWithString(QStringLiteral("webcal://example.org/h.ics")).scheme(),
              QStringLiteral("webcal"));
}

TEST(URLDyURLComparisonSupportTest, DocumentTypeConstants)
{
    const std::vector<std::pair<QString, const char*>> constants = {
        {DyXMLCalendarDocumentType, "daybrook Calendar Document"},
        {DyXMLCalendarDocumentExtension, "xml"},
        {DyiCalendarDocumentType, "iCalendar files"},
        {DyiCalendarDocumentExtension, "ics"},
        {DyvCalDocumentType, "vCal files"},
        {DyvCalDocumentExtension, "vcs"},
    };
    for (const auto& [constant, text] : constants)
        EXPECT_EQ(constant, QString::fromLatin1(text));
}
