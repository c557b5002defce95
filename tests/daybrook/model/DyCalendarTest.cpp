/*
 * Checks calendar objects that are built either over a node of the fixture's category tree or from
 * a bare URL. Most tests pick a node by uid, wrap it through calendarOf and compare what the
 * wrapper reports: status words, icon names, the calendars to load, the saved XML and the
 * identifier table. Several wrappers can stand over one node, so some checks compare pointers and
 * others compare by isEqual. The shared manager outlives a fixture, so the test that registers
 * with it empties it before and after.
 */
#include "TreeFixture.h"

#include "daybrook/model/DyCalendar.h"
#include "daybrook/model/DyCalendarManager.h"
#include "platform/core/Exception.h"
#include "platform/core/NotificationCenter.h"

namespace {
// Makes a new wrapper on every call, so two calls with one uid give different pointers that are
// equal only through isEqual.
DyCalendarRef calendarOf(const TreeFixture& fixture, const char* uid)
{
    return DyCalendar::calendarWithCategory(fixture.node(QString::fromLatin1(uid)));
}

QStringList uidsOf(const DyCalendarList& list)
{
    QStringList uids;
    for (const auto& calendar : list)
        uids << calendar->uniqueID();
    return uids;
}
} // namespace

using DyCalendarTest = TreeFixture;

TEST_F(DyCalendarTest, IdentityStatusAndWords)
{
    const auto a = calendarOf(*this, "T-6");
    const auto b = calendarOf(*this, "T-6");
    EXPECT_NE(a, b);
    EXPECT_TRUE(a->isEqual(b.get()));
    EXPECT_FALSE(a->isEqual(calendarOf(*this, "T-7").get()));
    const QUrl url = QUrl(QStringLiteral("file:///x/A.ics"));
    // Without a node there is no shared identity: two calendars made from the same URL compare as
    // unequal.
    EXPECT_FALSE(DyCalendar::calendarWithURL(DyDocumentLocation::withURL(url))->isEqual(DyCalendar::calendarWithURL(DyDocumentLocation::withURL(url)).get()));

    struct StatusCase {
        unsigned set;
        unsigned stored;
        const char* word;
        bool loaded, loading, changed;
    };
    // One object walks through the rows, so each status replaces the last instead of being merged:
    // 4 after 3 reads back as 4, not 7. Setting 19 (binary 10011) stores 3, while 9 (binary 1001)
    // is kept whole. From 3 upwards a calendar counts as loaded, even at 9, which has no word of
    // its own.
    const std::vector<StatusCase> cases = {
        {0, 0, "unloaded", false, false, false}, {1, 1, "loading", false, true, false},
        {2, 2, "refresh", false, false, false},  {19, 3, "loaded", true, false, false},
        {4, 4, "changed", true, false, true},    {5, 5, "saved", true, false, false},
        {9, 9, "unspecified", true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        a->setStatus(c.set);
        EXPECT_EQ(a->status(), c.stored);
        EXPECT_EQ(a->calendarStatus(), QString::fromLatin1(c.word));
        EXPECT_EQ(a->isLoaded(), c.loaded);
        EXPECT_EQ(a->isLoading(), c.loading);
        EXPECT_EQ(a->hasChanges(), c.changed);
    }
    EXPECT_EQ(calendarOf(*this, "T-3")->imageName(), QStringLiteral("icaldoc16"));
    EXPECT_EQ(calendarOf(*this, "T-6")->imageName(), QStringLiteral("Calendar16"));
    EXPECT_TRUE(calendarOf(*this, "T-4")->imageName().isNull());
}

TEST_F(DyCalendarTest, CalendarWithoutNodeReadsItsLocalCopyOnceLoaded)
{
    const auto calendar = DyCalendar::calendarWithURL(DyDocumentLocation::withURL(QUrl(QStringLiteral("http://example.org/cal/feed.ics"))));
    calendar->setAlternateLocation(DyDocumentLocation::withURL(QUrl(QStringLiteral("file:///tmp/feed.ics"))));
    EXPECT_EQ(calendar->localizedName(), QStringLiteral("feed"));
    EXPECT_TRUE(calendar->isICalendar());
    // The status picks the location: at 2 the remote address is still in use, and from 3 on the
    // alternate one is. The second column of the status table above draws the line for isLoaded at
    // the same value.
    for (unsigned status : {2u, 3u, 4u, 5u}) {
        calendar->setStatus(status);
        EXPECT_EQ(calendar->usedLocation().url().scheme(), status >= 3 ? QStringLiteral("file") : QStringLiteral("http")) << status;
    }
}

TEST_F(DyCalendarTest, SetCategoryTakesOverTheRegisteredStatus)
{
    auto& manager = DyCalendarManager::sharedCalendarManager();
    manager.reset();
    // Supplies just a name. Its calendar is null and its list is empty, so the status checked
    // below can come only from the calendar passed to registerCalendar.
    class Doc : public DyCalendarDocument {
    public:
        QString documentRepositoryName() const override { return QStringLiteral("doc"); }
        DyCalendarRef calendar() const override { return nullptr; }
        void setCalendar(const DyCalendarRef&) override {}
        DyCalendarList calendars() const override { return {}; }
    };
    const auto registered = calendarOf(*this, "T-6");
    registered->setStatus(DyCalendar::Changed);
    manager.registerCalendar(registered, std::make_shared<Doc>());
    // This wrapper is made after the registration and never had setStatus called on it, so it must
    // have picked up the status of the registered one.
    EXPECT_EQ(calendarOf(*this, "T-6")->status(), unsigned(DyCalendar::Changed));
    manager.reset();
}

TEST_F(DyCalendarTest, CalendarsLoadedTogether)
{
    // A calendar holding a shown calendar below a hidden one lists only itself.
    auto top = newNode({{"uid", "C-top"}, {"display", "true"}});
    auto hidden = newNode({{"uid", "C-hidden"}, {"display", "false"}});
    hidden->appendChild(newNode({{"uid", "C-below-hidden"}, {"display", "true"}}));
    top->appendChild(hidden);
    EXPECT_EQ(uidsOf(DyCalendar::calendarWithCategory(top)->calendarsToLoad()), QStringList{QStringLiteral("C-top")});

    // A shown calendar is searched below; a plain group only when it is not marked shown.
    auto shown = newNode({{"uid", "C-shown"}, {"display", "true"}});
    shown->appendChild(newNode({{"uid", "C-under-shown"}, {"display", "true"}}));
    top->appendChild(shown);
    auto plainGroup = newNode({{"uid", "G"}, {"type", "group"}});
    // Neither group is listed, and G-deep is missing too although it is shown: the search may
    // enter G, but it stops at G-sub, a group marked shown.
    auto inner = newNode({{"uid", "G-sub"}, {"type", "group"}, {"display", "true"}});
    inner->appendChild(newNode({{"uid", "G-deep"}, {"display", "true"}, {"type", "link"}}));
    plainGroup->appendChild(inner);
    top->appendChild(plainGroup);
    // The order counts as well: the calendar itself comes first, then its shown descendants from
    // the top down.
    EXPECT_EQ(uidsOf(DyCalendar::calendarWithCategory(top)->calendarsToLoad()),
              (QStringList{QStringLiteral("C-top"), QStringLiteral("C-shown"), QStringLiteral("C-under-shown")}));

    const auto lone = DyCalendar::calendarWithURL(DyDocumentLocation::withURL(QUrl(QStringLiteral("file:///x/A.ics"))));
    const auto list = lone->calendarsToLoad();
    ASSERT_EQ(list.size(), 1u);
    // Compares pointers: a calendar without a node lists itself, not a second wrapper for the same
    // URL.
    EXPECT_EQ(list[0], lone);
}

TEST_F(DyCalendarTest, SavingTheTreeAnnouncesIt)
{
    const auto calendar = calendarOf(*this, "T-9");
    calendar->setValuesFromDictionary({{QStringLiteral("publicName"), QStringLiteral("Renamed")},
                                       {QStringLiteral("login"), QVariant()}});
    auto observer = std::make_shared<int>(0);
    std::vector<QVariantMap> objects;
    platform::NotificationCenter::defaultCenter().addObserver(
        observer, QStringLiteral("CategoriesChanged"), QVariant(),
        [&](const platform::Notification& n) { objects.push_back(n.objectDictionary()); });
    EXPECT_TRUE(calendar->saveChanges(QVariant()));
    EXPECT_TRUE(calendar->saveChanges(QStringLiteral("inspector")));
    // Both notices must have arrived by now, since no event loop runs in between. A null sender
    // gives an empty dictionary, and a given one is found under "Sender".
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_TRUE(objects[0].isEmpty());
    EXPECT_EQ(objects[1].value(QStringLiteral("Sender")).toString(), QStringLiteral("inspector"));
    QFile tree(path(QStringLiteral("categories.xml")));
    ASSERT_TRUE(tree.open(QIODevice::ReadOnly));
    const QByteArray text = tree.readAll();
    EXPECT_TRUE(text.contains("publicName=\"Renamed\""));

    // A tree that cannot be written is an assertion failure.
    const auto orphan = DyCalendar::calendarWithCategory(newNode({{"uid", "O"}}));
    EXPECT_THROW(orphan->saveChanges(QVariant()), platform::Exception);
}

TEST_F(DyCalendarTest, CalendarTableByIdentifier)
{
    const auto calendar = calendarOf(*this, "T-6");
    DyCalendar::addCalendarToCache(calendar);
    // The table is filled with a calendar but asked with its node, and it hands back the very
    // object that was added. After the removal the same question gives null, not a new wrapper.
    EXPECT_EQ(DyCalendar::cachedCalendarForObject(node(QStringLiteral("T-6"))), calendar);
    EXPECT_THROW(DyCalendar::cachedCalendarForObject(calendar), platform::Exception); // not a node
    DyCalendar::removeCalendarFromCache(calendar);
    EXPECT_FALSE(DyCalendar::cachedCalendarForObject(node(QStringLiteral("T-6"))));
    EXPECT_THROW(DyCalendar::addCalendarToCache(nullptr), platform::Exception);
    calendar->clearCache();
}
