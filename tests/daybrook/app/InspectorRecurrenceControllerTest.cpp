/*
 * Drives the inspector's Repeat page with simulated choices, clicks and typing, then compares the
 * stored rule, the number of EventChanged notifications and the state of the controls with
 * expected text. Several tests run tables of steps in which each step starts from the rule the one
 * before it left, so the order of the rows matters. The input helpers process pending events
 * before they return, so the checks read a settled state. The other tests cover undo, items that
 * cannot repeat, a locked item, and a second document and the saved file.
 */
#include "InspectorRecurrenceFixture.h"

namespace {

using platform::CalendarDate;

// The end matrix's selected tag, and the state of the count and date fields.
QString endControls(const InspectorRecurrenceController& pane)
{
    // Without a selected cell the text says "end none", so a missing selection shows up as a
    // failed comparison.
    const platform::CellRef cell = pane.repeatEndMatrix()->selectedCell();
    // The date is reported only as empty or shown, so its display format does not matter here. A
    // disabled field gets " (off)" after it: "count 1 (off)" means that the field still shows 1
    // although the rule has no count.
    return QStringLiteral("end %1, count %2%3, date %4%5")
        .arg(cell ? QString::number(cell->tag()) : QStringLiteral("none"), pane.repeatCountField()->stringValue(),
             pane.repeatCountField()->isEnabled() ? QString() : QStringLiteral(" (off)"),
             pane.repeatUntilField()->stringValue().isEmpty() ? QStringLiteral("empty") : QStringLiteral("shown"),
             pane.repeatUntilField()->isEnabled() ? QString() : QStringLiteral(" (off)"));
}

// One item, TH on Thursday 11 March, goes through sixteen steps without being inspected anew, so
// values kept from one frequency to the next are checked too.
TEST_F(InspectorRecurrenceTest, EachChoiceOfThePaneStoresOneChangedRuleOrNothing)
{
    InspectorRecurrenceController* p = inspect("TH");
    ASSERT_TRUE(p);
    // The weekly controller exists before there is a weekly rule. The lambdas below capture this
    // pointer and p by reference, so both have to outlive the whole table.
    const auto week = dynamic_cast<InspectorRRuleWeekController*>(p->weekController());
    struct Step {
        const char* what;
        std::function<void()> action;
        const char* rule;
        // Notifications expected from this step alone; 0 means that the choice stored nothing.
        int changes;
        const char* controls;
    };
    // Pop-up tags 0 to 4 are none, daily, weekly, monthly and yearly; tags 0, 1 and 2 of the end
    // matrix are no end, count and end date. Choosing the count drops the date and the other way
    // round. The selected end cell follows the stored rule, so typing count 0 moves the selection
    // back to cell 0.
    const std::vector<Step> steps = {
        {"no repetition for an item without rule", [&] { choose(p->repeatByButton(), 0); }, "none", 0,
         "end 0, count  (off), date empty (off)"},
        {"a new repetition: weekly on the start's weekday", [&] { choose(p->repeatByButton(), 2); },
         "weekly/1 count - until - byDay th byRange -", 1, "end 0, count 1 (off), date shown (off)"},
        {"Monday on", [&] { clickCell(week->weekMatrix(), 1); }, "weekly/1 count - until - byDay mo,th byRange -", 1,
         "end 0, count 1 (off), date shown (off)"},
        {"the same frequency again: the defaults replace the days", [&] { choose(p->repeatByButton(), 2); },
         "weekly/1 count - until - byDay th byRange -", 1, "end 0, count 1 (off), date shown (off)"},
        {"interval 2", [&] { type(week->repeatIntervalField(), QStringLiteral("2")); },
         "weekly/2 count - until - byDay th byRange -", 1, "end 0, count 1 (off), date shown (off)"},
        {"the count cell without count", [&] { clickCell(p->repeatEndMatrix(), 1); },
         "weekly/2 count 1 until - byDay th byRange -", 1, "end 1, count 1, date shown (off)"},
        {"count 3", [&] { type(p->repeatCountField(), QStringLiteral("3")); },
         "weekly/2 count 3 until - byDay th byRange -", 1, "end 1, count 3, date shown (off)"},
        {"weekly to monthly keeps interval and count", [&] { choose(p->repeatByButton(), 3); },
         "monthly/2 count 3 until - byDay - byRange byMonthDay:11", 1, "end 1, count 3, date shown (off)"},
        {"the date cell stores the proposed day (the item's, still to come) in full",
         [&] { clickCell(p->repeatEndMatrix(), 2); },
         "monthly/2 count - until 2027-03-11 23:59:59 byDay - byRange byMonthDay:11", 1, "end 2, count 1 (off), date shown"},
        {"monthly to yearly keeps interval and end", [&] { choose(p->repeatByButton(), 4); },
         "yearly/2 count - until 2027-03-11 23:59:59 byDay - byRange byMonth:3", 1, "end 2, count 1 (off), date shown"},
        {"and back to monthly", [&] { choose(p->repeatByButton(), 3); },
         "monthly/2 count - until 2027-03-11 23:59:59 byDay - byRange byMonthDay:11", 1, "end 2, count 1 (off), date shown"},
        {"the count cell removes the end date", [&] { clickCell(p->repeatEndMatrix(), 1); },
         "monthly/2 count 1 until - byDay - byRange byMonthDay:11", 1, "end 1, count 1, date shown (off)"},
        {"count 0 removes the count", [&] { type(p->repeatCountField(), QStringLiteral("0")); },
         "monthly/2 count - until - byDay - byRange byMonthDay:11", 1, "end 0, count 1 (off), date shown (off)"},
        {"never ends without count or end: nothing", [&] { clickCell(p->repeatEndMatrix(), 0); },
         "monthly/2 count - until - byDay - byRange byMonthDay:11", 0, "end 0, count 1 (off), date shown (off)"},
        {"an interval that is no number is none", [&] { type(p->monthController()->repeatIntervalField(), QStringLiteral("x")); },
         "monthly/- count - until - byDay - byRange byMonthDay:11", 1, "end 0, count 1 (off), date shown (off)"},
        {"a negative count is none", [&] {
             // The click alone stores count 1 and the typed -4 removes it again, hence 2 changes.
             // The interval cleared by the step before stays unset.
             clickCell(p->repeatEndMatrix(), 1);
             type(p->repeatCountField(), QStringLiteral("-4"));
         },
         "monthly/- count - until - byDay - byRange byMonthDay:11", 2, "end 0, count 1 (off), date shown (off)"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Reset for each step, so that a surplus change is reported at the step that caused it.
        m_changes = 0;
        step.action();
        EXPECT_EQ(rule("TH"), QString::fromLatin1(step.rule));
        EXPECT_EQ(m_changes, step.changes);
        // This one is fatal: the remaining steps act on p and week, which must still belong to the
        // page on show.
        ASSERT_EQ(pane(), p);
        EXPECT_EQ(endControls(*p), QString::fromLatin1(step.controls));
    }
    // Every stored change is one undo step: back to no rule at all.
    int undos = 0;
    // Stops as soon as the item has no rule, so an older undo step would be neither taken nor
    // counted.
    while (undo().canUndo() && item("TH")->recurrence()) {
        undo().undo();
        ++undos;
    }
    EXPECT_EQ(rule("TH"), QStringLiteral("none"));
    // The sum of the changes column: twelve steps with 1 each up to count 0, then 0, 1 and 2,
    // which gives 12 + 0 + 1 + 2 = 15. A new row that stores something has to raise this number as
    // well.
    EXPECT_EQ(undos, 15);
}

TEST_F(InspectorRecurrenceTest, TheEndMatrixShowsCountBeforeDateAndTheDateCellProposesADay)
{
    // Both stored (by another program): the count cell, the date still shown.
    const auto th = item("TH");
    // Built by hand and added through the document, because the pane removes the count when a date
    // is chosen and the date when a count is chosen, so it cannot produce this rule.
    auto both = std::make_shared<Recurrence>();
    both->setFrequenceType(Recurrence::Weekly);
    both->setCount(3);
    both->setUntil(at(2027, 4, 1, 23));
    m_document->addRecurrence(both, th, nullptr);
    InspectorRecurrenceController* p = inspect("TH");
    ASSERT_TRUE(p);
    EXPECT_EQ(endControls(*p), QStringLiteral("end 1, count 3, date shown"));
    // Day 1 comes from the stored 1 April. Had the pane shown a proposal for TH instead, this
    // would be 11.
    EXPECT_EQ(p->repeatUntilField()->objectValue().value<CalendarDate>().dayOfMonth(), 1);

    struct Case {
        const char* uid;
        const char* what;
        QString typed; // after the date cell was chosen; null: nothing typed
        const char* until;
    };
    // The proposal depends on today, 10 March: MO of 8 March is past and gets today, DUE gets its
    // due day, 17 March. An emptied field falls back to the item's day even when that is past, so
    // MO gets 8 March there. The last two rows meet MO and DUE again with the rules the first two
    // rows left.
    const Case cases[] = {
        {"MO", "an item of the past: today", QString(), "2027-03-10 23:59:59"},
        {"DUE", "an item due next week: its due day", QString(), "2027-03-17 23:59:59"},
        {"MO", "an emptied field: the item's own day", QStringLiteral(""), "2027-03-08 23:59:59"},
        {"DUE", "text that is no date: as it was", QStringLiteral("xyz"), "2027-03-17 23:59:59"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        p = inspect(c.uid);
        ASSERT_TRUE(p);
        // A repetition is chosen first, so that there is a rule to carry the end date.
        choose(p->repeatByButton(), 1);
        clickCell(p->repeatEndMatrix(), 2);
        // Null and empty differ: QString() skips the typing, while QStringLiteral("") is not null
        // and makes type() delete the field's text and press Return.
        if (!c.typed.isNull())
            type(p->repeatUntilField(), c.typed);
        const auto stored = item(c.uid)->recurrence();
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->until().descriptionWithCalendarFormat(QStringLiteral("%Y-%m-%d %H:%M:%S")), QString::fromLatin1(c.until));
        // The format has to be the same in each case, whether the day was proposed, taken from the
        // item or kept after unusable text.
        EXPECT_EQ(stored->until().calendarFormat(), CalendarDate::ZonedDateTimeFormat);
        EXPECT_FALSE(stored->count());
    }
}

// S has its occurrences of 8 and 15 March moved to 14:00. Removing the rule has to take both
// along, and a single undo has to bring back the rule and both of them.
TEST_F(InspectorRecurrenceTest, RemovingASeriesWithChangedOccurrencesIsOneUndoStep)
{
    // item() skips events with a recurid, so this is the series itself and not one of the changed
    // occurrences, which share its uid. The pointer is kept to read the rule after the inspector
    // has let go of the item.
    const auto series = item("S");
    const CalendarModel& model = *m_document->calendarModel();
    // The list is optional; value_or makes a missing list count as an empty one, here and in the
    // checks below.
    ASSERT_EQ(model.items().replacementsForRecurrentEvent(*series).value_or(ReplacementStore::EventList()).size(), 2u);
    InspectorRecurrenceController* p = inspect("S");
    ASSERT_TRUE(p);
    choose(p->repeatByButton(), 0);
    EXPECT_EQ(rule(series), QStringLiteral("none"));
    EXPECT_TRUE(model.items().replacementsForRecurrentEvent(*series).value_or(ReplacementStore::EventList()).empty());
    // Their deletion was no edit of the inspector's: it lets go of the item.
    EXPECT_EQ(m_inspector->currentInspector(), m_inspector->noEventView());
    EXPECT_EQ(m_inspector->messageField()->stringValue(), QStringLiteral("No event selected"));

    undo().undo();
    EXPECT_EQ(rule(series), QStringLiteral("weekly/1 count - until - byDay mo byRange -"));
    EXPECT_EQ(model.items().replacementsForRecurrentEvent(*series).value_or(ReplacementStore::EventList()).size(), 2u);
    // With nothing left to undo, the rule and the two deletions cannot have been recorded as
    // separate steps.
    EXPECT_FALSE(undo().canUndo());
}

TEST_F(InspectorRecurrenceTest, ItemsThatCannotRepeatSayWhy)
{
    const auto series = item("S");
    // Taking the front needs a list with at least one entry, which the two changed occurrences of
    // S provide.
    const auto replacement = m_document->calendarModel()->items().replacementsForRecurrentEvent(*series)->front();
    struct Case {
        std::shared_ptr<Event> event;
        const char* message;
    };
    const Case cases[] = {
        {item("ND"), "Event has no start time and can't set to repeat"},
        {replacement, "Events being part of a serie can't set to repeat"},
        {nullptr, "No event selected"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Set directly, since inspect() looks items up by uid and item() never returns a changed
        // occurrence.
        m_inspector->setEvent(c.event);
        EXPECT_EQ(m_inspector->currentInspector(), m_inspector->noEventView());
        EXPECT_EQ(m_inspector->messageField()->stringValue(), QString::fromLatin1(c.message));
    }
    // An item that could repeat shows the placeholder's reason under the pop-up.
    InspectorRecurrenceController* p = inspect("MO");
    ASSERT_TRUE(p);
    // MO has a start and belongs to no series, so the Repeat page itself appears, with the
    // placeholder where the sub-pane of a frequency would be.
    EXPECT_EQ(p->currentSubview(), p->noSubviewController()->contentView().get());
    EXPECT_EQ(p->noSubviewController()->messageField()->stringValue(), QStringLiteral("Event is not set to repeat"));
}

// The item's start supplies the defaults. For the n-th weekday, 8 June is the second Tuesday, (8 -
// 1) / 7 + 1 = 2, giving 2tu, and 16 May the third Sunday, giving 3su. 29 January is the fifth
// Friday and is stored as the last one, -1fr.
TEST_F(InspectorRecurrenceTest, TheRuleSubPanesStoreWeekdaysMonthDaysAndMonths)
{
    struct Step {
        const char* what;
        std::function<void(InspectorRecurrenceController&)> action;
        const char* rule;
        int changes;
    };
    // Looked up from the pane at each use: the tables are built before an item is inspected, so
    // there is no controller to capture yet.
    const auto week = [](InspectorRecurrenceController& p) {
        return dynamic_cast<InspectorRRuleWeekController*>(p.weekController());
    };
    const auto month = [](InspectorRecurrenceController& p) {
        return dynamic_cast<InspectorRRuleMonthController*>(p.monthController());
    };
    const auto year = [](InspectorRecurrenceController& p) {
        return dynamic_cast<InspectorRRuleYearController*>(p.yearController());
    };
    // Each item starts without a rule, and its steps build on one another. Weekday tags run from 1
    // for Monday to 6 for Saturday, and month cells carry the number of the month.
    const struct {
        const char* uid;
        std::vector<Step> steps;
    } tables[] = {
        {"TH",
         {{"weekly on a Thursday", [](auto& p) { choose(p.repeatByButton(), 2); }, "weekly/1 count - until - byDay th byRange -", 1},
          {"Monday and Friday added",
           [&](auto& p) {
               // Two clicks store two changes. The days are written in week order, with Monday
               // before the Thursday that was there first.
               clickCell(week(p)->weekMatrix(), 1);
               clickCell(week(p)->weekMatrix(), 5);
           },
           "weekly/1 count - until - byDay mo,th,fr byRange -", 2},
          {"Thursday and Friday off", [&](auto& p) {
               // This leaves Monday alone. A weekly rule never ends up without a day here: when
               // the next step turns Monday off too, the start's weekday, th, takes its place.
               clickCell(week(p)->weekMatrix(), 4);
               clickCell(week(p)->weekMatrix(), 5);
           },
           "weekly/1 count - until - byDay mo byRange -", 2},
          {"the last cell off: the start's weekday", [&](auto& p) { clickCell(week(p)->weekMatrix(), 1); },
           "weekly/1 count - until - byDay th byRange -", 1},
          {"daily after weekly clears both keys", [](auto& p) { choose(p.repeatByButton(), 1); },
           "daily/1 count - until - byDay - byRange -", 1}}},
        {"D31", {{"monthly on the 31st", [](auto& p) { choose(p.repeatByButton(), 3); }, "monthly/1 count - until - byDay - byRange byMonthDay:31", 1},
                 {"the 1st and 15th added", [&](auto& p) {
                      // The 1st and 15th are in the big matrix and the 31st in the small one; the
                      // stored list joins both in ascending order.
                      clickCell(month(p)->bigMatrix(), 1);
                      clickCell(month(p)->bigMatrix(), 15);
                  },
                  "monthly/1 count - until - byDay - byRange byMonthDay:1,15,31", 2},
                 {"the fourth Monday in the pop-ups clears the month days", [&](auto& p) {
                      // The weekday mode is not switched on first: using the pop-ups is enough to
                      // replace byMonthDay with a weekday.
                      choose(month(p)->countDayButton(), 4);
                      choose(month(p)->weekDayButton(), 1);
                  },
                  "monthly/1 count - until - byDay 4mo byRange -", 2}}},
        {"F29", {{"monthly", [](auto& p) { choose(p.repeatByButton(), 3); }, "monthly/1 count - until - byDay - byRange byMonthDay:29", 1},
                 {"n-th weekday on Friday the 29th", [&](auto& p) { click(month(p)->byWeekDayButton()); },
                  "monthly/1 count - until - byDay -1fr byRange -", 1}}},
        {"T8", {{"monthly", [](auto& p) { choose(p.repeatByButton(), 3); }, "monthly/1 count - until - byDay - byRange byMonthDay:8", 1},
                {"n-th weekday on Tuesday the 8th", [&](auto& p) { click(month(p)->byWeekDayButton()); },
                 "monthly/1 count - until - byDay 2tu byRange -", 1},
                {"fourth Monday in the pop-ups", [&](auto& p) {
                     // Ordinal and weekday are two choices, so going from 2tu to 4mo takes 2
                     // changes.
                     choose(month(p)->countDayButton(), 4);
                     choose(month(p)->weekDayButton(), 1);
                 },
                 "monthly/1 count - until - byDay 4mo byRange -", 2},
                {"the same ordinal and weekday again", [&](auto& p) {
                     // Choosing what the rule already holds must not store it again, or each such
                     // choice would add an undo step without effect.
                     choose(month(p)->countDayButton(), 4);
                     choose(month(p)->weekDayButton(), 1);
                 },
                 "monthly/1 count - until - byDay 4mo byRange -", 0},
                {"back to month days: the start's day", [&](auto& p) { click(month(p)->byMonthDayButton()); },
                 "monthly/1 count - until - byDay - byRange byMonthDay:8", 1}}},
        {"SU3", {{"yearly in May", [](auto& p) { choose(p.repeatByButton(), 4); }, "yearly/1 count - until - byDay - byRange byMonth:5", 1},
                 {"March and September on, May off", [&](auto& p) {
                      // May goes off last, so at least one month stays on throughout and no click
                      // meets an empty matrix.
                      clickCell(year(p)->monthMatrix(), 3);
                      clickCell(year(p)->monthMatrix(), 9);
                      clickCell(year(p)->monthMatrix(), 5);
                  },
                  "yearly/1 count - until - byDay - byRange byMonth:3,9", 3},
                 {"the check box on the third Sunday", [&](auto& p) { click(year(p)->byWeekDayButton()); },
                  "yearly/1 count - until - byDay 3su byRange byMonth:3,9", 1},
                 {"the last Saturday in the pop-ups", [&](auto& p) {
                      // Ordinal tag -1 is the last such weekday. Unlike the monthly sub-pane,
                      // where a weekday replaces the month days, the yearly one keeps byMonth
                      // beside byDay.
                      choose(year(p)->countDayButton(), -1);
                      choose(year(p)->weekDayButton(), 6);
                  },
                  "yearly/1 count - until - byDay -1sa byRange byMonth:3,9", 2},
                 {"the check box off", [&](auto& p) { click(year(p)->byWeekDayButton()); },
                  "yearly/1 count - until - byDay - byRange byMonth:3,9", 1}}},
    };
    for (const auto& table : tables) {
        SCOPED_TRACE(table.uid);
        InspectorRecurrenceController* p = inspect(table.uid);
        ASSERT_TRUE(p);
        for (const Step& step : table.steps) {
            SCOPED_TRACE(step.what);
            m_changes = 0;
            step.action(*p);
            EXPECT_EQ(rule(table.uid), QString::fromLatin1(step.rule));
            EXPECT_EQ(m_changes, step.changes);
        }
    }
}

// The mode decides which half of the sub-pane is enabled, while both halves go on showing their
// values.
TEST_F(InspectorRecurrenceTest, TheMonthlySubPaneShowsItsMode)
{
    InspectorRecurrenceController* p = inspect("T8");
    ASSERT_TRUE(p);
    choose(p->repeatByButton(), 3);
    auto* month = dynamic_cast<InspectorRRuleMonthController*>(p->monthController());
    // In "days 1/0 on" one day is on in the big matrix and none in the small one, and the cell of
    // day 1 tells whether the days are enabled. "modes 10" means month days chosen and weekday
    // not; "pop-ups 2 2" is the second Tuesday.
    const auto shown = [&] {
        return QStringLiteral("days %1/%2 %3, modes %4%5, pop-ups %6 %7%8")
            .arg(QString::number(onTags(month->bigMatrix()).size()), QString::number(onTags(month->smallMatrix()).size()),
                 month->bigMatrix()->cellWithTag(1)->isEnabled() ? QStringLiteral("on") : QStringLiteral("off"),
                 QString::number(month->byMonthDayButton()->state()), QString::number(month->byWeekDayButton()->state()),
                 QString::number(month->countDayButton()->selectedTag()), QString::number(month->weekDayButton()->selectedTag()),
                 month->countDayButton()->isEnabled() ? QString() : QStringLiteral(" (off)"));
    };
    EXPECT_EQ(shown(), QStringLiteral("days 1/0 on, modes 10, pop-ups 2 2 (off)"));
    click(month->byWeekDayButton());
    EXPECT_EQ(shown(), QStringLiteral("days 1/0 off, modes 01, pop-ups 2 2"));
    // The 8th stays on in the disabled matrix although the rule now holds 2tu and no month day.
    EXPECT_EQ(onTags(month->bigMatrix()), QList<int>{8});
}

TEST_F(InspectorRecurrenceTest, ALockedItemDisablesEveryControl)
{
    InspectorRecurrenceController* p = inspect("L");
    ASSERT_TRUE(p);
    auto* month = dynamic_cast<InspectorRRuleMonthController*>(p->monthController());
    // L has a monthly rule, so the monthly sub-pane must be the one on show; otherwise the checks
    // below would look at controls the user does not see.
    ASSERT_EQ(p->currentSubview(), month->contentView().get());
    const auto cellsOff = [](const platform::Matrix* matrix) {
        return std::none_of(matrix->cells().begin(), matrix->cells().end(), [](const auto& cell) { return cell->isEnabled(); });
    };
    EXPECT_FALSE(p->repeatByButton()->isEnabled());
    EXPECT_TRUE(cellsOff(p->repeatEndMatrix()));
    EXPECT_FALSE(p->repeatCountField()->isEnabled());
    EXPECT_FALSE(p->repeatUntilField()->isEnabled());
    EXPECT_FALSE(p->repeatUntilButton()->isEnabled());
    EXPECT_FALSE(month->repeatIntervalField()->isEnabled());
    EXPECT_TRUE(cellsOff(month->bigMatrix()));
    EXPECT_TRUE(cellsOff(month->smallMatrix()));
    EXPECT_FALSE(month->byMonthDayButton()->isEnabled());
    EXPECT_FALSE(month->byWeekDayButton()->isEnabled());
    EXPECT_FALSE(month->countDayButton()->isEnabled());
    EXPECT_FALSE(month->weekDayButton()->isEnabled());
    // A click on a disabled cell stores nothing.
    clickCell(month->bigMatrix(), 20);
    // The click was sent to the panel as a mouse event, so it met the disabled state as a user's
    // click would. Had it counted, the rule would read byMonthDay:12,20.
    EXPECT_EQ(rule("L"), QStringLiteral("monthly/2 count 4 until - byDay - byRange byMonthDay:12"));
    EXPECT_EQ(m_changes, 0);
}

// The picked day arrives as midnight but is stored as 23:59:59. With midnight as the end, the
// occurrence at 09:00 on that last Friday would be lost.
TEST_F(InspectorRecurrenceTest, ASeriesEndingOnAFridayHasThatFridayInEveryDocumentAndInTheFile)
{
    m_second = openAnother(m_file);
    ASSERT_TRUE(m_second);
    // The first window is the one in front, whose document the inspector edits.
    m_controller->window()->makeKeyAndOrderFront();
    m_controller->window()->makeMainWindow();
    const CalendarDate monday = at(2027, 3, 15, 0);
    const CalendarDate nextMonday = at(2027, 3, 22, 0);
    // Gives one word for each day from 15 to 22 March, both included, so eight words. The uid is
    // compared as a whole word because S also falls on these Mondays.
    const auto mondayItems = [&](const CalendarDocument& document) {
        QString shown = days(document, monday, nextMonday);
        // Only the Monday item's occurrences.
        QStringList kept;
        for (const QString& day : shown.split(QStringLiteral(" | ")))
            kept += day.split(u' ').contains(QStringLiteral("MO")) ? QStringLiteral("MO") : QStringLiteral("-");
        return kept.join(u' ');
    };
    // The item's own day is 8 March, before this range, so MO can appear here only through its
    // repetition.
    ASSERT_EQ(mondayItems(*m_second), QStringLiteral("- - - - - - - -"));

    InspectorRecurrenceController* p = inspect("MO");
    ASSERT_TRUE(p);
    choose(p->repeatByButton(), 2);
    clickCell(dynamic_cast<InspectorRRuleWeekController*>(p->weekController())->weekMatrix(), 5);
    // This first stores the proposal, today, as MO is past; the Friday picked below then replaces
    // it.
    clickCell(p->repeatEndMatrix(), 2);
    const CalendarDate friday = at(2027, 3, 19, 0);
    // Picked in the month picker, which hands the day to the field.
    p->repeatUntilField()->willSetObjectValue(friday);
    EXPECT_EQ(rule("MO"), QStringLiteral("weekly/1 count - until 2027-03-19 23:59:59 byDay mo,fr byRange -"));
    // Checked before the document is saved, so the second document must learn of the rule without
    // a changed file. Monday 22 March comes after the end and stays empty.
    EXPECT_EQ(mondayItems(*m_second), QStringLiteral("MO - - - MO - - -"));
    EXPECT_EQ(mondayItems(*m_document), QStringLiteral("MO - - - MO - - -"));

    m_document->saveDocument(nullptr);
    const QString events = QString::fromUtf8(readTestFile(m_file + QStringLiteral("/events.xml")));
    // MO has the only rule with an end date, so the first match is the right one. From here on
    // this variable hides the at() that makes dates.
    const qsizetype at = events.indexOf(QStringLiteral("until=\""));
    ASSERT_GE(at, 0) << events.toStdString();
    // The 7 is the length of the searched text including its quote. With a match at 100 the value
    // starts at 107, and a closing quote at 130 gives 130 - 100 - 7 = 23 characters.
    const QString stored = events.mid(at + 7, events.indexOf(u'"', at + 7) - at - 7);
    const auto reread = CalendarDate::fromDocumentText(stored);
    ASSERT_TRUE(reread) << stored.toStdString();
    EXPECT_EQ(reread->descriptionWithCalendarFormat(QStringLiteral("%Y-%m-%d %H:%M:%S")), QStringLiteral("2027-03-19 23:59:59"));
    // The space that ends the prefix requires more text after the time. The prefix also keeps the
    // written day a Friday, not a time converted to another zone.
    EXPECT_TRUE(stored.startsWith(QStringLiteral("2027-03-19 23:59:59 "))) << stored.toStdString();
}

} // namespace
