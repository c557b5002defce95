#include "support/QtPrinters.h"
#include "DyDOMModel/DyDocumentLocation.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
bool isEqual(const QUrl& a, const QUrl& b) { return DyDocumentLocation::isEqual(a, b); }
} // namespace

TEST(DyDocumentLocationTest, URLsAreEqualWhenTheirDocumentPathsAre)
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
        EXPECT_EQ(isEqual(b, a), c.equal) << c.b << " / " << c.a;
        if (c.equal) {
            EXPECT_EQ(qHash(DyDocumentLocation::withURL(a)), qHash(DyDocumentLocation::withURL(b)));
        }
    }
    EXPECT_FALSE(isEqual(QUrl(QStringLiteral("file:///a")), QUrl()));
    EXPECT_FALSE(isEqual(QUrl(), QUrl()));
}

TEST(DyDocumentLocationTest, LocationTextsCompareAsURLs)
{
    QTemporaryDir folder;
    const QString package = DyDocumentLocation::resolvedPath(folder.filePath(QStringLiteral("Home.calendar")));
    const QString fileURL = QUrl::fromLocalFile(package).toString();
    struct Case {
        QString a;
        QString b;
        bool equal;
    };
    const std::vector<Case> cases = {
        {package, fileURL, true},
        {package, fileURL + QStringLiteral("/events.xml"), true},
        {package + QStringLiteral("/todos.xml"), fileURL, true},
        {QStringLiteral("not a location"), QStringLiteral("not a location"), true},
        {package, QStringLiteral("http://example.org") + package, false},
        {package, package + QStringLiteral("x"), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DyDocumentLocation::isEqualToURLString(c.a, c.b), c.equal)
            << c.a.toStdString() << " / " << c.b.toStdString();
}

TEST(DyDocumentLocationTest, CalendarLocationsBecomeURLs)
{
    QTemporaryDir folder;
    const QString real = folder.filePath(QStringLiteral("Real.calendar"));
    ASSERT_TRUE(QDir().mkpath(real));
    const QString link = folder.filePath(QStringLiteral("Link.calendar"));
    ASSERT_TRUE(QFile::link(real, link));
    const QUrl resolved = QUrl::fromLocalFile(DyDocumentLocation::resolvedPath(real));

    struct Case {
        QString text;
        QUrl expected;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("webcal://example.org:8080/cal/holidays.ics?key=1#top"), QUrl(QStringLiteral("http://example.org:8080/cal/holidays.ics?key=1"))},
        {QStringLiteral("ical://anna:pw@example.org/h.ics"), QUrl(QStringLiteral("http://example.org/h.ics"))},
        {QStringLiteral("https://example.org/h.ics?x=1"), QUrl(QStringLiteral("https://example.org/h.ics?x=1"))},
        {link, resolved},
        {QUrl::fromLocalFile(link).toString(), resolved},
        {QString(), QUrl()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DyDocumentLocation::checkURLSchemeWithString(c.text), c.expected) << c.text.toStdString();

    // Only the schemes as written in lower case are calendar schemes.
    EXPECT_NE(DyDocumentLocation::checkURLSchemeWithString(QStringLiteral("WEBCAL://example.org/h.ics")).scheme(),
              QStringLiteral("http"));
    EXPECT_EQ(DyDocumentLocation::checkedURLWithString(QStringLiteral("webcal://example.org/h.ics")).scheme(),
              QStringLiteral("webcal"));
}

// Paths from outside (a notice from the network names one) that Qt would read
// as its resources or leave relative are made absolute from the current
// folder, and what does not exist is kept as written: the walk up to the
// longest existing part ends.
TEST(DyDocumentLocationTest, PathsThatDoNotStartAtTheRootAreResolvedFromTheCurrentFolder)
{
    const QString current = QDir::currentPath();
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral(":no-such/x>y;?/z"), current + QStringLiteral("/:no-such/x>y;?/z")},
        {QStringLiteral(":/no-such"), current + QStringLiteral("/:/no-such")},
        {QStringLiteral("no-such//a/../b"), current + QStringLiteral("/no-such/b")},
    };
    for (const auto& [path, resolved] : cases) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(DyDocumentLocation::resolvedPath(path), QFileInfo(current).canonicalFilePath() + resolved.mid(current.size()));
    }
    EXPECT_EQ(DyDocumentLocation::checkedURLWithString(QStringLiteral(":no-such")).toLocalFile(),
              QFileInfo(current).canonicalFilePath() + QStringLiteral("/:no-such"));
}

// A location is normalised where it is made and answers every form of
// itself from that one value.
TEST(DyDocumentLocationTest, OneValueAnswersItsURLKeyPathsAndTexts)
{
    QTemporaryDir folder;
    const QString real = DyDocumentLocation::resolvedPath(folder.filePath(QStringLiteral("My Cal.calendar")));
    ASSERT_TRUE(QDir().mkpath(real));
    const QString link = folder.filePath(QStringLiteral("Link.calendar"));
    ASSERT_TRUE(QFile::link(real, link));
    const QString key = QUrl::fromLocalFile(real).toString(QUrl::FullyEncoded);
    ASSERT_TRUE(key.contains(QStringLiteral("My%20Cal")));

    for (const DyDocumentLocation& location :
         {DyDocumentLocation::withPath(link), DyDocumentLocation::withString(link),
          DyDocumentLocation::withString(QUrl::fromLocalFile(link).toString()),
          DyDocumentLocation::withURL(QUrl::fromLocalFile(link)), DyDocumentLocation::withKey(key)}) {
        SCOPED_TRACE(location.key().toStdString());
        EXPECT_EQ(location.key(), key);
        EXPECT_EQ(location.documentPath(), key);
        EXPECT_EQ(location.filePath(), real);
        EXPECT_TRUE(location.isFile());
        EXPECT_EQ(location.readURL(), location.url());
        const DyDocumentLocation events = location.entity(QStringLiteral("events"));
        EXPECT_EQ(events.key(), key + QStringLiteral("/events.xml"));
        EXPECT_EQ(events.filePath(), real + QStringLiteral("/events.xml"));
        EXPECT_EQ(events.documentPath(), key);
        EXPECT_EQ(events, location);
        EXPECT_EQ(qHash(events), qHash(location));
        EXPECT_EQ(events.calendar().key(), key);
    }

    // A remote calendar: read over http with its port and query, its user
    // never in its display text, its entity documents without the query.
    const DyDocumentLocation remote =
        DyDocumentLocation::withString(QStringLiteral("webcal://anna:secret@example.org:8080/team/Work.calendar?k=1"));
    EXPECT_FALSE(remote.isFile());
    EXPECT_TRUE(remote.filePath().isNull());
    EXPECT_EQ(remote.url().scheme(), QStringLiteral("webcal"));
    EXPECT_EQ(remote.readURL(), QUrl(QStringLiteral("http://example.org:8080/team/Work.calendar?k=1")));
    EXPECT_FALSE(remote.displayText().contains(QStringLiteral("secret")));
    EXPECT_FALSE(remote.displayText().contains(QStringLiteral("anna")));
    EXPECT_EQ(remote.entity(QStringLiteral("todos")).key(),
              QStringLiteral("webcal://anna:secret@example.org:8080/team/Work.calendar/todos.xml"));

    // Nothing: no text, an invalid URL; a null location equals nothing.
    for (const DyDocumentLocation& none :
         {DyDocumentLocation(), DyDocumentLocation::withString(QString()), DyDocumentLocation::withURL(QUrl()),
          DyDocumentLocation::withKey(QString())}) {
        EXPECT_TRUE(none.isNull());
        EXPECT_TRUE(none.key().isEmpty());
        EXPECT_TRUE(none.entity(QStringLiteral("events")).isNull());
        EXPECT_NE(none, none);
    }
    EXPECT_TRUE(remote.entity(QString()).isNull());
}

// A document made in memory has a plain name ("Tree") and no file: its name
// stands for it, is never taken for a file in the current folder, and equals
// only itself; any other name is a path or URL.
TEST(DyDocumentLocationTest, PlainNamesStandForThemselves)
{
    const QString current = QFileInfo(QDir::currentPath()).canonicalFilePath();
    for (const char* text : {"Tree", "March2005", "Home.calendar", "My Calendar"}) {
        SCOPED_TRACE(text);
        const DyDocumentLocation named = DyDocumentLocation::withName(QString::fromUtf8(text));
        EXPECT_FALSE(named.isNull());
        EXPECT_TRUE(named.isNamed());
        EXPECT_FALSE(named.isFile());
        EXPECT_TRUE(named.url().isEmpty());
        EXPECT_TRUE(named.filePath().isNull());
        EXPECT_EQ(named.key(), QString::fromUtf8(text));
        EXPECT_EQ(named.documentPath(), QString::fromUtf8(text));
        EXPECT_EQ(named.calendarPath(), QString::fromUtf8(text));
        EXPECT_EQ(named.displayText(), QString::fromUtf8(text));
        EXPECT_EQ(named.calendar().key(), named.key());
        EXPECT_TRUE(named.entity(QStringLiteral("events")).isNull());
        EXPECT_EQ(named, DyDocumentLocation::withName(QString::fromUtf8(text)));
        EXPECT_NE(named, DyDocumentLocation::withPath(current + QLatin1Char('/') + QString::fromUtf8(text)));
    }
    EXPECT_NE(DyDocumentLocation::withName(QStringLiteral("Tree")), DyDocumentLocation::withName(QStringLiteral("Other")));

    // Paths, URLs and keys are read as a document's path, as before.
    const struct {
        const char* text;
        const char* key;
    } paths[] = {
        {"/calendars/Home.calendar", "file:///calendars/Home.calendar"},
        {"file:///calendars/Home.calendar/events.xml", "file:///calendars/Home.calendar/events.xml"},
        {"file:/localhost/calendars/Home.calendar", "file:///calendars/Home.calendar"},
        {"http://example.org/team.ics", "http://example.org/team.ics"},
    };
    for (const auto& c : paths) {
        SCOPED_TRACE(c.text);
        const DyDocumentLocation location = DyDocumentLocation::withName(QString::fromUtf8(c.text));
        EXPECT_FALSE(location.isNamed());
        EXPECT_EQ(location.key(), QString::fromUtf8(c.key));
    }
    EXPECT_TRUE(DyDocumentLocation::withName(QString()).isNull());

    // Two missing names were the same name; a missing name is no other.
    EXPECT_TRUE(DyDocumentLocation::same({}, {}));
    EXPECT_FALSE(DyDocumentLocation::same({}, DyDocumentLocation::withName(QStringLiteral("Tree"))));
    EXPECT_TRUE(DyDocumentLocation::same(DyDocumentLocation::withName(QStringLiteral("Tree")),
                                         DyDocumentLocation::withName(QStringLiteral("Tree"))));
}

// Some writers put "file:/localhost" in a calendar's path; it is repaired
// before the path is read, and a "localhost" host names this machine.
TEST(DyDocumentLocationTest, BrokenFileURLsAreRepaired)
{
    const std::vector<std::pair<QString, QString>> texts = {
        {QStringLiteral("file:/localhost/Users/x"), QStringLiteral("file://localhost/Users/x")},
        {QStringLiteral("x file:/localhost/a"), QStringLiteral("file://localhost/a")},
        {QStringLiteral("file://localhost/Users/x"), QStringLiteral("file://localhost/Users/x")},
        {QStringLiteral("file:///tmp/x"), QStringLiteral("file:///tmp/x")},
    };
    for (const auto& [text, repaired] : texts)
        EXPECT_EQ(DyDocumentLocation::repairedFileURLText(text), repaired) << text.toStdString();

    using R = DyDocumentLocation;
    const QUrl withHost(QStringLiteral("file://localhost/home/x/a%20b.calendar"));
    EXPECT_EQ(R::repairedFileURL(withHost).toLocalFile(), QStringLiteral("/home/x/a b.calendar"));
    const QUrl plain = QUrl::fromLocalFile(QStringLiteral("/tmp/x.calendar"));
    EXPECT_EQ(R::repairedFileURL(plain), plain);
    const QUrl web(QStringLiteral("http://localhost/file:/localhost/x"));
    EXPECT_EQ(R::repairedFileURL(web), web);

    EXPECT_EQ(R::withDocumentPath(QStringLiteral("file:/localhost/no-such-dir/A.calendar")).filePath(),
              QStringLiteral("/no-such-dir/A.calendar"));
}

// Registry keys: an entity document's key names its calendar; keys are
// built without escaping or touching the file system.
TEST(DyDocumentLocationTest, KeysNameTheirCalendars)
{
    using R = DyDocumentLocation;
    const std::vector<std::pair<QString, QString>> calendars = {
        {QStringLiteral("file:///a/Home.calendar/events.xml"), QStringLiteral("file:///a/Home.calendar")},
        {QStringLiteral("file:///a/Home.calendar/"), QStringLiteral("file:///a/Home.calendar")},
        {QStringLiteral("file:///a/Home.calendar"), QStringLiteral("file:///a/Home.calendar")},
        {QStringLiteral("http://example.org/cal/events.xml"), QStringLiteral("http://example.org/cal")},
        {QStringLiteral("/a/Home.calendar/todos.xml"), QStringLiteral("/a/Home.calendar")},
        {QStringLiteral("http://h/cal.ics"), QStringLiteral("http://h/cal.ics")},
        {QString(), QString()},
    };
    for (const auto& [key, calendar] : calendars)
        EXPECT_EQ(R::documentPathForKey(key), calendar) << key.toStdString();
    EXPECT_EQ(R::lookupKey(QStringLiteral("file:///a/b")), QStringLiteral("/a/b"));
    EXPECT_EQ(R::lookupKey(QStringLiteral("/a/b")), QStringLiteral("/a/b"));
    EXPECT_EQ(R::entityKey(QStringLiteral("file:///a/H.calendar/notes.xml"), QStringLiteral("events")),
              QStringLiteral("file:///a/H.calendar/events.xml"));
    EXPECT_EQ(R::entityKey(QStringLiteral("/a/H.calendar"), QStringLiteral("events")),
              QStringLiteral(":///a/H.calendar/events.xml"));
    EXPECT_EQ(R::keyWithExtension(QStringLiteral("http://h/x"), QStringLiteral("calendar")),
              QStringLiteral("http://h/x.calendar"));
    const DyDocumentLocation events = R::withKey(QStringLiteral("file:///a/H.calendar/events.xml"));
    EXPECT_EQ(events.lookupKey(), QStringLiteral("/a/H.calendar"));
    EXPECT_EQ(events.calendarPath(), QStringLiteral("/a/H.calendar"));
    EXPECT_EQ(R::withKey(QStringLiteral("http://h/c/todos.xml")).calendarPath(), QStringLiteral("http://h/c"));
}
