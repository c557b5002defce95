/*
 * Drives the event list of a calendar window and checks the rows it shows, the row it selects and
 * the notifications it sends. Each test opens a list with openList, then acts on it by calling its
 * actions, selecting table rows or posting the notifications that calendar views post. How the
 * list reacts depends on who sent a notification, so the senders are real views in windows of the
 * same or of another document. A layout dictionary belongs to one window, while the user defaults
 * are shared between windows and test cases, which makes the order of some steps matter.
 */
#include "EventListFixture.h"

#include "tests/platform/ui/TableTestSupport.h"

#include "DyFoundation/DayUtilities.h"
#include "platform/ui/Menu.h"

#include <QTableView>
#include <gtest/gtest.h>

namespace {

using platform::CalendarDate;

// Adds notification senders to the list fixture. The list judges a notification by the window its
// sender sits in and by that window's document, so a test can choose the list's own window,
// another window of the same document, or a window of another document.
class EventControllerTest : public EventListFixture {
protected:
    // A plain view in the list's window (or another window), as the calendar views post.
    std::shared_ptr<platform::View> viewIn(platform::Window* window)
    {
        auto view = std::make_shared<platform::View>(platform::Rect(0, 0, 10, 10));
        window->contentView()->addSubview(view);
        // Callers often drop the returned pointer in the same statement that posts, so the fixture
        // holds each view until the test ends.
        m_senders.push_back(view);
        return view;
    }
    // A window of its own with a view in it, of the given document.
    std::shared_ptr<platform::View> viewInOtherWindow(const std::shared_ptr<DocumentDouble>& document)
    {
        auto controller = std::make_shared<ListWindowController>();
        controller->setDocument(document);
        m_controllers.push_back(controller);
        return viewIn(controller->window());
    }
    static void post(const QString& name, const QVariantMap& info)
    {
        platform::NotificationCenter::defaultCenter().postNotificationName(name, info);
    }
    static QVariant ref(const std::shared_ptr<platform::Object>& object) { return platform::objectVariant(object.get()); }
    static QVariant ref(const platform::Object* object) { return platform::objectVariant(object); }

    std::vector<std::shared_ptr<platform::View>> m_senders;
};

TEST_F(EventControllerTest, TimelessItemsComeFirstThenTheEntriesDaysDescendingOrAscending)
{
    auto list = openList(2);
    EXPECT_EQ(rows(*list), (QStringList{"Idea list", "Done list", "Someday", "Sketch", "Renew card", "Standup", "Offsite",
                                        "File taxes", "Review", "Write draft", "Minutes", "Kickoff", "Standup"}))
        << "the latest day first, a day's items by time, the longer of two at 9:00 first";
    // The three timeless items fill rows 0 to 2 and the ten entries follow, so from row 3 on, row
    // n shows entry n - 3. Row 13 is the first one past the end, and a row outside the table on
    // either side gives null.
    EXPECT_EQ(list->objectForRow(1), list->timelessEvents()[1]);
    EXPECT_EQ(list->objectForRow(3), list->events()->at(0));
    EXPECT_EQ(list->objectForRow(13), nullptr);
    EXPECT_EQ(list->objectForRow(-1), nullptr);

    // The state is set before the action is sent, as a click would do; 1 asks for ascending order.
    // The timeless rows keep their place. Only the days are reversed, not the items within a day:
    // Kickoff stands ahead of the first Standup in both orders, while Minutes moves from above
    // that pair to below it.
    list->sortButton()->setState(1);
    list->toggleSortOrder(list->sortButton());
    EXPECT_EQ(rows(*list), (QStringList{"Idea list", "Done list", "Someday", "Kickoff", "Standup", "Minutes", "Write draft",
                                        "Review", "File taxes", "Offsite", "Standup", "Renew card", "Sketch"}));

    // The real table asks the list for its rows and draws them.
    platform::TableView* table = list->tableView();
    EXPECT_EQ(table->numberOfRows(), 13);
    windowOf(*list)->window()->updateHostedViews();
    QCoreApplication::processEvents();
    QWidget* viewport = table->tableWidget()->viewport();
    QImage picture(viewport->size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    viewport->render(&picture);
    uitest::savePNG(picture, QStringLiteral("event-list"));
    EXPECT_EQ(table->rowHeight(), 36.0);
    // Row index 4 starts at 4 * 36 = 144, so y = 152 lies 8 pixels into the fifth row. The scan
    // stops at the first column where that pixel is neither white nor the colour at the top of the
    // same column, which shows that something was painted without depending on fonts or exact
    // colours.
    bool drawn = false;
    for (int x = 0; x < picture.width() && !drawn; ++x)
        drawn = picture.pixelColor(x, 8 + 36 * 4) != picture.pixelColor(x, 0) && picture.pixelColor(x, 8 + 36 * 4) != QColor(Qt::white);
    EXPECT_TRUE(drawn) << "the fifth row shows its item";
}

TEST_F(EventControllerTest, AnOccurrenceIsFoundForItsDateOnlyInsideTheThemesRange)
{
    auto list = openList(2);
    // The calendar views' own occurrence of the 14th: another object than the list's.
    const auto day = m_model->dayModelForDate(CalendarDate::dateWithYear(2005, 3, 14, 0, 0, 0));
    ASSERT_TRUE(day);
    std::shared_ptr<Event> occurrence;
    for (const auto& event : day->events())
        if (ListWindowController::summaryOf(event) == u"Standup")
            occurrence = event;
    ASSERT_TRUE(occurrence);
    // Noon is passed here and midnight is used in the day check below, as the lookup goes by the
    // day. The row holds the list's own object for that occurrence, so the match cannot rest on
    // pointer equality.
    const auto row = list->tableRowForEvent(occurrence, CalendarDate::dateWithYear(2005, 3, 14, 12, 0, 0));
    ASSERT_TRUE(row);
    EXPECT_NE(list->objectForRow(*row), occurrence);
    EXPECT_TRUE(DayUtilities::isSameDay(list->objectForRow(*row)->startTime(), CalendarDate::dateWithYear(2005, 3, 14, 0, 0, 0)));
    EXPECT_FALSE(list->tableRowForEvent(occurrence, CalendarDate::dateWithYear(2005, 3, 16, 12, 0, 0)))
        << "no occurrence on the 16th";

    // A stored item is found by its record, with or without a date; a timeless one among the first rows.
    const auto review = storedNamed(QStringLiteral("Review"));
    EXPECT_EQ(list->tableRowForEvent(review), list->tableRowForEvent(review, CalendarDate::dateWithYear(2005, 3, 10, 0, 0, 0)));
    EXPECT_EQ(ListWindowController::summaryOf(list->objectForRow(*list->tableRowForEvent(review))), u"Review");
    EXPECT_EQ(list->tableRowForEvent(storedNamed(QStringLiteral("Someday"))), std::optional<int>(2));

    auto everything = openList(0, nullptr, 1);
    EXPECT_FALSE(everything->tableRowForEvent(occurrence, CalendarDate::dateWithYear(2005, 3, 14, 12, 0, 0)))
        << "without a range the series' own entry stands for its first day only";
}

TEST_F(EventControllerTest, TheSelectionFollowsTheViewsOfItsOwnWindowWithoutAnsweringThem)
{
    auto list = openList(2);
    const auto selected = PostedNotifications::observing(QStringLiteral("EventSelected"));
    const auto review = storedNamed(QStringLiteral("Review"));
    const auto ownView = viewIn(windowOf(*list)->window());
    post(QStringLiteral("EventSelected"), {{QStringLiteral("Sender"), ref(ownView)},
                                           {QStringLiteral("Event"), ref(review)},
                                           {QStringLiteral("Date"), platform::toVariant(review->startTime())}});
    EXPECT_EQ(list->tableView()->selectedRow(), *list->tableRowForEvent(review));
    EXPECT_EQ(selected->seen.size(), 1u) << "the list did not post the selection back";

    // A view of another window of the same document changes nothing here.
    const auto kickoff = storedNamed(QStringLiteral("Kickoff"));
    post(QStringLiteral("EventSelected"), {{QStringLiteral("Sender"), ref(viewInOtherWindow(m_document))},
                                           {QStringLiteral("Event"), ref(kickoff)}});
    EXPECT_EQ(list->tableView()->selectedRow(), *list->tableRowForEvent(review));

    // Nothing selected in the view: the row goes.
    post(QStringLiteral("EventSelected"), {{QStringLiteral("Sender"), ref(ownView)}});
    EXPECT_EQ(list->tableView()->numberOfSelectedRows(), 0);
}

TEST_F(EventControllerTest, SelectingRowsAnnouncesTheItemAndItsDateOrNothing)
{
    auto list = openList(2);
    ListWindowController* window = windowOf(*list);
    const auto selected = PostedNotifications::observing(QStringLiteral("EventSelected"));
    const auto dates = PostedNotifications::observing(QStringLiteral("DateSelected"));
    platform::TableView* table = list->tableView();
    const int review = *list->tableRowForEvent(storedNamed(QStringLiteral("Review")));

    // The flag false replaces the selection, true extends it. One selected item sends two
    // notifications: EventSelected with the sender, the item and the window, and DateSelected with
    // the item's start.
    table->selectRow(review, false);
    ASSERT_EQ(selected->seen.size(), 1u);
    QVariantMap info = selected->seen.back().objectDictionary();
    EXPECT_EQ(info.value(QStringLiteral("Sender")).value<platform::ObjectRef>(), list);
    EXPECT_EQ(info.value(QStringLiteral("Event")).value<platform::ObjectRef>(), list->objectForRow(review));
    EXPECT_EQ(info.value(QStringLiteral("Window")).value<platform::ObjectRef>().get(), window->window());
    ASSERT_EQ(dates->seen.size(), 1u);
    EXPECT_EQ(dates->seen.back().objectDictionary().value(QStringLiteral("Date")).value<CalendarDate>(),
              list->objectForRow(review)->startTime());
    EXPECT_EQ(window->window()->firstResponder(), table);

    // Two rows: no item, and the window's selected item cleared.
    table->selectRow(review + 1, true);
    info = selected->seen.back().objectDictionary();
    // The Event key is left out altogether, so a receiver tests for its presence; the window is
    // told the same thing by a null item.
    EXPECT_FALSE(info.contains(QStringLiteral("Event")));
    EXPECT_TRUE(info.contains(QStringLiteral("Window")));
    ASSERT_FALSE(window->eventsSelected.empty());
    EXPECT_EQ(window->eventsSelected.back(), nullptr);
    EXPECT_EQ(list->selectedEvents()->size(), 2u);

    // A to-do without a start: the item but no date.
    const size_t datesBefore = dates->seen.size();
    table->selectRow(0, false);
    EXPECT_EQ(ListWindowController::summaryOf(list->objectForRow(0)), u"Idea list");
    EXPECT_EQ(selected->seen.back().objectDictionary().value(QStringLiteral("Event")).value<platform::ObjectRef>(),
              list->objectForRow(0));
    EXPECT_EQ(dates->seen.size(), datesBefore);
}

// Two reactions are told apart here: a reload shows the entries the list already holds, a refetch
// asks the model again and replaces them. A summary changed within the same document needs just a
// reload. A change from another document, a changed status or recurrence, or an item without times
// leads to a refetch.
TEST_F(EventControllerTest, ChangesReloadOrRefetchByKeyAndByWhoChanged)
{
    const auto otherDocument = makeDocument(QStringLiteral("/calendars/Other.calendar"));
    const struct {
        const char* name;
        const char* item;
        const char* key;
        bool fromOwnDocument;
        bool refetches;
    } cases[] = {
        {"a summary changed by a view of the same document", "Review", "summary", true, false},
        {"a summary changed in another document showing the item", "Review", "summary", false, true},
        {"a status change", "Review", "status", true, true},
        {"a repetition change", "Review", "recurrence", true, true},
        {"an item without times", "Someday", "summary", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto list = openList(2);
        // An entry taken out by hand comes back only with a refetch.
        auto shortened = *list->events();
        // The gap makes a refetch visible: ten entries become nine, and nine become ten again when
        // the list is fetched anew. The first entry, Sketch, is the one dropped so that Review
        // stays listed, as the case of the other document needs.
        shortened.erase(shortened.begin());
        list->setEvents(shortened);
        const size_t before = list->events()->size();
        const auto sender = c.fromOwnDocument ? viewInOtherWindow(m_document) : viewInOtherWindow(otherDocument);
        post(QStringLiteral("EventChanged"), {{QStringLiteral("Sender"), ref(sender)},
                                              {QStringLiteral("Event"), ref(storedNamed(QString::fromLatin1(c.item)))},
                                              {QStringLiteral("Key"), QString::fromLatin1(c.key)}});
        EXPECT_EQ(list->events()->size(), c.refetches ? before + 1 : before);
    }
}

// A deletion in the list's own document refetches whether or not the item was listed; one in
// another document matters only for a listed item. Old meeting lies outside theme 2, Review inside
// it.
TEST_F(EventControllerTest, ADeletionElsewhereRefetchesOnlyWhenTheListShowedTheItem)
{
    const auto otherDocument = makeDocument(QStringLiteral("/calendars/Other.calendar"));
    const struct {
        const char* name;
        const char* item;
        bool fromOwnDocument;
        bool refetches;
    } cases[] = {
        {"another document's item this list does not show", "Old meeting", false, false},
        {"another document deleted an item listed here", "Review", false, true},
        {"a window of the same document", "Old meeting", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto list = openList(2);
        auto shortened = *list->events();
        // The last entry goes this time, the earliest Standup, so Review is still listed. Posting
        // EventDeleted removes nothing from the store, which is why a refetch gives back the full
        // ten entries, Review included.
        shortened.erase(shortened.end() - 1);
        list->setEvents(shortened);
        const size_t before = list->events()->size();
        const auto item = storedNamed(QString::fromLatin1(c.item));
        const auto sender = viewInOtherWindow(c.fromOwnDocument ? m_document : otherDocument);
        post(QStringLiteral("EventDeleted"), {{QStringLiteral("Sender"), ref(sender)}, {QStringLiteral("Event"), ref(item)}});
        EXPECT_EQ(list->events()->size(), c.refetches ? before + 1 : before);
    }
    // While a search result is shown the window searches again instead.
    auto list = openList(2);
    // A fetch by theme would replace the search result, so the list leaves the refresh to its
    // window, which counts the searches it is asked for.
    list->setSearchArray({storedNamed(QStringLiteral("Review"))});
    post(QStringLiteral("EventDeleted"), {{QStringLiteral("Sender"), ref(viewInOtherWindow(m_document))},
                                          {QStringLiteral("Event"), ref(storedNamed(QStringLiteral("Review")))}});
    EXPECT_EQ(windowOf(*list)->searches, 1);
}

// The height is three times the font size: 14 gives 42 and 20 gives 60. For 11 the list opens at
// 36, while PreferencesChanged sets it to 3 * 11 = 33.
TEST_F(EventControllerTest, RowHeightsFollowTheItemFontSize)
{
    const struct {
        int fontSize;
        double atStart;
        double afterPreferences;
    } cases[] = {{14, 42, 42}, {11, 36, 33}, {12, 36, 36}, {20, 60, 60}};
    for (const auto& c : cases) {
        UserSetting size(QStringLiteral("DefaultFontSize"), c.fontSize);
        auto list = openList(2);
        EXPECT_EQ(list->tableView()->rowHeight(), c.atStart) << c.fontSize;
        post(QStringLiteral("PreferencesChanged"), {});
        EXPECT_EQ(list->tableView()->rowHeight(), c.afterPreferences) << c.fontSize;
    }
}

// The window's layout goes before the user's default: with Theme1 in the layout and Theme4 in the
// defaults, row 1 is selected. The default counts only in the window with ordinal 0: the same
// Theme4 selects row 4 there and row 0 in the window with ordinal 1.
TEST_F(EventControllerTest, TheThemeKeyNamesAThemeRowOrTheFirst)
{
    // The number after Theme counts, whatever text surrounds it, so xTheme3x gives 3. A missing
    // number, a negative one or one without a row, such as Theme5, falls back to row 0.
    const struct {
        const char* layoutKey;
        const char* userDefault;
        unsigned ordinal;
        int selected;
    } cases[] = {
        {"Theme2", nullptr, 0, 2},  {"Theme5", nullptr, 0, 0},  {"Theme", nullptr, 0, 0},    {"Theme-1", nullptr, 0, 0},
        {"xTheme3x", nullptr, 0, 3}, {"", "Theme4", 0, 4},       {"", "Theme4", 1, 0},        {"Theme1", "Theme4", 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layoutKey);
        // The defaults are shared by the cases, so a case without one has to remove what an
        // earlier case may have left.
        if (c.userDefault)
            platform::UserDefaults::standard().setObject(QString::fromLatin1(c.userDefault), QStringLiteral("UseDurationTheme"));
        else
            platform::UserDefaults::standard().removeObjectForKey(QStringLiteral("UseDurationTheme"));
        auto list = openList(0, nullptr, c.ordinal);
        windowOf(*list)->layout->setDictionaryValue(QString::fromLatin1(c.layoutKey), QStringLiteral("UseDurationTheme"));
        list->selectDefaultDuration();
        EXPECT_EQ(list->durationButton()->selectedTag(), c.selected);
        EXPECT_EQ(list->selectedThemeKey(), QStringLiteral("Theme%1").arg(c.selected));
    }
}

TEST_F(EventControllerTest, OnlyTheFirstWindowOfADocumentWritesTheUsersDefaults)
{
    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    // Ordinal 1 has to run first: once the window with ordinal 0 has written Theme3 and SortOrder,
    // the check that nothing was written could no longer hold.
    for (const unsigned ordinal : {1u, 0u}) {
        SCOPED_TRACE(ordinal);
        auto list = openList(2, nullptr, ordinal);
        list->durationButton()->selectItemWithTag(3);
        list->setDisplayDuration(list->durationButton());
        EXPECT_EQ(windowOf(*list)->layout->dictionaryValueForKey(QStringLiteral("UseDurationTheme")).toString(), u"Theme3");
        list->sortButton()->setState(1);
        list->toggleSortOrder(list->sortButton());
        EXPECT_EQ(defaults.objectForKey(QStringLiteral("UseDurationTheme")).toString(), ordinal == 0 ? QStringLiteral("Theme3") : QString());
        EXPECT_EQ(defaults.objectForKey(QStringLiteral("SortOrder")).isValid(), ordinal == 0);
    }
    EXPECT_TRUE(defaults.boolForKey(QStringLiteral("SortOrder")));
}

// Validating an item also gives it its title, which names what the next click will do: Hide while
// the setting is on, Show while it is off.
TEST_F(EventControllerTest, TheDisplayTogglesFlipTheirSettingsAndTitleTheirMenuItems)
{
    auto list = openList(2);
    DyEventListTableView* table = list->tableView();
    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    platform::MenuItem effects(QString(), QStringLiteral("toggleDisplayEffects:"));
    platform::MenuItem colors(QString(), QStringLiteral("toggleDisplayColors:"));
    EXPECT_EQ(table->validateMenuItem(effects), std::optional<bool>(true));
    EXPECT_EQ(effects.title(), u"Hide Effects") << "effects count as on while never set";

    // A setting never stored reads as on, so the first toggle must write false. Taking the missing
    // value for false would write true, and the first click would change nothing.
    table->performAction(QStringLiteral("toggleDisplayEffects:"), nullptr);
    EXPECT_EQ(defaults.objectForKey(QStringLiteral("DrawCellEffects")), QVariant(false));
    table->validateMenuItem(effects);
    EXPECT_EQ(effects.title(), u"Show Effects");
    table->performAction(QStringLiteral("toggleDisplayEffects:"), nullptr);
    EXPECT_EQ(defaults.objectForKey(QStringLiteral("DrawCellEffects")), QVariant(true));

    defaults.setObject(true, QStringLiteral("DrawColoredEventItemList"));
    table->validateMenuItem(colors);
    EXPECT_EQ(colors.title(), u"Hide Colors");
    table->performAction(QStringLiteral("toggleDisplayColors:"), nullptr);
    EXPECT_FALSE(defaults.boolForKey(QStringLiteral("DrawColoredEventItemList")));
    table->validateMenuItem(colors);
    EXPECT_EQ(colors.title(), u"Show Colors");

    // Copy and delete need a selected row, the inspector exactly one; paste is always there.
    const struct {
        const char* action;
        int selectedRows;
        bool enabled;
    } cases[] = {{"copy:", 0, false}, {"copy:", 1, true},        {"clear:", 0, false},          {"clear:", 2, true},
                 {"paste:", 0, true}, {"showInspector:", 2, false}, {"showInspector:", 1, true}};
    for (const auto& c : cases) {
        table->deselectAll();
        for (int row = 0; row < c.selectedRows; ++row)
            table->selectRow(row, true);
        platform::MenuItem item(QString(), QString::fromLatin1(c.action));
        EXPECT_EQ(table->validateMenuItem(item), std::optional<bool>(c.enabled)) << c.action << " " << c.selectedRows;
    }
}

// didHide drops the document, and without one a fetch leaves the events unset, not merely empty.
// An insertion announced from the former document must not bring them back.
TEST_F(EventControllerTest, AClosedDrawerListsNothingAndHearsNothing)
{
    auto list = openList(2);
    list->didHide(windowOf(*list));
    EXPECT_EQ(list->document(), nullptr);
    list->filterAction(nullptr);
    EXPECT_FALSE(list->events());
    post(QStringLiteral("EventInserted"), {{QStringLiteral("Sender"), ref(viewInOtherWindow(m_document))}});
    EXPECT_FALSE(list->events());
}

} // namespace
