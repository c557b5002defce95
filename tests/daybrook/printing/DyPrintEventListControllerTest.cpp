/*
 * Drives the print panel's event list through its controls and checks what is then fetched,
 * listed, printed and exported. Most tests call openList, which opens a panel on a window double,
 * picks the list style and leaves the controls in one known state. A test then sets a control,
 * calls that control's action itself and looks at the result. Results are read from the fetch
 * configuration, the list view's events, the text of a printed PDF and the recorded status lines,
 * where one new line is taken as one fetch.
 */
#include "PrintPanelFixture.h"

#include "DyFoundation/DayUtilities.h"
#include "daybrook/model/SelectionThemeSupport.h"
#include "daybrook/printing/DyCalendarListView.h"
#include "daybrook/printing/DyCollapseButton.h"
#include "daybrook/printing/DyEventListView.h"
#include "daybrook/printing/DyPrintEventListController.h"
#include "daybrook/views/DyDurationPopUpButton.h"
#include "platform/core/Log.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/Matrix.h"
#include "platform/ui/Stepper.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include "daybrook/interchange/DyEventHTMLSupport.h"
#include <QFileInfo>

namespace {

// A panel whose status lines are kept.
class RecordingPanel : public DyCalPrintController {
public:
    // Empty texts are passed on but not kept, so the size of statuses counts real messages only.
    void updateString(const QString& text, bool showProgress, bool animate) override
    {
        if (!text.isEmpty())
            statuses << text;
        // The base class still gets every text, so the panel under test behaves as it would
        // without the recording.
        DyCalPrintController::updateString(text, showProgress, animate);
    }
    // Grows for the life of the panel; a test that counts fetches clears it just before the action
    // it measures.
    QStringList statuses;
};

using Kind = DyPrintEventListController::Kind;

// The window and panel stay null until openList or the test itself fills them, and listed() and
// printed() dereference the panel, so one of the two must come first.
class DyPrintEventListControllerTest : public PrintPanelFixture {
protected:
    // The panel on the list style for a week window of March 2005, listing
    // the whole month in one column, oldest first, everything ticked.
    DyPrintEventListController* openList()
    {
        window = windowOf(QStringLiteral("Week"), day(2005, 3, 16));
        panel = std::make_shared<RecordingPanel>();
        panelFor(window, panel);
        // Tag 4 is the list style; the pane looked up next is the one this choice brings up.
        choose(*panel, 4);
        auto* list = pane<DyPrintEventListController>(*panel);
        // A fatal gtest assertion needs a void function, so failure is passed on as null and each
        // caller asserts on the result.
        if (!list)
            return nullptr;
        const auto& o = list->outlets();
        // Each click is played in two steps: the box gets its state, then the action is called
        // with that box as sender. The kind is turned on before its "all" box, so all three kinds
        // start listed with every status.
        for (int kind = 0; kind < 3; ++kind) {
            o.listButtons[kind]->setState(1);
            list->eventsButtonAction(o.listButtons[kind]);
            o.allButtons[kind]->setState(1);
            list->allEventsButtonAction(o.allButtons[kind]);
        }
        // The date fields and the sort box are filled without calling an action, which is why
        // update() has to follow before the list matches them.
        setDates(list, day(2005, 3, 1), day(2005, 3, 31));
        o.sortOrderButton->setState(1);
        o.colStepper->setIntValue(1);
        list->colsChangeAction(o.colStepper);
        list->update();
        return list;
    }

    // An invalid date becomes a null variant, which empties the field. Only the fields change: the
    // caller has to call update() or dateChangedAction afterwards if the list or the pop-up is to
    // follow.
    static void setDates(DyPrintEventListController* list, const CalendarDate& from, const CalendarDate& to)
    {
        list->outlets().fromDateField->setObjectValue(from.isValid() ? platform::toVariant(from) : QVariant());
        list->outlets().toDateField->setObjectValue(to.isValid() ? platform::toVariant(to) : QVariant());
    }

    // Ticks exactly the statuses of the kind (the kind's "all" box off).
    static void tickStatuses(DyPrintEventListController* list, Kind kind, std::initializer_list<int> tags)
    {
        // The "all" box goes off first because, while it is on, the status cells are disabled.
        const auto& o = list->outlets();
        o.allButtons[kind]->setState(0);
        list->allEventsButtonAction(o.allButtons[kind]);
        // Each cell is written, not just the ones asked for, so ticks from an earlier step do not
        // survive; an empty tag list unticks the whole kind.
        for (const platform::CellRef& cell : o.matrices[kind]->cells())
            cell->setState(std::find(tags.begin(), tags.end(), cell->tag()) != tags.end() ? 1 : 0);
        // One action for the whole matrix, after the last cell is set, so no half-changed set of
        // statuses is reported.
        list->statusButtonAction(o.matrices[kind]);
    }

    // Touches neither the "all" box nor the status cells, so a kind that is turned on again comes
    // back with the statuses it had.
    static void listKind(DyPrintEventListController* list, Kind kind, bool on)
    {
        list->outlets().listButtons[kind]->setState(on ? 1 : 0);
        list->eventsButtonAction(list->outlets().listButtons[kind]);
    }

    // The summaries the list view holds, in list order.
    QStringList listed() const
    {
        QStringList names;
        // An event without a summary adds an empty string, which keeps one entry per event and
        // lets the length of the result stand for the number of events.
        for (const auto& event : panel->currentListView()->events())
            names << (event->summary() ? event->summary()->string() : QString());
        return names;
    }

    // The printed words of the shown page, as pdftotext reads them.
    std::vector<PDFProbes::Word> printed(const QString& name)
    {
        // Goes through a real PDF file made with the panel's scaled print info. Each call in a
        // test passes a different name, so one case does not read the page of another.
        return PDFProbes::words(printToFile(*panel->currentPrintView(), panel->scaledPrintInfo(), name));
    }

    std::shared_ptr<WindowDouble> window;
    std::shared_ptr<RecordingPanel> panel;
};

QVariantList numbers(std::initializer_list<int> values)
{
    // Wraps each int in a variant, so that the result compares equal to the status lists in the
    // fetch configuration.
    QVariantList list;
    for (int value : values)
        list << value;
    return list;
}

} // namespace

// The fetch configuration for a table of control states: calendars only
// when ticked, dates from the fields' days (which also become the range),
// the order, time-less items, the theme and the kinds with their statuses.
TEST_F(DyPrintEventListControllerTest, TheFetchConfigurationFollowsTheControls)
{
    DyPrintEventListController* list = openList();
    ASSERT_TRUE(list);
    const auto& o = list->outlets();
    struct Case {
        const char* name;
        std::function<void()> change;
        QVariantMap expected;  // the keys beside the model, with their values; "dates" stands for both dates
    };
    const QVariant calendars = platform::toVariant(window->calendars);
    // The configuration with every control on, from which each case below differs by one change.
    // To-dos have five statuses, 0 to 4; events and notes have four, 0 to 3.
    const QVariantMap all{{QStringLiteral("calendars"), calendars},      {QStringLiteral("dates"), true},
                          {QStringLiteral("sort"), QStringLiteral("ascending")}, {QStringLiteral("displayTimeless"), true},
                          {QStringLiteral("events"), numbers({0, 1, 2, 3})},    {QStringLiteral("todos"), numbers({0, 1, 2, 3, 4})},
                          {QStringLiteral("notes"), numbers({0, 1, 2, 3})}};
    // Works on a copy, so the cases do not affect each other. Used where a control that is off
    // must leave its key out altogether instead of storing false or an empty value.
    const auto without = [&](std::initializer_list<const char*> keys) {
        QVariantMap map = all;
        for (const char* key : keys)
            map.remove(QString::fromLatin1(key));
        return map;
    };
    const auto with = [&](const char* key, const QVariant& value) {
        QVariantMap map = all;
        map.insert(QString::fromLatin1(key), value);
        return map;
    };
    // The same number, 3, serves as index here and as tag in the pop-up below; the two have to
    // agree for the theme case to hold.
    const QString week = DyDurationPopUpButton::durationThemeAtIndex(3);
    const std::vector<Case> cases{
        {"everything", [] {}, all},
        {"no calendar ticked", [&] { list->tableController().setSelection({}); }, without({"calendars"})},
        {"empty dates", [&] { setDates(list, CalendarDate(), CalendarDate()); }, without({"dates"})},
        {"descending", [&] { o.sortOrderButton->setState(0); }, without({"sort"})},
        {"no time-less items", [&] { o.displayTimelessButton->setState(0); }, without({"displayTimeless"})},
        {"to-dos only", [&] { listKind(list, Kind::Events, false), listKind(list, Kind::Notes, false); },
         without({"events", "notes"})},
        {"some to-do statuses", [&] { tickStatuses(list, Kind::Todos, {1, 3}); }, with("todos", numbers({1, 3}))},
        {"no to-do status", [&] { tickStatuses(list, Kind::Todos, {}); }, with("todos", QVariantList())},
        {"a theme", [&] { o.durationPopUpButton->selectItemWithTag(3); }, with("durationTheme", week)},
    };
    // The controls are shared by all cases, so each round first puts back whatever an earlier case
    // may have changed: calendars, order, time-less items, theme, kinds, statuses and dates.
    for (const Case& c : cases) {
        list->tableController().setSelection(window->calendars);
        o.sortOrderButton->setState(1);
        o.displayTimelessButton->setState(1);
        // With "Input" selected no theme is in force, so "durationTheme" is absent unless the case
        // itself picks one.
        o.durationPopUpButton->selectItemWithTag(DyDurationPopUpButton::kInputTag);
        for (int kind = 0; kind < 3; ++kind) {
            listKind(list, Kind(kind), true);
            o.allButtons[kind]->setState(1);
            list->allEventsButtonAction(o.allButtons[kind]);
        }
        setDates(list, day(2005, 3, 1), day(2005, 3, 31));
        c.change();
        // Building the configuration also sets the date range, which is why the ranges are checked
        // after this call and without an update().
        QVariantMap got = list->fetchConfigurationDict();
        // take() removes the key as it reads it, so that only the keys listed in the case are left
        // for the comparison at the end.
        EXPECT_EQ(got.take(QStringLiteral("calendarModel")).value<platform::ObjectRef>(), platform::ObjectRef(window->model)) << c.name;
        // A "toDate" without a "fromDate" is not taken out here, so it would stay in the map and
        // fail the final comparison.
        const bool dated = got.contains(QStringLiteral("fromDate"));
        if (dated) {
            EXPECT_EQ(got.take(QStringLiteral("fromDate")).value<CalendarDate>(), day(2005, 3, 1)) << c.name;
            // The to field holds a day, but the fetch runs to the end of that day; items later on
            // March 31 are therefore included.
            EXPECT_EQ(got.take(QStringLiteral("toDate")).value<CalendarDate>(), DayUtilities::lastOfDay(day(2005, 3, 31))) << c.name;
            // Both dates have been checked and removed; this one key takes their place to match
            // the expected map, and its absence is what the "empty dates" case tests.
            got.insert(QStringLiteral("dates"), true);
            EXPECT_EQ(list->dateRange().start, day(2005, 3, 1)) << c.name;
            EXPECT_FALSE(list->dateRange().selected.isValid()) << c.name;
            EXPECT_EQ(panel->dateRange().end, DayUtilities::lastOfDay(day(2005, 3, 31))) << c.name;
        }
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

// The printed list (read back with pdftotext) holds exactly the checked
// kinds and statuses, in the chosen order and columns; each fetch tells
// how many items it found.
TEST_F(DyPrintEventListControllerTest, PrintsExactlyTheCheckedKindsAndStatuses)
{
    DyPrintEventListController* list = openList();
    ASSERT_TRUE(list);
    EXPECT_EQ(panel->currentPrintContainer(), panel->currentListView());
    EXPECT_FALSE(panel->outlets().fullSizeButton->isEnabled());
    EXPECT_TRUE(panel->outlets().titleField->isEnabled());
    // In list order for oldest first; the reversed check further down depends on this order.
    const QStringList toDos{"Send the report", "Buy tickets", "Plan the trip", "Renew passport"};
    struct Case {
        const char* name;
        std::function<void()> choose;
        QStringList expected;  // in list order
    };
    const std::vector<Case> cases{
        {"to-dos only", [&] { listKind(list, Kind::Events, false), listKind(list, Kind::Notes, false); }, toDos},
        {"completed and cancelled to-dos", [&] {
             // A kind left out by listKind disappears whatever its statuses are, so the status
             // choice only has to narrow the kind that remains.
             listKind(list, Kind::Events, false), listKind(list, Kind::Notes, false);
             tickStatuses(list, Kind::Todos, {2, 4});
         },
         {"Send the report", "Renew passport"}},
        {"cancelled events and final notes", [&] {
             // Two kinds are narrowed at once, which also shows that notes and events are merged
             // into one order: "Ideas" comes before "Dentist".
             listKind(list, Kind::Todos, false);
             tickStatuses(list, Kind::Events, {3});
             tickStatuses(list, Kind::Notes, {2});
         },
         {"Ideas", "Dentist"}},
        {"nothing", [&] { listKind(list, Kind::Events, false), listKind(list, Kind::Todos, false), listKind(list, Kind::Notes, false); },
         {}},
    };
    for (const Case& c : cases) {
        // The previous case may have turned kinds off or unticked statuses, so all three are
        // switched on again in full before the next choice.
        for (int kind = 0; kind < 3; ++kind) {
            listKind(list, Kind(kind), true);
            panel->statuses.clear();
            list->outlets().allButtons[kind]->setState(1);
            list->allEventsButtonAction(list->outlets().allButtons[kind]);
        }
        // Drops the messages of the reset above, so the last message checked below can only come
        // from the case's own choice.
        panel->statuses.clear();
        // No update() follows: the actions called by the choice must refetch the list on their
        // own.
        c.choose();
        EXPECT_EQ(listed(), c.expected) << c.name;
        ASSERT_FALSE(panel->statuses.isEmpty()) << c.name;
        // The number is that of the listed items: four for "to-dos only", and "0 events fetched."
        // when nothing is chosen.
        EXPECT_EQ(panel->statuses.last(), QStringLiteral("%1 events fetched.").arg(c.expected.size())) << c.name;
        const QString text = PDFProbes::pageText(printed(QStringLiteral("list-") + QString::fromLatin1(c.name).replace(' ', '-')), 1);
        // Starting at -1 accepts a match at position 0. A missing summary gives -1 too, which is
        // not greater, so the one comparison catches both a wrong order and a missing item.
        qsizetype at = -1;
        for (const QString& summary : c.expected) {
            const qsizetype found = text.indexOf(summary);
            EXPECT_GT(found, at) << summary.toStdString() << " in order in " << text.toStdString();
            at = found;
        }
        // The reverse check: a summary that is not expected must not appear on the page. In the
        // "nothing" case this applies to all six.
        for (const char* other : {"Team meeting", "Dentist", "Ideas", "Send the report", "Renew passport", "Buy tickets"})
            if (!c.expected.contains(QString::fromLatin1(other)))
                EXPECT_FALSE(text.contains(QString::fromLatin1(other))) << other << " in " << c.name << ": " << text.toStdString();
    }

    // Newest first.
    listKind(list, Kind::Todos, true);
    // Only the state of the sort box is set, so update() is needed to fetch in the new order.
    list->outlets().sortOrderButton->setState(0);
    list->update();
    EXPECT_EQ(listed(), (QStringList{"Renew passport", "Plan the trip", "Buy tickets", "Send the report"}));
    // Two columns of equal width, 20 points apart, over the page's width.
    list->outlets().sortOrderButton->setState(1);
    list->outlets().colStepper->setIntValue(2);
    list->colsChangeAction(list->outlets().colStepper);
    DyEventListView* view = panel->currentListView();
    EXPECT_EQ(view->calendarLayout()->cols(), 2);
    ASSERT_TRUE(view->eventItems());
    // With two columns there is one gap, so a width of W gives (W - gap) / 2 for each item.
    for (const auto& item : *view->eventItems())
        EXPECT_DOUBLE_EQ(item->frame().width(), (view->bounds().width() - DyEventListView::ColumnGap) / 2);
}

// Typing a start makes the pop-up show "Input" at the next preview; a theme
// fills both fields again; a theme with a start only empties the to field
// and still fetches.
TEST_F(DyPrintEventListControllerTest, ThemesAndTypedDates)
{
    auto& defaults = platform::UserDefaults::standard();
    // The defaults are shared by the whole process, so the stored themes are kept here and written
    // back at the end of the test.
    const QVariant stored = defaults.objectForKey(SelectionThemeSupport::kDurationThemesKey);
    // The position in this array is the tag used below: 1 is "This week" and 2 is "From today",
    // which has a start but no end.
    defaults.setObject(QVariantList{QVariantMap{{"name", "Everything"}, {"value", "*"}},
                                    QVariantMap{{"name", "This week"}, {"value", "-0W > 0W"}},
                                    QVariantMap{{"name", "From today"}, {"value", "0D"}}},
                       SelectionThemeSupport::kDurationThemesKey);
    DyPrintEventListController* list = openList();
    ASSERT_TRUE(list);
    DyDurationPopUpButton* popUp = list->outlets().durationPopUpButton;
    // Configures the pop-up for the themes just stored, before one of them is selected by tag.
    popUp->configureButton();
    popUp->selectItemWithTag(1);
    list->durationPopUpAction(popUp);
    CalendarDate start, end;
    // Themes are relative to today, so the expected days are computed from the same expression at
    // run time instead of being written out.
    SelectionThemeSupport::selectionIntervalForTheme(QStringLiteral("-0W > 0W"), &start, &end);
    EXPECT_TRUE(DayUtilities::isSameDay(fieldDate(list->outlets().fromDateField), start));
    EXPECT_TRUE(DayUtilities::isSameDay(fieldDate(list->outlets().toDateField), end));
    panel->update();
    EXPECT_EQ(popUp->selectedTag(), 1) << "the dates match the theme";

    // One day earlier is enough to stop the fields from matching the theme. The pop-up is checked
    // only after the panel's update, which is the step that compares them.
    setDates(list, DayUtilities::previousDay(start), end);
    list->dateChangedAction(list->outlets().fromDateField);
    panel->update();
    EXPECT_EQ(popUp->selectedTag(), DyDurationPopUpButton::kInputTag);

    popUp->selectItemWithTag(1);
    list->durationPopUpAction(popUp);
    EXPECT_TRUE(DayUtilities::isSameDay(fieldDate(list->outlets().fromDateField), start));
    panel->update();
    EXPECT_EQ(popUp->selectedTag(), 1);

    // Cleared so that the count below covers the one choice of "From today".
    panel->statuses.clear();
    popUp->selectItemWithTag(2);
    list->durationPopUpAction(popUp);
    EXPECT_TRUE(DayUtilities::isToday(fieldDate(list->outlets().fromDateField)));
    EXPECT_FALSE(fieldDate(list->outlets().toDateField).isValid());
    // An empty to field has to leave the key out, so the fetch has no end date.
    EXPECT_FALSE(list->fetchConfigurationDict().contains(QStringLiteral("toDate")));
    EXPECT_EQ(panel->statuses.size(), 1) << "fetched again";
    defaults.setObject(stored, SelectionThemeSupport::kDurationThemesKey);
}

// Columns 1 to 6: the stepper at 9 prints six and both controls show 6 at
// the next preview; at 0 they show 1.
TEST_F(DyPrintEventListControllerTest, ColumnsStayBetweenOneAndSix)
{
    DyPrintEventListController* list = openList();
    ASSERT_TRUE(list);
    const auto& o = list->outlets();
    // One value above the range, one below it and one inside, which must pass unchanged.
    for (const auto& [asked, shown] : {std::pair{9, 6}, std::pair{0, 1}, std::pair{3, 3}}) {
        o.colStepper->setIntValue(asked);
        list->colsChangeAction(o.colStepper);
        // The layout is already limited here, before any update, while the controls are brought
        // into line only by the updateAction below.
        EXPECT_EQ(panel->currentListView()->calendarLayout()->cols(), shown) << asked;
        DyEventListView* view = panel->currentListView();
        ASSERT_TRUE(view->eventItems());
        // N columns have N - 1 gaps: six columns give (W - 5 gaps) / 6, and one column gives the
        // full width W.
        EXPECT_DOUBLE_EQ(view->eventItems()->front()->frame().width(),
                         (view->bounds().width() - (shown - 1) * DyEventListView::ColumnGap) / shown) << asked;
        panel->updateAction(nullptr);
        EXPECT_EQ(o.colField->stringValue(), QString::number(shown)) << asked;
        EXPECT_EQ(o.colStepper->intValue(), shown) << asked;
    }
    // The other direction: a number typed in the field reaches both the stepper and the layout at
    // once, without an update in between.
    o.colField->setStringValue(QStringLiteral("4"));
    list->colsChangeAction(o.colField);
    EXPECT_EQ(o.colStepper->intValue(), 4);
    EXPECT_EQ(panel->currentListView()->calendarLayout()->cols(), 4);
}

// The all-statuses box: when every status is checked already nothing is
// fetched; otherwise all are checked, disabled and fetched. A kind turned
// off disables its boxes and leaves the list.
TEST_F(DyPrintEventListControllerTest, StatusBoxesAndKinds)
{
    DyPrintEventListController* list = openList();
    ASSERT_TRUE(list);
    const auto& o = list->outlets();
    // Adds one for each enabled cell. A kind's count is either 0, when its cells are blocked, or
    // its full number of statuses.
    const auto enabledCells = [&](Kind kind) {
        int count = 0;
        for (const platform::CellRef& cell : o.matrices[kind]->cells())
            count += cell->isEnabled();
        return count;
    };
    // Every to-do status ticked by hand, then "all": nothing new to fetch.
    tickStatuses(list, Kind::Todos, {0, 1, 2, 3, 4});
    EXPECT_EQ(enabledCells(Kind::Todos), 5);
    panel->statuses.clear();
    o.allButtons[Kind::Todos]->setState(1);
    list->allEventsButtonAction(o.allButtons[Kind::Todos]);
    // No message means no fetch: ticking "all" changes the boxes but not the set of statuses, so
    // the list is already right.
    EXPECT_TRUE(panel->statuses.isEmpty());
    // The cells are blocked even though nothing was fetched, since "all" now decides for them.
    EXPECT_EQ(enabledCells(Kind::Todos), 0);

    // Some unticked: all are ticked, disabled and fetched.
    tickStatuses(list, Kind::Todos, {1});
    // Status 1 keeps "Plan the trip" and drops "Send the report", so the return of the latter
    // below proves that the list was fetched anew.
    EXPECT_EQ(listed().filter(QStringLiteral("Plan the trip")).size(), 1);
    EXPECT_FALSE(listed().contains(QStringLiteral("Send the report")));
    panel->statuses.clear();
    o.allButtons[Kind::Todos]->setState(1);
    list->allEventsButtonAction(o.allButtons[Kind::Todos]);
    EXPECT_EQ(panel->statuses.size(), 1);
    EXPECT_EQ(enabledCells(Kind::Todos), 0);
    // The ticked tags are read back from the matrix itself, which shows that "all" ticks the cells
    // and does not merely override them.
    EXPECT_EQ(list->filteredEventsForMatrix(o.matrices[Kind::Todos]), numbers({0, 1, 2, 3, 4}));
    EXPECT_TRUE(listed().contains(QStringLiteral("Send the report")));

    // Events off: their boxes go grey and they leave the list; on again
    // with "all" off, the cells come back.
    EXPECT_TRUE(listed().contains(QStringLiteral("Team meeting")));
    listKind(list, Kind::Events, false);
    EXPECT_FALSE(o.allButtons[Kind::Events]->isEnabled());
    EXPECT_EQ(enabledCells(Kind::Events), 0);
    EXPECT_FALSE(listed().contains(QStringLiteral("Team meeting")));
    // Set while the kind is off and without its action. Turning the kind on must then look at this
    // box: with "all" off the four cells are enabled, whereas with it on they would stay blocked.
    o.allButtons[Kind::Events]->setState(0);
    listKind(list, Kind::Events, true);
    EXPECT_TRUE(o.allButtons[Kind::Events]->isEnabled());
    EXPECT_EQ(enabledCells(Kind::Events), 4);
    EXPECT_TRUE(listed().contains(QStringLiteral("Team meeting")));
}

// Switching from a calendar style to the list always applies the list's
// layout and its page; back on the month the calendar page is printed.
TEST_F(DyPrintEventListControllerTest, SwitchingToTheListAppliesItsLayout)
{
    // Builds the panel by hand instead of calling openList, whose settings and update() would hide
    // whether the switch alone applies the list layout.
    window = windowOf(QStringLiteral("Month"), day(2005, 3, 10));
    panel = std::make_shared<RecordingPanel>();
    panelFor(window, panel);
    choose(*panel, 4);
    auto* list = pane<DyPrintEventListController>(*panel);
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->needUpdateForSelectionTag(4));
    EXPECT_EQ(panel->currentCalendarLayout()->layoutTheme(), QStringLiteral("List"));
    ASSERT_TRUE(panel->currentListView());
    // The very same layout object, not just an equal one, so a change to the panel's current
    // layout is a change to the list's.
    EXPECT_EQ(panel->currentListView()->calendarLayout(), panel->currentCalendarLayout());
    // Only the view being printed is in the view tree; the other one has no superview. The same is
    // checked the other way round after the switch back.
    EXPECT_FALSE(panel->currentCalendarView()->superview());
    EXPECT_EQ(list->tableController().selection(), window->calendars) << "the window's calendars are ticked";
    EXPECT_TRUE(panel->outlets().exportHTMLButton->isEnabled());
    // Tag 2 is the month style. The list pane's controller is still used after this, to look at
    // its emptied selection.
    choose(*panel, 2);
    EXPECT_EQ(panel->currentPrintContainer(), panel->currentCalendarView());
    EXPECT_FALSE(panel->currentListView()->superview());
    EXPECT_TRUE(list->tableController().selection().empty()) << "the checks go with the pane";
    choose(*panel, 4);
    EXPECT_EQ(panel->currentPrintContainer(), panel->currentListView());
    // The details come and go with the disclosure button.
    const auto& box = list->outlets().detailBox;
    // Opened first and then closed, so both directions of the same button are covered.
    for (const int state : {1, 0}) {
        list->outlets().detailsButton->setState(state);
        list->toggleDetails(list->outlets().detailsButton);
        EXPECT_EQ(box->superview() != nullptr, state == 1);
    }
}

// A title typed for the list but not confirmed with Return is the one
// printed: printing ends the editing and takes it.
TEST_F(DyPrintEventListControllerTest, ATitleTypedButNotConfirmedIsPrinted)
{
    DyPrintEventListController* list = openList();
    ASSERT_TRUE(list);
    platform::TextField* title = panel->outlets().titleField;
    title->setStringValue(QStringLiteral("Errands"));
    // Confirms a first title, so that a saved value exists which the unconfirmed one must replace.
    panel->updateTitleFieldAction(title);
    // Puts the field in editing; the text set next is then pending and not yet saved, as the
    // following check shows.
    ASSERT_TRUE(panel->window()->makeFirstResponder(title));
    title->setStringValue(QStringLiteral("Spring errands"));
    EXPECT_EQ(panel->savedTitleString(), QStringLiteral("Errands"));
    const QString path = m_folder.filePath(QStringLiteral("typed-title.pdf"));
    panel->runPrintJobAction(nullptr);
    answerPrintDialog(*panel, path);
    // The file is written while the event loop runs, so the test waits for it to have content
    // before reading it.
    ASSERT_TRUE(runUntil([&] { return QFileInfo(path).size() > 0; }));
    const QString text = PDFProbes::pageText(PDFProbes::words(path), 1);
    EXPECT_TRUE(text.contains(QStringLiteral("Spring errands"))) << text.toStdString();
    // The search is case-sensitive, so "Spring errands" with its small e does not count as a match
    // for the old title "Errands".
    EXPECT_FALSE(text.contains(QStringLiteral("Errands"))) << text.toStdString();
    EXPECT_EQ(panel->savedTitleString(), QStringLiteral("Spring errands"));
}

// HTML of the list: with the title box off only "SummarizeValue" goes in,
// the page is made from "PrintList" with an empty title, and it holds the
// listed items.
TEST_F(DyPrintEventListControllerTest, ExportsTheListAsHTML)
{
    struct Writer : DyEventHTMLSupport {
        // Writes the "Style" option into the class attribute, so the exported page shows which
        // style each item was asked for.
        QString HTMLRepresentationWithDictionary(const Event& event, const QVariantMap& options) override
        {
            // Both values go into one arg() call, so a percent sequence inside a summary is not
            // taken for a place marker.
            return QStringLiteral("<p class=\"%1\">%2</p>\n").arg(options.value("Style").toString(), event.summary()->string());
        }
    };
    // The support object is installed for the whole process and is removed again at the end of the
    // test.
    DyEventHTMLSupport::install(std::make_shared<Writer>());
    DyPrintEventListController* list = openList();
    ASSERT_TRUE(list);
    listKind(list, Kind::Events, false);
    listKind(list, Kind::Notes, false);
    EXPECT_TRUE(panel->outlets().exportHTMLButton->isEnabled());
    panel->outlets().displayTitleButton->setState(0);
    panel->displayTitleAction(panel->outlets().displayTitleButton);
    // The exact map is compared, so any key for the title would fail. "Style" is not in it either,
    // yet the items below carry class "list", so it is added during the export.
    EXPECT_EQ(panel->HTMLOptions(), (QVariantMap{{QStringLiteral("SummarizeValue"), 1.0}}));
    const QString path = m_folder.filePath(QStringLiteral("list.html"));
    ASSERT_TRUE(panel->exportHTMLToPath(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(html.contains(QStringLiteral("<title></title>"))) << html.left(400).toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("<h1></h1>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<div class=\"printlist\">"))) << "the PrintList template";
    EXPECT_FALSE(html.contains(QStringLiteral("list-title")));
    EXPECT_TRUE(html.contains(QStringLiteral("class=\"list-content\"")));
    // Matches the opening tag together with the summary, which checks the style and the item at
    // once.
    for (const char* summary : {"Send the report", "Buy tickets", "Plan the trip", "Renew passport"})
        EXPECT_TRUE(html.contains(QStringLiteral("<p class=\"list\">") + QString::fromLatin1(summary))) << summary;
    EXPECT_FALSE(html.contains(QStringLiteral("Team meeting")));
    DyEventHTMLSupport::install(nullptr);
}

// Only the ticked calendars are listed and printed, and the legend names
// them; with none ticked the window's calendars are listed.
TEST_F(DyPrintEventListControllerTest, ListsExactlyTheTickedCalendars)
{
    // A second calendar with one to-do of its own.
    const QString package = m_folder.filePath(QStringLiteral("Family.calendar"));
    ASSERT_TRUE(QDir().mkpath(package));
    const QByteArray header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<!DOCTYPE daybrookml PUBLIC \"-//NORWENT//DTD DAYBROOKML 1.0//EN\" "
                              "\"http://www.norwent.com/DTD/daybrookml_1.0.xml\">\n";
    // Events and notes have no items but still get a file, so the package holds all three
    // documents.
    const std::pair<const char*, QByteArray> documents[] = {
        {"events", {}},
        {"todos", "<ToDo startTime=\"2005-03-12 10:00:00\" endTime=\"2005-03-12 11:00:00\" uid=\"family-1\" sequence=\"0\" "
                  "status=\"needs-action\"><summary>Call grandma</summary></ToDo>\n"},
        {"notes", {}}};
    for (const auto& [name, items] : documents) {
        QFile file(package + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".xml"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The root element bears the name of the file. The QFile closes at the end of each round,
        // so the contents are on disk before the calendar is loaded.
        file.write(header + "<" + name + ">\n" + items + "</" + name + ">\n");
    }
    const QUrl url = DyDocumentLocation::withPath(package).url();
    auto& context = DyXMLEditingContext::defaultEditingContext();
    // The documents are loaded before the calendar is looked up by the same location.
    ASSERT_TRUE(context.documentsFromPath(DyDocumentLocation::withURL(url), CalendarModel::entities()));
    const DyCalendarRef family = DyCalendar::calendarWithURL(DyDocumentLocation::withURL(url));

    window = windowOf(QStringLiteral("Week"), day(2005, 3, 16));
    const DyCalendarRef march = window->calendars.front();
    window->calendars.push_back(family);
    // The window's list and the model's are separate, so the model has to be given the extended
    // list as well.
    window->model->setCalendarsToDisplay(window->calendars);
    panel = std::make_shared<RecordingPanel>();
    panelFor(window, panel);
    panel->outlets().displayLegendButton->setState(1);
    choose(*panel, 4);
    auto* list = pane<DyPrintEventListController>(*panel);
    ASSERT_TRUE(list);
    setDates(list, day(2005, 3, 1), day(2005, 3, 31));
    listKind(list, Kind::Events, false);
    listKind(list, Kind::Notes, false);
    struct Case {
        const char* name;
        DyCalendarList ticked;
        QStringList expected;
    };
    const QStringList marchToDos{"Send the report", "Buy tickets", "Plan the trip", "Renew passport"};
    QStringList both = marchToDos;
    // The to-do of March 12 sorts between "Plan the trip" and "Renew passport", hence index 3 of
    // the merged list.
    both.insert(3, QStringLiteral("Call grandma"));
    for (const Case& c : {Case{"the second", {family}, {"Call grandma"}}, Case{"the first", {march}, marchToDos},
                          Case{"none", {}, both}}) {
        list->tableController().setSelection(c.ticked);
        list->selectionForCalendar(family, false, 1);
        list->outlets().sortOrderButton->setState(1);
        list->update();
        EXPECT_EQ(listed(), c.expected) << c.name;
        // With nothing ticked the legend falls back to the window's calendars, just as the list
        // does.
        const DyCalendarList legend = c.ticked.empty() ? window->calendars : c.ticked;
        ASSERT_TRUE(panel->legendView()) << c.name;
        EXPECT_EQ(panel->legendView()->calendars(), legend) << c.name;
        const QString text = PDFProbes::pageText(printed(QStringLiteral("calendars-") + QString::fromLatin1(c.name)), 1);
        // Comparing two truth values tests presence and absence in one line, depending on what the
        // case expects.
        EXPECT_EQ(text.contains(QStringLiteral("Call grandma")), c.expected.contains(QStringLiteral("Call grandma"))) << c.name;
        EXPECT_EQ(text.contains(QStringLiteral("Renew passport")), c.expected.contains(QStringLiteral("Renew passport"))) << c.name;
    }
    panel->cancel(nullptr);
    // The editing context is shared, so the extra calendar is closed again once the panel has been
    // dismissed.
    context.closeDocumentsForPath(DyDocumentLocation::withURL(url), CalendarModel::entities());
}
