/*
 * Exercises EventClientView from building its items to announcing its day, mostly through
 * StackingItemView on days of March 2005. A view takes a day model and a layout, and once it is in
 * a window it builds a list of items, one per event of the day. A later layout pass places the
 * items, registers their tool tips and selects the window's chosen event again. The list, the
 * selection and the layout-changed mark are the state the tests watch, while setDayModel() throws
 * the list away and notifications refresh what is there. Notifications go through one shared
 * default center, so posts there reach the view without a direct call.
 */
#include "ItemViewFixture.h"

#include "daybrook/views/AppointmentItem.h"
#include "daybrookLogic/Appointment.h"
#include "platform/ui/ClipView.h"
#include "platform/ui/Image.h"
#include "platform/ui/PasteboardTypes.h"

using platform::Color;
using platform::Notification;
using platform::Point;
using platform::Rect;
using platform::Size;

namespace {

class EventClientViewTest : public ItemViewFixture {
protected:
    // Builds an opaque colour from 8-bit channels. The casts keep only the low byte, so arguments
    // have to stay within 0 to 255.
    static Color rgb(int red, int green, int blue)
    {
        return Color::fromRGBColor(platform::RGBColor{quint8(red), quint8(green), quint8(blue), 255});
    }

    // Keeps the order of the model's events, so the result can be compared directly with
    // summaries() of a view to check both content and order.
    static QStringList summariesOf(const DayModel::EventList& events)
    {
        QStringList names;
        for (const auto& event : events)
            names << event->summary()->string();
        return names;
    }

    // Draws whatever the window holds marked, which runs the layout passes.
    static void display(EventClientView& view) { view.window()->display(); }
};

// The item list has two empty-looking states that must stay apart: a list not built yet, which
// tests false, and a built list, which is dereferenced.
TEST_F(EventClientViewTest, OneItemPerEventOfTheDayInDayOrderOnlyInAWindow)
{
    // The view is created but added to no superview, which is what keeps its list unbuilt even
    // though its day has events.
    auto view = CalendarClientView::create<StackingItemView>(Rect(0, 0, 200, 400), m_model->dayModelForDate(day(2005, 3, 10)),
                                                            CalendarLayout::layoutForTheme("List", "Vertical"));
    EXPECT_FALSE(view->eventItems()) << "no window: nothing is built";
    EXPECT_FALSE(view->autoFormatItems());

    auto shown = viewOn(10);
    EXPECT_TRUE(shown->autoFormatItems());
    const QStringList expected = summariesOf(eventsOn(10));
    // Guards the comparison below: had the fixture's day lost its events, two empty lists would
    // match and prove nothing.
    ASSERT_EQ(expected.size(), 8);
    EXPECT_EQ(summaries(*shown), expected);
    const auto items = *shown->eventItems();
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i]->event(), eventsOn(10)[i]);
        // The item's class name is the event's class name with "Item" appended, so the pairing of
        // event and item types rests on naming.
        EXPECT_EQ(items[i]->className(), items[i]->event()->className() + "Item");
        // Items are 20 points high without gaps: the third (i = 2) starts at y = 40 and the eighth
        // ends at 160. Other tests here derive their visible counts from these numbers.
        EXPECT_EQ(items[i]->frame(), Rect(0, 20.0 * double(i), 200, 20)) << "stacked as the view lays out";
    }
    // Asking for the list again has to hand back the same item objects; a rebuild on each call
    // would lose what was set on them, such as the selection.
    EXPECT_EQ(shown->eventItems()->front(), items.front()) << "built once";
}

// An item carries its own times, separate from those of its event. For the 22nd the series'
// 18:00-19:00 is moved to that day, while the shared event must keep the 8th, since other days'
// items read it too.
TEST_F(EventClientViewTest, AnOccurrenceOfARepeatedItemShowsTheOccurrencesTimes)
{
    auto later = viewOn(22);
    const auto yoga = itemNamedIn(*later, "Yoga");
    ASSERT_TRUE(yoga);
    EXPECT_EQ(yoga->startTime(), day(2005, 3, 22, 18));
    EXPECT_EQ(yoga->endTime(), day(2005, 3, 22, 19));
    EXPECT_EQ(yoga->event()->startTime(), day(2005, 3, 8, 18)) << "the series keeps its start";

    auto first = viewOn(8);
    const auto own = itemNamedIn(*first, "Yoga");
    ASSERT_TRUE(own);
    EXPECT_EQ(own->startTime(), day(2005, 3, 8, 18)) << "the series' own occurrence uses the event's times";
    EXPECT_EQ(own->endTime(), day(2005, 3, 8, 19));
}

// The mark depends on where the shown day lies in the item: for the conference the 14th gives 5,
// the 15th gives 1 and the 16th gives 3. An item that is not cut has 0, so the value also works as
// a truth test.
TEST_F(EventClientViewTest, PiecesOfMultiDayItemsAreMarkedByDay)
{
    const std::vector<std::pair<int, int>> conference = {{14, 5}, {15, 1}, {16, 3}};
    for (const auto& [dayOfMonth, mark] : conference) {
        SCOPED_TRACE(dayOfMonth);
        auto view = viewOn(dayOfMonth);
        const auto item = itemNamedIn(*view, "Conference");
        ASSERT_TRUE(item);
        EXPECT_EQ(item->isFollowUp(), mark);
    }

    // Two whole days ending at midnight: the end counts on the day before.
    auto weekend = std::make_shared<Appointment>();
    weekend->setStartTime(day(2005, 3, 11));
    // Midnight of the 13th is the exclusive end, so the 13th gets no piece and the 12th is the
    // last day, marked 3. Counting the 13th as a day would turn the 12th into a middle piece
    // marked 1.
    weekend->setEndTime(day(2005, 3, 13));
    weekend->setSummary(platform::AttributedString(QStringLiteral("Weekend")));
    const std::vector<std::pair<int, int>> pieces = {{11, 5}, {12, 3}};
    for (const auto& [dayOfMonth, mark] : pieces) {
        SCOPED_TRACE(dayOfMonth);
        // Only the window of this view is wanted; its day is replaced below. The weekend goes into
        // a fresh DayModel, so the fixture's shared model stays as the other days expect it.
        auto view = viewOn(1);
        auto model = std::make_shared<DayModel>(day(2005, 3, dayOfMonth));
        model->insertEvent(weekend);
        // Replacing the day model drops the list built for the 1st, so the next lookup builds
        // items from the new model.
        view->setDayModel(model);
        EXPECT_EQ(itemNamedIn(*view, "Weekend")->isFollowUp(), mark);
    }

    // A view that does not cut items into pieces marks none.
    struct Whole : StackingItemView {
        using StackingItemView::StackingItemView;
        // The one difference from the views above: with the same event and day, the conference on
        // the 15th goes from mark 1 to 0.
        bool wantsDrawFollowUpItems() const override { return false; }
    };
    auto whole = CalendarClientView::create<Whole>(Rect(0, 0, 200, 400), m_model->dayModelForDate(day(2005, 3, 15)),
                                                   CalendarLayout::layoutForTheme("List", "Vertical"));
    // Items are built only inside a window, so the view borrows the one of another view; without
    // this the lookup below would find no list.
    viewOn(1)->window()->contentView()->addSubview(whole);
    EXPECT_EQ(itemNamedIn(*whole, "Conference")->isFollowUp(), 0);
}

// An event's own colour wins over its calendar's: "Team meeting" brings its own blue, while
// "Design review" has none and falls back to the calendar's red.
TEST_F(EventClientViewTest, ColoursFromTheEventTheCalendarAndTheLayout)
{
    auto view = viewOn(10);
    const auto team = itemNamedIn(*view, "Team meeting");
    const auto review = itemNamedIn(*view, "Design review");
    EXPECT_TRUE(team->drawBackground());
    EXPECT_EQ(team->backgroundColor(), rgb(0x33, 0x66, 0xcc));
    EXPECT_TRUE(review->drawBackground()) << "the calendar's colour";
    EXPECT_EQ(review->backgroundColor(), rgb(0xaa, 0, 0));

    // A white calendar gives no background.
    m_calendarNode->setStringValueForAttributeWithName(QStringLiteral("#ffffff"), QStringLiteral("color"));
    // A new view is made because items take their colour when they are built; the first view would
    // keep the old red until a colour notification arrives.
    auto white = viewOn(10);
    EXPECT_FALSE(itemNamedIn(*white, "Design review")->drawBackground());
    EXPECT_TRUE(itemNamedIn(*white, "Team meeting")->drawBackground());

    // "display-colors" NO: no item gets a background.
    const auto plain = CalendarLayout::layoutForTheme("List", "Vertical");
    // The switch is set before the view exists, so its first list is already built without
    // colours. It overrides even an event's own colour, as the loop below covers "Team meeting"
    // too.
    plain->setLayoutValue(false, QStringLiteral("display-colors"));
    auto uncoloured = viewOn(10, Size(200, 400), plain);
    const auto items = *uncoloured->eventItems();
    for (const auto& item : items)
        EXPECT_FALSE(item->drawBackground()) << StackingItemView::summaryOf(item.get()).toStdString();
}

// Every item of a list takes the layout's display switches as they stand
// when the list is built; a list built after a change takes the change.
TEST_F(EventClientViewTest, EveryItemTakesTheLayoutsDisplaySwitchesAsTheListIsBuilt)
{
    const auto layout = CalendarLayout::layoutForTheme("List", "Vertical");
    auto view = viewOn(10, Size(200, 400), layout);
    struct Case {
        const char* what;
        bool time, location, notes, priority, status;
    };
    // The cases run on one view and one layout, so each starts from the state the previous one
    // left. In "mixed" neighbouring switches differ, which exposes an item that reads the value
    // next to its own.
    const Case cases[] = {
        {"shown", true, true, true, true, true},
        {"hidden", false, false, false, false, false},
        {"mixed", true, false, true, false, true},
    };
    for (const Case& c : cases) {
        layout->setShowTime(c.time);
        layout->setLayoutValue(c.location, QStringLiteral("display-location"));
        layout->setLayoutValue(c.notes, QStringLiteral("display-note"));
        layout->setLayoutValue(c.priority, QStringLiteral("display-priority"));
        layout->setLayoutValue(c.status, QStringLiteral("display-status"));
        // Changing the layout does not touch existing items; this call builds the list again from
        // the current switches. The list has to be fetched after it, as items held from before
        // would show the old values.
        view->updateEventItems();
        const auto items = view->eventItems();
        // An empty or missing list would let the loop below pass without checking a single item.
        ASSERT_TRUE(items && items->size() == eventsOn(10).size()) << c.what;
        for (const auto& item : *items) {
            const std::string name = c.what + (" " + StackingItemView::summaryOf(item.get()).toStdString());
            if (!item->isFollowUp() || item->isStartingFollowUp())  // a later day's piece shows no time
                EXPECT_EQ(item->displayTime(), c.time) << name;
            EXPECT_EQ(item->displayLocation(), c.location) << name;
            EXPECT_EQ(item->displayNotes(), c.notes) << name;
            EXPECT_EQ(item->displayPriority(), c.priority) << name;
            EXPECT_EQ(item->displayStatus(), c.status) << name;
        }
    }
}

// The items are held across the notifications, so the expectations show that existing items are
// recoloured in place and not replaced by new ones.
TEST_F(EventClientViewTest, ACalendarColourChangeRecoloursTheItems)
{
    auto view = viewOn(10);
    const auto team = itemNamedIn(*view, "Team meeting");
    const auto review = itemNamedIn(*view, "Design review");
    m_calendarNode->setStringValueForAttributeWithName(QStringLiteral("#00aa00"), QStringLiteral("color"));
    auto& center = platform::NotificationCenter::defaultCenter();

    // The node already holds the new green here, yet the item stays red: items keep a copy of the
    // colour, and only a notification whose "Key" is "Color" makes them read it again.
    center.postNotificationName(EventClientView::CategoriesChangedNotification, QVariantMap{{"Key", "Name"}});
    EXPECT_EQ(review->backgroundColor(), rgb(0xaa, 0, 0)) << "another key changes nothing";

    center.postNotificationName(EventClientView::CategoriesChangedNotification, QVariantMap{{"Key", "Color"}});
    EXPECT_EQ(review->backgroundColor(), rgb(0, 0xaa, 0));
    EXPECT_TRUE(review->drawBackground());
    EXPECT_EQ(team->backgroundColor(), rgb(0x33, 0x66, 0xcc))
        << "an item's own colour stays";
    EXPECT_TRUE(view->needsDisplay());

    m_calendarNode->setStringValueForAttributeWithName(QStringLiteral("#ffffff"), QStringLiteral("color"));
    center.postNotificationName(EventClientView::CategoriesChangedNotification, QVariantMap{{"Key", "Color"}});
    // White is stored as no colour at all, not as a white background, so callers have to expect an
    // empty value from backgroundColor().
    EXPECT_FALSE(review->backgroundColor()) << "white takes the colour away";
}

TEST_F(EventClientViewTest, EachLayoutPassGivesVisibleItemsTheirFramesAsTipRectsAndToolTips)
{
    // A height of 100 holds five items of 20 points: the fifth ends exactly at 100 and the sixth
    // starts there, so it already counts as outside.
    auto view = viewOn(10, Size(200, 100));
    // The tool tips do not exist until a layout pass has run; drawing runs it and clears the
    // layout-changed mark.
    display(*view);
    EXPECT_FALSE(view->layoutChanged());
    const auto items = *view->eventItems();
    std::vector<platform::ToolTipArea> areas = view->toolTipRects();
    ASSERT_EQ(areas.size(), 5u) << "the five items inside the bounds";
    for (size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(i);
        if (i < 5) {
            EXPECT_EQ(items[i]->tipRect(), items[i]->frame());
            EXPECT_EQ(areas[i].rect, items[i]->frame());
            EXPECT_EQ(areas[i].owner, view.get());
            // The view owns each area, and the item travels along as user data, which lets the
            // view tell which item a tip belongs to. The item keeps the area's tag in turn, with 0
            // meaning that none is registered.
            EXPECT_EQ(areas[i].userData.value<platform::ObjectRef>(), items[i]);
            EXPECT_EQ(items[i]->toolTipTag(), areas[i].tag);
        } else {
            EXPECT_EQ(items[i]->tipRect(), Rect()) << "outside the bounds: none";
            EXPECT_EQ(items[i]->toolTipTag(), 0);
        }
    }

    // The next pass registers them anew, once each.
    view->setLayoutChanged(true);
    // Both marks are needed: the layout mark asks for new positions, and without the display mark
    // the window would have nothing to draw and no pass would run.
    view->setNeedsDisplay(true);
    display(*view);
    // A pass that added areas without removing the earlier ones would leave ten here.
    EXPECT_EQ(view->toolTipRects().size(), 5u);
}

TEST_F(EventClientViewTest, ItemsOutOfSightGetMarkersLinedUpFromTheRight)
{
    auto host = viewOn(1, Size(200, 400));
    auto clip = std::make_shared<platform::ClipView>(Rect(0, 0, 200, 60));
    clip->setConstrainsScrolling(false);
    host->window()->contentView()->addSubview(clip);
    // The view is 160 points high, exactly its eight items, while the clip shows 60 of them; the
    // items left out need markers at the edge of the visible part.
    auto view = CalendarClientView::create<StackingItemView>(Rect(0, 0, 200, 160), m_model->dayModelForDate(day(2005, 3, 10)),
                                                            CalendarLayout::layoutForTheme("List", "Vertical"));
    view->hiddenTips = true;
    clip->setDocumentView(view);
    // The visible part runs from y = 56 to 116. Item 2 (40-60) counts as hidden although 4 points
    // show, whereas item 5 (100-120) counts as visible although its last 4 points are cut off.
    clip->scrollToPoint(Point(0, 56)); // items 0-2 above (the third's bottom 4 points below the top), 6-7 below
    const Rect visible = view->visibleRect();
    ASSERT_EQ(visible, Rect(0, 56, 200, 60));
    view->setLayoutChanged(true);
    // Runs the pass directly, without drawing. Scrolling has to come first, because the markers
    // are placed from the visible rectangle as it is during the pass.
    view->layoutSubviews();

    const auto items = *view->eventItems();
    // Markers go leftwards from the right edge in item order, each as wide as its icon plus 2
    // points. With icons 10 wide, the first would start at x = 188 and the next at 176.
    double top = visible.maxX();
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const Size icon = items[i]->image()->size();
        top -= icon.width + 2;
        EXPECT_EQ(items[i]->tipRect(), Rect(top, visible.y(), icon.width + 2, icon.height));
    }
    for (size_t i = 3; i < 6; ++i)
        EXPECT_EQ(items[i]->tipRect(), items[i]->frame()) << i;
    // The lower row starts again from the right edge, independent of the upper one, and sits on
    // the bottom edge: an icon 10 high would start at y = 106.
    double bottom = visible.maxX();
    for (size_t i = 6; i < 8; ++i) {
        SCOPED_TRACE(i);
        const Size icon = items[i]->image()->size();
        bottom -= icon.width + 2;
        EXPECT_EQ(items[i]->tipRect(), Rect(bottom, visible.maxY() - icon.height, icon.width + 2, icon.height));
    }
    // Hidden items keep a tool tip on their marker, so all eight have an area, unlike the plain
    // case where items outside the bounds get none.
    EXPECT_EQ(view->toolTipRects().size(), 8u);
}

TEST_F(EventClientViewTest, AViewOutOfItsWindowAndBackObservesEachNotificationOnce)
{
    auto view = viewOn(10);
    auto window = view->window()->contentView();
    auto& center = platform::NotificationCenter::defaultCenter();
    const auto model = view->dayModel();
    // Posts each notification once, in the order of the names in "once". The exact list comparison
    // therefore catches a missing observer as well as a doubled one, which would record a name
    // twice.
    const auto postAll = [&] {
        for (const QString& name :
             {EventClientView::EventChangedNotification, EventClientView::EventSelectedNotification,
              EventClientView::EventInsertedNotification, EventClientView::EventDeletedNotification})
            center.postNotificationName(name, QVariantMap{{"Sender", "someone"}});
        center.postNotificationName(EventClientView::CategoriesChangedNotification, QVariantMap{{"Key", "Name"}});
        // The fetched day model is sent itself as the notification's object, and the view reacts
        // only if it is the very model it shows.
        center.postNotificationName(CalendarClientView::DayModelFetchedNotification, platform::toVariant(model));
    };
    const QStringList once = {"eventChanged", "eventSelected", "eventInserted", "eventDeleted", "calendarChanged",
                              "dayModelFetched"};
    postAll();
    EXPECT_EQ(view->calls, once);

    // Leaving the window ends the observation and turns automatic formatting off; entering one
    // again has to restore both.
    view->removeFromSuperview();
    EXPECT_FALSE(view->autoFormatItems());
    view->calls.clear();
    postAll();
    EXPECT_TRUE(view->calls.isEmpty()) << "out of the window nothing is followed";

    window->addSubview(view);
    // Adding a view to the superview it is already in must not register its observers a second
    // time, or each call below would appear twice.
    window->addSubview(view); // entering again changes nothing
    EXPECT_TRUE(view->autoFormatItems());
    // Clears the layout and display marks first, so that finding them set after the posts proves
    // that the fetch set them.
    display(*view);
    EXPECT_FALSE(view->layoutChanged());
    postAll();
    EXPECT_EQ(view->calls, once);
    EXPECT_TRUE(view->layoutChanged()) << "its day's fetch still lays the view out again";
    EXPECT_TRUE(view->needsDisplay());

    // Another day model, even of the same day, changes nothing.
    display(*view);
    view->calls.clear();
    // Models are compared by identity, not by date: this one is for the same 10th, but it is not
    // the object the view holds.
    center.postNotificationName(CalendarClientView::DayModelFetchedNotification,
                                platform::toVariant(std::make_shared<DayModel>(day(2005, 3, 10))));
    EXPECT_FALSE(view->layoutChanged());
    EXPECT_TRUE(view->calls.isEmpty());
}

// The base class on its own builds no items even in a window and for a day with events; a subclass
// has to supply that. Its client, editing view and dragging responder default to the view itself,
// so a subclass can redirect them.
TEST_F(EventClientViewTest, APlainItemViewShowsNothingAndIsItsOwnClientAndDropTarget)
{
    auto host = viewOn(1);
    auto plain = CalendarClientView::create<EventClientView>(Rect(0, 0, 50, 50), m_model->dayModelForDate(day(2005, 3, 10)),
                                                             CalendarLayout::layoutForTheme("List", "Vertical"));
    host->window()->contentView()->addSubview(plain);
    EXPECT_FALSE(plain->eventItems());
    EXPECT_EQ(plain->clientView(), plain.get());
    EXPECT_EQ(plain->editingView(), plain.get());
    EXPECT_EQ(plain->draggingResponder(), plain.get());
    EXPECT_EQ(plain->registeredDraggedTypes(),
              (QStringList{"DyXMLPasteboard", platform::StringPboardType, platform::FilenamesPboardType,
                           platform::URLPboardType, "ABVCardStringPBoardType", "Platform VCard pasteboard type"}));
    const auto changes = PostedNotifications::observing(EventClientView::EventChangedNotification);
    EXPECT_FALSE(platform::NotificationCenter::defaultCenter().hasObserver(static_cast<CalendarClientView*>(plain.get()))
                 && plain->wantsEventNotifications());

    struct NoDrops : EventClientView {
        using EventClientView::EventClientView;
        bool wantsDragging() const override { return false; }
    };
    // Creation also has to work without a day model and without a layout. A view that declines
    // dragging registers no types, so it is not offered drops.
    auto noDrops = CalendarClientView::create<NoDrops>(Rect(0, 0, 50, 50), nullptr, nullptr);
    EXPECT_TRUE(noDrops->registeredDraggedTypes().isEmpty());
}

// Whether an object belongs to a window of the same document file: a view
// of another window of the document, that window or its controller do;
// the view itself, nothing, a view outside any window, and a window of
// another file do not, nor anything while the documents have no file.
TEST_F(EventClientViewTest, TheSameDocumentIsTheSameFileInAnyOfItsWindows)
{
    m_document->setFileName(QStringLiteral("/calendars/March2005.calendar"));
    // Each call opens a window of its own, with all of them sharing one document until the third
    // is given another.
    const auto view = viewOn(10);
    const auto sibling = viewOn(11);
    const auto stranger = viewOn(12);
    auto otherDocument = std::make_shared<DocumentDouble>();
    otherDocument->model = m_model;
    otherDocument->setFileName(QStringLiteral("/calendars/April2005.calendar"));
    // The document is found through the window's controller, so changing it there is enough to
    // move the view to another file.
    controllerOf(*stranger)->setDocument(otherDocument);
    const auto loose = CalendarClientView::create<EventClientView>(Rect(0, 0, 50, 50), nullptr, nullptr);

    struct Case {
        const char* what;
        QVariant object;
        bool same;
    };
    // The answer is reached from an object through its window to the document's file name. A bare
    // string has no window, so it fails even though it spells the right path, and the view itself
    // is excluded although its file matches.
    const Case cases[] = {
        {"a view of another window", ref(sibling.get()), true},
        {"that window", ref(sibling->window()), true},
        {"its controller", ref(controllerOf(*sibling)), true},
        {"a view of the same window", ref(view->window()->contentView().get()), true},
        {"the view itself", ref(view.get()), false},
        {"nothing", QVariant(), false},
        {"a view in no window", ref(loose.get()), false},
        {"a window of another file", ref(stranger.get()), false},
        {"a string", QVariant(QStringLiteral("/calendars/March2005.calendar")), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(view->isSameDocument(c.object), c.same) << c.what;

    // Untitled documents share no file.
    m_document->setFileName(QString());
    EXPECT_FALSE(view->isSameDocument(ref(sibling.get())));
}

TEST_F(EventClientViewTest, MarginsOfTheItemArea)
{
    // Margins are looked up by theme, then by orientation, and are given as strings that have to
    // be converted to numbers.
    const QVariantMap own{{"Framed", QVariantMap{{"Vertical", QVariantMap{{"Margins", QVariantMap{{"Left", "1"}, {"Right", "2"}, {"Top", "12"}, {"Bottom", "3"}}}}}}}};
    auto view = CalendarClientView::create<EventClientView>(Rect(0, 0, 100, 200), nullptr,
                                                            CalendarLayout::layoutWithDictionary(own, "Framed", "Vertical"));
    // The bounds of 100 by 200 shrink by the margins: x = 1 and y = 12 from left and top, width
    // 100 - 1 - 2 = 97, height 200 - 12 - 3 = 185.
    EXPECT_EQ(view->eventItemRect(), Rect(1, 12, 97, 185));
}

TEST_F(EventClientViewTest, InsertingIntoAnUnbuiltListBuildsItFirstAndAddsTheItemOnce)
{
    auto view = viewOn(10);
    view->setDayModel(view->dayModel()); // back to an unbuilt list
    auto item = std::make_shared<AppointmentItem>();
    auto extra = std::make_shared<Appointment>();
    extra->setStartTime(day(2005, 3, 10, 18));
    extra->setEndTime(day(2005, 3, 10, 19));
    extra->setSummary(platform::AttributedString(QStringLiteral("Extra")));
    item->initWithEvent(extra);
    // The extra event is not in the day model, so building the list cannot bring it in. The count
    // of 9 is the day's 8 plus this one: skipping the build would leave 1, and adding the item
    // twice would give 10.
    view->insertEventItem(item, true, true);
    const QStringList names = summaries(*view);
    EXPECT_EQ(names.size(), 9);
    EXPECT_EQ(names.count("Extra"), 1);
    EXPECT_EQ(names.back(), QStringLiteral("Extra"));
    EXPECT_EQ(view->selectedItem(), item);
    EXPECT_TRUE(view->layoutChanged());
}

TEST_F(EventClientViewTest, TheWindowsSelectedEventIsSelectedAgainWithoutAnnouncement)
{
    // Observes from the start, so the empty check near the end covers each selection made in
    // between. Announcing a restored selection would look like a new choice by the user.
    const auto posted = PostedNotifications::observing(EventClientView::EventSelectedNotification);
    auto first = viewOn(10);
    // The selected event is kept by the window's controller, outside the view, which is why it
    // outlives the view's item list.
    controllerOf(*first)->selected = eventNamed("Lunch with Carla");
    first->reselectSelectedEvent();
    ASSERT_TRUE(first->selectedItem());
    EXPECT_EQ(StackingItemView::summaryOf(first->selectedItem().get()), "Lunch with Carla");
    EXPECT_TRUE(first->selectedItem()->isSelected());

    // A rebuild clears the selection; the layout pass selects it again.
    first->setDayModel(first->dayModel());
    EXPECT_FALSE(first->selectedItem());
    // The list is built again as part of this pass, so the selection lands on a new item for the
    // same event and not on the old one.
    display(*first);
    EXPECT_EQ(StackingItemView::summaryOf(first->selectedItem().get()), "Lunch with Carla");

    // An event the view does not show deselects.
    controllerOf(*first)->selected = eventNamed("Conference");
    // The conference starts on the 14th, so no item for it exists on the 10th; keeping the old
    // selection would leave the view and the window disagreeing.
    first->reselectSelectedEvent();
    EXPECT_FALSE(first->selectedItem());
    EXPECT_TRUE(posted->seen.empty());

    // Lookups by uid find an item whose event was replaced by an equal one.
    auto copy = eventNamed("Team meeting")->copy();
    // The copy is another object, so comparing pointers would find nothing.
    EXPECT_EQ(StackingItemView::summaryOf(first->searchItemForEvent(copy).get()), "Team meeting");
}

TEST_F(EventClientViewTest, BecomingFirstResponderAnnouncesTheDayUnlessThePageRebuilds)
{
    const auto dates = PostedNotifications::observing(EventClientView::DateSelectedNotification);
    auto view = viewOn(10);
    auto* window = view->window();
    // Gives up the focus first, so that the next call is a real change of first responder and has
    // something to announce.
    window->makeFirstResponder(nullptr);
    ASSERT_TRUE(window->makeFirstResponder(view.get()));
    EXPECT_TRUE(view->isSelected());
    ASSERT_EQ(dates->seen.size(), 1u);
    const QVariantMap info = dates->seen.front().objectDictionary();
    EXPECT_EQ(info.keys(), (QStringList{"Date", "Window"}));
    EXPECT_EQ(info.value("Window"), ref(window));
    EXPECT_EQ(info.value("Date").value<CalendarDate>(), day(2005, 3, 10));
    // The controller is told directly as well as through the notification, and both have to carry
    // the same day.
    EXPECT_EQ(controllerOf(*view)->datesSelected, std::vector<CalendarDate>{day(2005, 3, 10)});

    window->makeFirstResponder(nullptr);
    // While the flag is set the view still takes the focus, but the day is not announced, so the
    // count stays at 1.
    controllerOf(*view)->page->updating = true;
    ASSERT_TRUE(window->makeFirstResponder(view.get()));
    EXPECT_EQ(dates->seen.size(), 1u) << "while the page rebuilds its views";

    // A day outside the page's range takes no focus and says nothing.
    window->makeFirstResponder(nullptr);
    // The updating flag is cleared again so that the silence below can only come from the view
    // taking no focus.
    controllerOf(*view)->page->updating = false;
    view->setFocus(false);
    view->setSelected(false);
    EXPECT_FALSE(view->acceptsFirstResponder());
    // Selecting works without the focus: the view is marked selected, but it neither becomes first
    // responder nor announces its day.
    view->setSelected(true);
    EXPECT_TRUE(view->isSelected());
    EXPECT_NE(window->firstResponder(), view.get());
    EXPECT_EQ(dates->seen.size(), 1u);
}

} // namespace
