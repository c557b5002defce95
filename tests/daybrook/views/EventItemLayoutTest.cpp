#include "ItemFixture.h"

#include "platform/ui/View.h"

using platform::Rect;
using platform::Size;

// The fixed metrics make every length here a sum of character widths: 6
// points a character of the item font (12 points, lines 12 high), 5.5 of
// the time font (11), 7 of the date font (14, descender -2.8). Items are
// padded by 1 on every side, so a frame at (0, 0) has its content at
// (1, 1) and its 16 x 16 image there.
namespace {

class EventItemLayoutTest : public ItemFixture {
protected:
    EventItemLayoutTest() { EventItem::resetSizes(); }
    ~EventItemLayoutTest() override { EventItem::resetSizes(); }

    std::shared_ptr<EventItem> item(const char* summary, double width, double height)
    {
        auto i = itemNamed(QString::fromUtf8(summary));
        i->setFrame(Rect(0, 0, width, height));
        i->setPadding(Rect(1, 1, 1, 1));
        return i;
    }

    // Equal up to the rounding of sums.
    static ::testing::AssertionResult near(const Rect& a, const Rect& b)
    {
        const double e = 1e-9;
        if (std::abs(a.x() - b.x()) < e && std::abs(a.y() - b.y()) < e && std::abs(a.width() - b.width()) < e
            && std::abs(a.height() - b.height()) < e)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << platform::toString(a).toStdString() << " is not " << platform::toString(b).toStdString();
    }

    static void useTwelveHours()
    {
        platform::LocaleInfo locale = platform::LocaleInfo::english();
        locale.timeFormat = QStringLiteral("%1I:%M:%S %p");
        locale.amPmDesignations = {QStringLiteral("AM"), QStringLiteral("PM")};
        platform::LocaleInfo::setCurrent(locale);
        UserDefaultTimeUtilities::resetCaches();
    }
};

TEST_F(EventItemLayoutTest, TheImageSitsInTheContentsCornerNoLargerThanIt)
{
    struct Case {
        const char* name;
        Size frame;
        int followUp;  // 0 whole, 1 first piece, 2 last piece
        Size view;     // a view in place of the image
        Rect image;
    };
    const Case cases[] = {
        {"16 x 16", Size(100, 40), 0, Size(), Rect(1, 1, 16, 16)},
        {"a narrow content keeps it square", Size(12, 8), 0, Size(), Rect(1, 1, 10, 10)},
        {"a low content cuts its height", Size(100, 8), 0, Size(), Rect(1, 1, 16, 6)},
        {"the first piece has it", Size(100, 40), 1, Size(), Rect(1, 1, 16, 16)},
        {"the last piece has none", Size(100, 40), 2, Size(), Rect(1, 1, 0, 0)},
        {"a view's size", Size(100, 40), 0, Size(30, 20), Rect(1, 1, 30, 20)},
    };
    for (const Case& c : cases) {
        auto i = item("Team meeting", c.frame.width, c.frame.height);
        if (c.followUp == 1)
            i->setFollowUpStarts(true, true);
        if (c.followUp == 2)
            i->setFollowUpEnds(true, true);
        if (c.view.width > 0)
            i->setView(std::make_shared<platform::View>(Rect(0, 0, c.view.width, c.view.height)));
        EXPECT_EQ(i->imageRect(), c.image) << c.name;
    }

    // Kept while the layout stands.
    auto i = item("Team meeting", 100, 40);
    i->imageRect();
    i->setNeedsLayout(false);
    i->setPadding(Rect(5, 5, 5, 5));
    EXPECT_EQ(i->imageRect(), Rect(1, 1, 16, 16));
    i->setNeedsLayout(true);
    EXPECT_EQ(i->imageRect(), Rect(5, 5, 16, 16));
}

TEST_F(EventItemLayoutTest, LinesThatFit)
{
    const auto i = item("Team meeting", 100, 40);
    struct Case {
        double height;
        int lines;
    };
    for (const Case& c : {Case{0, 1}, Case{5, 1}, Case{12, 1}, Case{23.9, 1}, Case{24, 2}, Case{36, 3}, Case{100, 8}, Case{-30, 1}})
        EXPECT_EQ(i->maxTextLinesInRect(Rect(0, 0, 50, c.height)), c.lines) << c.height;
    EXPECT_EQ(i->maxTextLines(), 3) << "38 high";
}

// The time beside the image: as wide as its text (+2), one time-font line
// high; the short style where the long one does not fit; nothing in a
// one-line item too narrow for it.
TEST_F(EventItemLayoutTest, TheTimeColumn)
{
    struct Case {
        const char* name;
        const char* summary;
        Size frame;
        Rect time;
        const char* text;
    };
    const Case cases[] = {
        {"three lines", "Team meeting", Size(200, 40), Rect(18, 1, 73, 11), "09:00 - 10:00"},
        {"four lines: as high as the text", "Team meeting", Size(200, 60), Rect(18, 1, 73, 11), "09:00 - 10:00"},
        {"one line", "Team meeting", Size(200, 14), Rect(18, 1, 73, 11), "09:00 - 10:00"},
        {"one narrow line: the short style", "Team meeting", Size(120, 14), Rect(18, 1, 29, 11), "09:00\n10:00"},
        {"no room right of it", "Team meeting", Size(60, 14), Rect(18, 1, 0, 0), "09:00\n10:00"},
        {"less than 50 wide", "Team meeting", Size(45, 14), Rect(), nullptr},
        {"a day long", "Holiday", Size(200, 40), Rect(), nullptr},
        {"without end", "Call the bank", Size(200, 40), Rect(18, 1, 46, 11), "at 16:00"},
    };
    for (const Case& c : cases) {
        auto i = item(c.summary, c.frame.width, c.frame.height);
        i->setDisplayTime(true);
        QString text;
        Rect alternate;
        EXPECT_EQ(i->timeRect(&text, i->contentRect(), &alternate, CalendarDate()), c.time) << c.name;
        EXPECT_EQ(alternate, c.time) << c.name;
        EXPECT_EQ(text, c.text ? QString::fromUtf8(c.text) : QString()) << c.name;
    }
    // Without time or date: a zero size at the content's origin.
    auto none = item("Team meeting", 200, 40);
    EXPECT_EQ(none->timeRect(), Rect(1, 1, 0, 0));
}

// Items with a date share one column width, measured from the widest of
// "30. December" and "30. Dec 2005" (date font) and the time range "12:59 -
// 12:59" (time font), or "12:59 am - 12:59 pm" with a 12-hour clock; it is
// measured again after resetSizes.
TEST_F(EventItemLayoutTest, TheDateColumnIsAsWideForEveryItem)
{
    EXPECT_EQ(EventItem::sharedMaxSize(), Size());
    auto meeting = item("Team meeting", 200, 40);
    meeting->setDisplayTime(true);
    meeting->setDisplayDate(true);
    QString text;
    // Two lines (date and time), raised by the date font's descender.
    EXPECT_TRUE(near(meeting->timeRect(&text, meeting->contentRect(), nullptr, CalendarDate()), Rect(18, 1 - 2.8, 86, 22)));
    EXPECT_EQ(text, QStringLiteral("09:00 - 10:00"));
    EXPECT_EQ(EventItem::sharedMaxSize(), Size(86, 11)) << "\"30. December\": 84 + 2";

    // A one-day item with a start shows one line; the date alone one line.
    auto lunch = item("Lunch with Carla", 300, 40);
    lunch->setDisplayDate(true);
    EXPECT_TRUE(near(lunch->timeRect(), Rect(18, 1 - 2.8, 86, 11)));

    // 12 hours: kept until reset, then measured anew.
    useTwelveHours();
    auto again = item("Team meeting", 200, 40);
    again->setDisplayDate(true);
    EXPECT_EQ(again->timeRect().width(), 86);
    EventItem::resetSizes();
    again->setNeedsLayout(true);
    EXPECT_EQ(again->timeRect().width(), 106) << "\"12:59 am - 12:59 pm\": 104.5 + 2";
    EXPECT_EQ(EventItem::sharedMaxSize(), Size(106, 11));
}

TEST_F(EventItemLayoutTest, TheSummaryFlowsBesideOrBelowImageAndTime)
{
    struct Case {
        const char* name;
        const char* summary;
        Size frame;
        bool time;
        bool location;
        int followUp;  // 0 whole, 2 last piece
        Rect summaryRect;
    };
    const Case cases[] = {
        // One line: from 3 points before the image's edge to the content's right.
        {"one line", "Design review", Size(200, 14), false, false, 0, Rect(14, 1, 185, 12)},
        {"one line after the time", "Team meeting", Size(200, 14), true, false, 0, Rect(88, 1, 111, 12)},
        // Ending pieces stop 8 short of the right edge.
        {"the ending piece", "Design review", Size(200, 14), false, false, 2, Rect(1, 1, 190, 12)},
        // Several lines: right of the image, as high as the text.
        {"three lines of text", "Team meeting", Size(200, 60), false, true, 0, Rect(14, 1, 185, 24)},
        {"under the time", "Team meeting", Size(200, 60), true, false, 0, Rect(14, 11, 185, 12)},
        // Narrow: the time in its short style, two lines high (18, 1, 29, 22);
        // the area below it is the larger one, and the text wraps there.
        {"below the time", "Team meeting", Size(80, 60), true, false, 0, Rect(1, 22, 78, 24)},
        // A summary ending above the image's bottom takes the image's height.
        {"as high as the image", "Design review", Size(200, 30), false, false, 0, Rect(14, 1, 185, 16)},
        {"too narrow for text", "Design review", Size(5, 30), false, false, 0, Rect()},
    };
    for (const Case& c : cases) {
        auto i = item(c.summary, c.frame.width, c.frame.height);
        i->setDisplayTime(c.time);
        i->setDisplayLocation(c.location);
        if (c.followUp == 2)
            i->setFollowUpEnds(true, true);
        EXPECT_EQ(i->summaryRect(), c.summaryRect) << c.name;
    }
}

// With date and time (or a kept layout) the summary goes under the time in
// one column, or right of it in two when the content is wide enough.
TEST_F(EventItemLayoutTest, TheSummaryOfDateItemsInOneOrTwoColumns)
{
    auto narrow = item("Team meeting", 200, 40);
    narrow->setDisplayTime(true);
    narrow->setDisplayDate(true);
    EXPECT_EQ(narrow->summaryRect(), Rect(13, 23, 186, 12)) << "under the 22 high column, from 4 into the image";
    auto wide = item("Team meeting", 400, 40);
    wide->setDisplayTime(true);
    wide->setDisplayDate(true);
    EXPECT_EQ(wide->summaryRect(), Rect(108, 1, 291, 16)) << "4 right of the column (18 + 86)";
    auto twoColumns = item("Team meeting", 200, 40);
    twoColumns->setDisplayTime(true);
    twoColumns->setDisplayDate(true);
    twoColumns->setTwoColumnLayout(true);
    EXPECT_EQ(twoColumns->summaryRect(), Rect(108, 1, 91, 16));
}

TEST_F(EventItemLayoutTest, TheEditingRectangle)
{
    auto tall = item("Team meeting", 200, 60);
    tall->setDisplayTime(true);
    EXPECT_EQ(tall->editingRect(), Rect(14, 11, 184, 47)) << "from the summary's top when higher than 32";
    auto line = item("Design review", 200, 14);
    EXPECT_EQ(line->editingRect(), Rect(14, 1, 184, 11));
}

TEST_F(EventItemLayoutTest, MinimumAndDefaultSizes)
{
    auto meeting = item("Team meeting", 200, 60);
    EXPECT_EQ(meeting->minSize(), Size(200, 14)) << "a line of 12 and the padding";
    meeting->setMargin(Rect(0, 2.5, 0, 2.5));
    EXPECT_EQ(meeting->minSize(), Size(200, 19));
    EXPECT_EQ(meeting->defaultSize(), meeting->minSize());

    // Without end time, at its minimum height: the size of its whole text.
    auto call = item("Call the bank", 200, 14);
    call->setDisplayLocation(true);
    call->event()->setLocation(QStringLiteral("Head office"));
    call->clearCache();
    EXPECT_EQ(call->defaultSize(), call->maxSize());
    EXPECT_EQ(call->defaultSize(), Size(198, 25)) << "two lines from 1";
    call->setFrame(Rect(0, 0, 200, 30));
    EXPECT_EQ(call->defaultSize(), Size(200, 14)) << "taller than its minimum";
}

// The line of links below the summary and the time: 2 points under the
// lower of them (4 with a date, then beside the image's column), moved 2 in.
TEST_F(EventItemLayoutTest, TheAttachmentRectangle)
{
    auto withoutDate = item("Team meeting", 200, 60);
    withoutDate->setDisplayTime(true);
    EXPECT_EQ(withoutDate->attachmentRect(), Rect(3, 25, 196, 34));

    auto roomy = item("Team meeting", 200, 80);
    roomy->setDisplayTime(true);
    roomy->setDisplayDate(true);
    EXPECT_EQ(roomy->attachmentRect(), Rect(15, 39, 184, 40)) << "4 under the summary, which leaves 44";

    // A summary ending less than 32 above the content's bottom: from the time's bottom + 4.
    auto tight = item("Team meeting", 200, 40);
    tight->setDisplayTime(true);
    tight->setDisplayDate(true);
    EXPECT_NEAR(tight->attachmentRect().y(), 22 - 1.8 + 4, 1e-9);
    EXPECT_LE(tight->attachmentRect().width(), 20) << "no room: the badge is shown instead";

    EXPECT_EQ(item("Design review", 200, 60)->attachmentRect(), Rect()) << "no links";
    // Kept while the layout stands.
    withoutDate->setNeedsLayout(false);
    withoutDate->setFrame(Rect(0, 0, 200, 60));
    EXPECT_EQ(withoutDate->attachmentRect(), Rect(3, 25, 196, 34));
}

} // namespace
