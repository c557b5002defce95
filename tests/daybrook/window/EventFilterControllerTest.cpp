/*
 * Checks which items the filter cells, the hidden-status settings and the date themes let through,
 * both in a whole event list and with the filter controller alone. The tests set three cells by
 * tag, 0 for appointments, 1 for to-dos and 2 for notes, then send filterAction, which filters
 * anew and hands the result to the list or another delegate. The to-do cell has three states: off
 * lists no to-dos, on the unfinished ones, mixed all of them. Summaries are compared as sorted
 * lists, so their order does not matter here while duplicates still count.
 */
#include "EventListFixture.h"

#include "platform/ui/ButtonCell.h"
#include "platform/ui/Image.h"

#include <gtest/gtest.h>

namespace {

using platform::CalendarDate;
using platform::CellRef;

class EventListFilterTest : public EventListFixture {
protected:
    // The summaries of the list's entries (not its rows), alphabetically.
    static QStringList entries(const EventController& list)
    {
        QStringList names;
        // Events that are unset and a fetch without hits both come out as an empty list here. A
        // repeated summary is kept, so two occurrences of Standup count twice.
        for (const auto& entry : list.events().value_or(EventController::EventList()))
            names << ListWindowController::summaryOf(entry);
        names.sort();
        return names;
    }
    static QStringList timeless(const EventController& list)
    {
        QStringList names;
        for (const auto& entry : list.timelessEvents())
            names << ListWindowController::summaryOf(entry);
        names.sort();
        return names;
    }
    static void setCells(EventController& list, int appointments, int toDos, int notes)
    {
        const int states[] = {appointments, toDos, notes};
        for (int tag = 0; tag < 3; ++tag)
            list.filterMatrix()->cellWithTag(tag)->setState(states[tag]);
        list.filterAction(nullptr);
    }
};

QStringList sorted(QStringList names)
{
    names.sort();
    return names;
}

// The selector path (closed ranges and "*") tests every record in memory;
// the qualifier path (one-sided themes) leaves it to the store.
TEST_F(EventListFilterTest, KindsStatusesAndThemesChooseTheListedItemsOnBothFetchPaths)
{
    using platform::MixedState;
    using platform::OffState;
    using platform::OnState;
    // The two paths differ, so an expected list cannot be copied from one to the other. With
    // HideCompletedEvents on, theme 2 loses both Kickoff and Offsite, theme 3 only Kickoff. With
    // the to-do cell on, Renew card goes in theme 2 and stays in theme 3.
    const struct Case {
        const char* name;
        int theme;
        int appointments, toDos, notes;
        const char* hiddenSetting; // a "HideCompleted…" setting turned on, or none
        QStringList listed;
        QStringList timeless;
    } cases[] = {
        {"every date, all kinds, no status excluded: the series once, cancelled items listed", 0, OnState, MixedState, OnState,
         nullptr,
         {"Archive", "File taxes", "Far meeting", "Kickoff", "Minutes", "Offsite", "Old chore", "Old meeting", "Renew card",
          "Review", "Sketch", "Standup", "Write draft"},
         {"Done list", "Idea list", "Someday"}},
        {"a closed range: the whole days, with the occurrences in them", 2, OnState, MixedState, OnState, nullptr,
         {"File taxes", "Kickoff", "Minutes", "Offsite", "Renew card", "Review", "Sketch", "Standup", "Standup",
          "Write draft"},
         {"Done list", "Idea list", "Someday"}},
        {"the to-do cell on: no finished to-dos, and no finished timeless item of any kind", 2, OnState, OnState, OnState,
         nullptr,
         {"Kickoff", "Minutes", "Offsite", "Review", "Sketch", "Standup", "Standup", "Write draft"},
         {"Idea list", "Someday"}},
        {"hidden completed appointments: confirmed and cancelled ones go", 2, OnState, MixedState, OnState,
         "HideCompletedEvents",
         {"File taxes", "Minutes", "Renew card", "Review", "Sketch", "Standup", "Standup", "Write draft"},
         {"Done list", "Idea list", "Someday"}},
        {"only notes, final ones hidden", 2, OffState, OffState, OnState, "HideCompletedNotes", {"Sketch"}, {}},
        {"a from side only: the store's qualifier, no occurrences, cancelled to-dos kept, no timeless entry", 3, OnState, OnState, OnState,
         nullptr,
         {"Archive", "Far meeting", "Kickoff", "Minutes", "Offsite", "Renew card", "Review", "Sketch", "Write draft"},
         {"Idea list", "Someday"}},
        {"a from side with an excluded status: only that status goes", 3, OnState, MixedState, OnState,
         "HideCompletedEvents",
         {"Archive", "File taxes", "Far meeting", "Minutes", "Offsite", "Renew card", "Review", "Sketch", "Write draft"},
         {"Done list", "Idea list", "Someday"}},
        {"no cell on: nothing", 2, OffState, OffState, OffState, nullptr, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case and ahead of the list, so the setting is there both when the
        // list opens and when setCells filters it again.
        std::optional<UserSetting> hidden;
        if (c.hiddenSetting)
            hidden.emplace(QString::fromLatin1(c.hiddenSetting), true);
        auto list = openList(c.theme);
        setCells(*list, c.appointments, c.toDos, c.notes);
        EXPECT_EQ(entries(*list), sorted(c.listed));
        EXPECT_EQ(timeless(*list), sorted(c.timeless));
    }
}

// A theme with a to side only fetches through the store's qualifier on the end.
TEST_F(EventListFilterTest, AToSideOnlyFetchesTheItemsEndingByIt)
{
    auto list = openList(0);
    list->filterMatrix()->cellWithTag(1)->setState(platform::OnState);
    // The last second of 11 March takes in the whole day; the default CalendarDate passed below
    // stands for a missing from side.
    const CalendarDate to = CalendarDate::dateWithYear(2005, 3, 11, 23, 59, 59);
    QStringList names;
    for (int tag : {0, 1, 2}) {
        const auto specification = list->filters().fetchSpecificationForTag(tag, CalendarDate(), to, {});
        ASSERT_TRUE(specification->qualifier());
        // Records are turned into items first, and items with neither a start nor an end are
        // skipped, as a timeless one has no end to hold against the limit.
        for (const auto& item : EventFilterController::itemsOfRecords(m_model->eventsForFetchSpecification(specification))
                                    .value_or(EventController::EventList()))
            if (item->startTime().isValid() || item->storedEndTime().isValid())
                names << ListWindowController::summaryOf(item);
    }
    EXPECT_EQ(sorted(names), sorted({"Kickoff", "Minutes", "Old meeting", "Review", "Standup", "Write draft"}))
        << "completed to-dos left out";
}

TEST_F(EventListFilterTest, TheCellStatesAreStoredAndTheNextListStartsWithThem)
{
    using platform::MixedState;
    using platform::OffState;
    using platform::OnState;
    const struct {
        int appointments, toDos, notes;
    } cases[] = {{OnState, MixedState, OnState}, {OffState, OnState, OnState}, {OnState, OffState, OffState},
                 {OnState, MixedState, OffState}};
    for (const auto& c : cases) {
        auto first = openList(0);
        setCells(*first, c.appointments, c.toDos, c.notes);
        // The states are stored as a result of filtering the first list, so the second needs
        // nothing but to be opened. Ordinal 1 shows that a window other than the first starts with
        // them too.
        auto second = openList(0, nullptr, 1);
        const int expected[] = {c.appointments, c.toDos, c.notes};
        for (int tag = 0; tag < 3; ++tag)
            EXPECT_EQ(second->filterMatrix()->cellWithTag(tag)->state(), expected[tag]) << "tag " << tag;
        // The to-do cell shows by its alternate image whether finished to-dos are hidden.
        auto* toDo = dynamic_cast<platform::ButtonCell*>(second->filterMatrix()->cellWithTag(1).get());
        // An off cell is left out of the image check, as the two images only tell mixed, with all
        // to-dos, from on, with the unfinished ones.
        if (c.toDos != OffState) {
            EXPECT_EQ(toDo->alternateImage(),
                      platform::Image::imageNamed(c.toDos == MixedState ? QStringLiteral("ListToDoMixed")
                                                                         : QStringLiteral("ListToDoPressed")));
        }
    }
    // Nothing stored: appointments, all to-dos and notes.
    for (const char* key : {"HideEvents", "HideTodos", "HideCompletedTodos", "HideNotes"})
        platform::UserDefaults::standard().removeObjectForKey(QString::fromLatin1(key));
    auto fresh = openList(0);
    EXPECT_EQ(fresh->currentFilters(), (EventController::Tags{0, 1, 2}));
    EXPECT_EQ(fresh->filterMatrix()->cellWithTag(1)->state(), MixedState);
}

TEST_F(EventListFilterTest, ASearchResultIsFilteredByKindOnlyAndAnEmptyOneDisablesTheCells)
{
    auto list = openList(2);
    const EventController::EventList found{storedNamed(QStringLiteral("Review")), storedNamed(QStringLiteral("File taxes")),
                                           storedNamed(QStringLiteral("Minutes")), storedNamed(QStringLiteral("Old chore"))};
    // Old chore is not among the items of theme 2, so its presence shows that the search result
    // replaces the themed fetch instead of being cut down by it.
    list->setSearchArray(found);
    EXPECT_EQ(entries(*list), sorted({"Review", "File taxes", "Minutes", "Old chore"})) << "the theme does not apply";
    EXPECT_EQ(rows(*list).size(), 4) << "no timeless rows while a search result is shown";

    // Finished to-dos stay in a search result even with the to-do cell on.
    setCells(*list, platform::OffState, platform::OnState, platform::OffState);
    EXPECT_EQ(entries(*list), sorted({"File taxes", "Old chore"}));
    for (const CellRef& cell : list->filterMatrix()->cells())
        EXPECT_TRUE(cell->isEnabled());
    EXPECT_FALSE(list->durationButton()->isEnabled());

    // An empty array is still a search result, only with nothing to filter, so the list shows no
    // rows at all instead of going back to the theme's items.
    list->setSearchArray({});
    for (const CellRef& cell : list->filterMatrix()->cells())
        EXPECT_FALSE(cell->isEnabled());
    EXPECT_TRUE(rows(*list).isEmpty());
}

TEST_F(EventListFilterTest, EachModeKeepsItsOwnFilters)
{
    auto list = openList(2);
    setCells(*list, platform::OnState, platform::OffState, platform::OffState);
    // The appointments-only choice goes along into the search mode, where it drops Minutes, a
    // note; the list mode starts again with all three tags. From then on each mode gets back the
    // tags it was left with: 2 for the list, 0 for the search result.
    list->setSearchArray({storedNamed(QStringLiteral("Review")), storedNamed(QStringLiteral("Minutes"))});
    EXPECT_EQ(entries(*list), sorted({"Review"})) << "a new search result keeps the filters";

    // Out of the search result: the list's own filters (all on at first).
    auto toggle = [&](int state) {
        list->searchButton()->setState(state);
        list->toggleSearchResult(list->searchButton());
    };
    toggle(0);
    EXPECT_TRUE(list->durationButton()->isEnabled());
    EXPECT_EQ(list->currentFilters(), (EventController::Tags{0, 1, 2}));
    setCells(*list, platform::OffState, platform::OffState, platform::OnState);
    EXPECT_EQ(entries(*list), sorted({"Minutes", "Sketch"}));

    toggle(1);
    EXPECT_FALSE(list->durationButton()->isEnabled());
    EXPECT_EQ(list->currentFilters(), (EventController::Tags{0}));
    EXPECT_EQ(entries(*list), sorted({"Review"}));
    toggle(0);
    EXPECT_EQ(list->currentFilters(), (EventController::Tags{2}));
    EXPECT_EQ(entries(*list), sorted({"Minutes", "Sketch"}));

    // Resetting drops the result: back in it, nothing is listed.
    toggle(1);
    // Resetting also leaves the search mode, hence the further toggle to look at the emptied
    // result.
    list->resetSearch(nullptr);
    EXPECT_FALSE(list->displaySearchResult());
    EXPECT_TRUE(list->searchArray().empty());
    toggle(1);
    EXPECT_TRUE(rows(*list).isEmpty());
}

// A window without a list fetches every dated item of its calendars through
// the filter controller itself.
class FilterOwner : public DyFilterDelegate {
public:
    DyCalendarList calendars() const override { return shown; }
    CalendarModel* calendarModel() const override { return model; }
    void setFilteredEvents(const std::optional<EventList>& events) override { received = events; }

    DyCalendarList shown;
    CalendarModel* model = nullptr;
    std::optional<EventList> received;
};

TEST_F(EventListFilterTest, TheFilterControllerListsEveryDateOfItsOwnersCalendars)
{
    auto filters = std::make_shared<EventFilterController>();
    auto matrix = EventFilterController::makeFilterMatrix(QStringLiteral("filterAction:"), filters.get());
    filters->setFilterMatrix(matrix.get());
    FilterOwner owner;
    owner.model = m_model.get();
    owner.shown = {m_model->calendar()};
    filters->setDelegate(&owner);
    filters->awakeFromNib();

    // Old meeting and Far meeting are both listed because no range applies, and Standup comes
    // once, without its occurrences. The cancelled Renew card is missing with the to-do cell on,
    // unlike in theme 3, where it stays.
    const struct {
        int appointments, toDos, notes;
        QStringList listed;
    } cases[] = {
        // The to-do cell on leaves out completed to-dos, and cancelled ones with them.
        {platform::OffState, platform::OnState, platform::OffState, {"Write draft"}},
        {platform::OffState, platform::OffState, platform::OnState, {"Archive", "Minutes", "Sketch"}},
        {platform::OnState, platform::OffState, platform::OnState,
         {"Archive", "Far meeting", "Kickoff", "Minutes", "Offsite", "Old meeting", "Review", "Sketch", "Standup"}},
    };
    for (const auto& c : cases) {
        const int states[] = {c.appointments, c.toDos, c.notes};
        for (int tag = 0; tag < 3; ++tag)
            matrix->cellWithTag(tag)->setState(states[tag]);
        filters->filterAction(nullptr);
        ASSERT_TRUE(owner.received);
        QStringList names;
        for (const auto& item : *owner.received)
            names << ListWindowController::summaryOf(item);
        EXPECT_EQ(sorted(names), sorted(c.listed));
    }
    // One tag of a calendar the owner does not show: nothing.
    owner.shown = {DyCalendar::calendarWithURL(DyDocumentLocation::withURL(QUrl(QStringLiteral("file:///nowhere/Else.calendar"))))};
    filters->setFilters(EventFilterController::Tags{1});
    filters->filterAction(nullptr);
    // The owner still held the nine items of the last case, so this passes only if the controller
    // has delivered again; an unset and an empty result are both accepted.
    EXPECT_FALSE(owner.received && !owner.received->empty());
}

} // namespace
