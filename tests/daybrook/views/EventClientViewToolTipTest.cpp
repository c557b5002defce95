/*
 * Checks the text of calendar items' tool tips and the conditions under which an item has none.
 * Most tests place a TipView in a window, display it once so that items and badges get their
 * places, and ask the window for the tip at a point. Others build an item without a view and call
 * toolTipString() on it. Expected texts begin with the time span as the event itself describes it,
 * so only the lines after it are spelled out.
 */
#include "TimeGridFixture.h"

#include "daybrook/model/Event+EventItemExtensions.h"
#include "daybrookLogic/Appointment.h"
#include "daybrookLogic/Attachment.h"
#include "daybrookLogic/Attendee.h"

using platform::Point;
using platform::Rect;
using platform::Size;

namespace {

// An item view that wants tool tips on all its items or on the selected one as told.
class TipView : public StackingItemView {
public:
    using StackingItemView::StackingItemView;
    // When this is false, wantsToolTipOnSelectedItems() still lets the selected item have a tip.
    bool wantsToolTip() const override { return tips; }
    bool wantsToolTipOnSelectedItems() const override { return selectedTips; }
    // Draws its items as the item views do, which places their badges.
    void drawRect(const Rect& rect) override
    {
        StackingItemView::drawRect(rect);
        // The view may have no item list yet; value_or() then gives an empty one and nothing is
        // drawn.
        for (const auto& item : eventItems().value_or(ItemList()))
            if (item->frame().intersects(rect))
                item->drawRect(item->frame(), this);
    }

    bool tips = true;
    bool selectedTips = false;
};

class EventClientViewToolTipTest : public ItemViewFixture {
protected:
    std::shared_ptr<TipView> tipViewOn(int dayOfMonth, const Size& itemSize = Size(60, 20))
    {
        return tipViewOn(m_model->dayModelForDate(day(2005, 3, dayOfMonth)), itemSize);
    }
    std::shared_ptr<TipView> tipViewOn(const std::shared_ptr<DayModel>& model, const Size& itemSize = Size(60, 20))
    {
        auto controller = std::make_shared<WindowControllerDouble>(Size(200, 400));
        controller->setDocument(m_document);
        m_controllers.push_back(controller);
        auto view = CalendarClientView::create<TipView>(Rect(0, 0, 200, 400), model,
                                                        CalendarLayout::layoutForTheme("List", "Vertical"));
        // Set before display(), so that the first layout uses them. The default of 60 by 20 is
        // small enough for an item to have a tip without any user setting.
        view->itemWidth = itemSize.width;
        view->rowHeight = itemSize.height;
        view->setFocus(true);
        controller->window()->contentView()->addSubview(view);
        // Lays out and draws the items. Without the drawing the badge rectangles read by the tests
        // would not be placed.
        controller->window()->display();
        return view;
    }

    // What the window shows as tool tip at a point of the view.
    static QString tipAt(EventClientView& view, const Point& point)
    {
        // The window expects its own coordinates, hence the conversion to a null view.
        return view.window()->toolTipAtPoint(view.convertPointToView(point, nullptr));
    }
    static QString tipOver(EventClientView& view, const QString& summary)
    {
        // Gives a null string when no item has this summary, which reads the same as an item
        // without a tip.
        const auto item = itemNamedIn(view, summary);
        return item ? tipAt(view, Point(item->frame().midX(), item->frame().midY())) : QString();
    }

    // The long time span of the event between two times of the 10th, as its
    // own texts give it, and the rest of a tip after it.
    static QString spanOf(const Event& event, int startHour, int startMinute, int endHour, int endMinute)
    {
        return EventItemExtensions::eventLongDurationDescriptionForStart(event, day(2005, 3, 10, startHour, startMinute),
                                                                         day(2005, 3, 10, endHour, endMinute));
    }
    // Fits only items that run from 9 to 10 on the 10th, as those made by itemWith() do.
    static QString nineToTen(const EventItem& item) { return spanOf(*item.event(), 9, 0, 10, 0); }

    // A new appointment on the 10th from 9 to 10 with the named people and files.
    std::shared_ptr<EventItem> itemWith(const QStringList& people, const QStringList& files, const QString& note = QString())
    {
        auto event = std::make_shared<Appointment>();
        event->setStartTime(day(2005, 3, 10, 9));
        event->setEndTime(day(2005, 3, 10, 10));
        event->setSummary(platform::AttributedString(QStringLiteral("Planning")));
        // A null string leaves the event without a note, while an empty one sets an empty note;
        // the test of the empty note depends on that difference.
        if (!note.isNull())
            event->setNote(platform::AttributedString(note));
        Event::AttendeeList attendees;
        for (const QString& name : people) {
            auto attendee = std::make_shared<Attendee>();
            attendee->setName(name);
            attendees.push_back(attendee);
        }
        event->setAttendees(attendees);
        Event::AttachmentList attachments;
        for (const QString& name : files) {
            auto attachment = std::make_shared<Attachment>();
            attachment->setSummary(platform::AttributedString(name));
            attachments.push_back(attachment);
        }
        event->setAttachments(attachments);
        auto item = itemFor(event);
        item->setFrame(Rect(0, 0, 60, 20));
        // A tip rectangle equal to the frame means that the item is shown by its frame and not by
        // a marker, so the size limits apply to it.
        item->setTipRect(item->frame());
        return item;
    }
};


TEST_F(EventClientViewToolTipTest, TheWindowAsksTheItemUnderThePointerForItsTip)
{
    const auto view = tipViewOn(10);
    struct Case {
        const char* summary;
        int startHour, startMinute, endHour, endMinute;
        QString rest;
    };
    const Case cases[] = {
        // Without note, people and files: exactly the time span and the summary.
        {"Board meeting", 14, 0, 15, 0, QStringLiteral("\nBoard meeting")},
        {"Lunch with Carla", 12, 0, 13, 0, QStringLiteral("\nLunch with Carla\nOne Attendee: \"Carla\"")},
        {"Ideas", 8, 0, 8, 30, QStringLiteral("\nIdeas\nDraw the icons ourselves")},
        // Attendees first, then the attachments, each on a line of its own.
        {"Team meeting", 9, 0, 10, 0,
         QStringLiteral("\nTeam meeting\nAgenda in the wiki\nTwo Attendees: \"Anna\" and \"Ben\"\nOne Attachment: \"Agenda\"")},
    };
    for (const Case& c : cases) {
        const QString summary = QString::fromLatin1(c.summary);
        // The span is computed from the hours in the table, so a wrong start or end in the tip
        // shows up as a mismatch.
        const QString span = spanOf(*eventNamed(summary), c.startHour, c.startMinute, c.endHour, c.endMinute);
        ASSERT_FALSE(span.isEmpty());
        EXPECT_EQ(tipOver(*view, summary), span + c.rest) << c.summary;
    }

    // Over the note badge the note alone.
    const auto ideas = itemNamedIn(*view, QStringLiteral("Ideas"));
    const Rect badge = ideas->infoRect();
    // Makes sure that the point below really lies on a badge and not on an empty rectangle.
    ASSERT_GT(badge.width(), 0);
    EXPECT_EQ(tipAt(*view, Point(badge.midX(), badge.midY())), QStringLiteral("Draw the icons ourselves"));

    // Items about to be laid out again have none.
    view->setLayoutChanged(true);
    // The item is still found at its old frame; the changed layout alone takes the tip away.
    EXPECT_TRUE(tipOver(*view, QStringLiteral("Board meeting")).isNull());
}

TEST_F(EventClientViewToolTipTest, LargeItemsShownWholeHaveNoTipUnlessTheUserWantsThem)
{
    struct Case {
        Size size;
        bool showAlways;
        bool tip;
    };
    // An item is large when it is wider than 80 or higher than 25. 81 by 20 and 80 by 26 each pass
    // one limit and lose the tip, while 80 by 25 lies on both and keeps it. With the setting on,
    // the size no longer matters.
    const Case cases[] = {
        {Size(81, 20), false, false},
        {Size(80, 26), false, false},
        {Size(80, 25), false, true},
        {Size(81, 20), true, true},
        {Size(150, 40), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << platform::toString(c.size).toStdString() << " always " << c.showAlways);
        UserSetting always(QStringLiteral("ShowItemToolTips"), c.showAlways);
        // A new view for each case, because the item size has to be known before the layout.
        const auto view = tipViewOn(10, c.size);
        EXPECT_EQ(!tipOver(*view, QStringLiteral("Board meeting")).isNull(), c.tip);
    }

    // An item shown by a marker (its tip rectangle is not its frame) always has one.
    const auto item = itemWith({}, {});
    // 150 by 40 is over both limits, so the tip can only come from the 10 by 10 tip rectangle that
    // differs from the frame.
    item->setFrame(Rect(0, 0, 150, 40));
    item->setTipRect(Rect(140, 0, 10, 10));
    EXPECT_FALSE(item->toolTipString().isNull());
}

TEST_F(EventClientViewToolTipTest, ViewsThatWantTipsOnlyOnTheSelectedItem)
{
    const auto view = tipViewOn(10);
    view->tips = false;
    EXPECT_TRUE(tipOver(*view, QStringLiteral("Board meeting")).isNull()) << "a view without tips";
    view->selectedTips = true;
    const auto lunch = itemNamedIn(*view, QStringLiteral("Lunch with Carla"));
    view->setSelectedItem(lunch, false);
    EXPECT_TRUE(tipOver(*view, QStringLiteral("Board meeting")).isNull()) << "not selected";
    EXPECT_EQ(tipOver(*view, QStringLiteral("Lunch with Carla")),
              spanOf(*lunch->event(), 12, 0, 13, 0) + QStringLiteral("\nLunch with Carla\nOne Attendee: \"Carla\""));

    // A day without events shows none, whatever is registered.
    view->tips = true;
    // Hands the item over as the tool tip's data and calls the view directly. The assertion that
    // follows proves that this data gives a tip, so the null at the end is due to the empty day.
    const QVariant data = QVariant::fromValue(platform::ObjectRef(lunch));
    ASSERT_FALSE(view->viewStringForToolTip(view.get(), 0, Point(), data).isNull());
    view->setDayModel(std::make_shared<DayModel>(day(2005, 3, 10)));
    // A changed layout suppresses tips as well, so the flag is cleared to leave the missing events
    // as the only cause.
    view->setLayoutChanged(false);
    EXPECT_TRUE(view->viewStringForToolTip(view.get(), 0, Point(), data).isNull());
}

TEST_F(EventClientViewToolTipTest, AnEmptyNoteUnderThePointerGivesNoTipAtAll)
{
    auto model = std::make_shared<DayModel>(day(2005, 3, 10));
    // Only the event is used from the item built here; the view makes its own item for it.
    model->insertEvent(itemWith({}, {}, QStringLiteral(""))->event());
    const auto view = tipViewOn(model);
    const auto item = itemNamedIn(*view, QStringLiteral("Planning"));
    ASSERT_TRUE(item);
    const Rect badge = item->infoRect();
    ASSERT_GT(badge.width(), 0) << "an empty note has its badge";
    // Over the badge the note is the whole tip. An empty note therefore gives none, and the tip
    // does not fall back to the time span.
    EXPECT_TRUE(tipAt(*view, Point(badge.midX(), badge.midY())).isNull());
    // Two points inside the left edge lies off the badge, so the ordinary tip is expected there.
    EXPECT_EQ(tipAt(*view, Point(item->frame().x() + 2, item->frame().midY())), nineToTen(*item) + QStringLiteral("\nPlanning"))
        << "elsewhere an empty note adds nothing";
}

TEST_F(EventClientViewToolTipTest, OneLineForThePeopleAndOneForTheFiles)
{
    struct Case {
        QStringList people;
        QStringList files;
        QString extra;
    };
    // Counts up to three are written as words, from four on as digits. At most three names are
    // listed: four people give "Anna", "Ben", "Carla" and then "and more".
    const Case cases[] = {
        {{"Anna"}, {}, QStringLiteral("One Attendee: \"Anna\"")},
        {{"Anna", "Ben"}, {}, QStringLiteral("Two Attendees: \"Anna\" and \"Ben\"")},
        {{"Anna", "Ben", "Carla"}, {}, QStringLiteral("Three Attendees: \"Anna\", \"Ben\" and \"Carla\"")},
        {{"Anna", "Ben", "Carla", "Dora"}, {}, QStringLiteral("4 Attendees: \"Anna\", \"Ben\", \"Carla\" and more")},
        {{}, {"plan.pdf"}, QStringLiteral("One Attachment: \"plan.pdf\"")},
        {{}, {"a", "b", "c", "d", "e"}, QStringLiteral("5 Attachments: \"a\", \"b\", \"c\" and more")},
        {{"Anna", "Ben", "Carla"},
         {"plan.pdf", "notes.txt"},
         QStringLiteral("Three Attendees: \"Anna\", \"Ben\" and \"Carla\"\nTwo Attachments: \"plan.pdf\" and \"notes.txt\"")},
        // Names are stored percent-escaped; one that does not decode stays as it is.
        {{"Anna%20Berg", "100%"}, {}, QStringLiteral("Two Attendees: \"Anna Berg\" and \"100%\"")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extra.toStdString());
        // Asks the item itself, without a view or a window. Its 60 by 20 frame is below the size
        // limits, so the tip is not held back.
        const auto item = itemWith(c.people, c.files);
        EXPECT_EQ(item->toolTipString(), nineToTen(*item) + QStringLiteral("\nPlanning\n") + c.extra);
    }
}

} // namespace
