#include "ItemFixture.h"

#include "Datefold/ColorArchiving.h"
#include "daybrook/views/ItemBadges.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"

using platform::Color;
using platform::Point;
using platform::Rect;
using platform::Size;
using uitest::pixelIs;

// Items of the March 2005 calendar drawn into a flipped view at 4 pixels a
// point (probes name points; pixel = 4 × point + 2, the middle of the point).
// Items are padded by 1 on every side.
namespace {

constexpr int kScale = 4;

// The badge images' colours where they are solid, and where.
const Color alarmRed(0xc6 / 255.0, 0x28 / 255.0, 0x28 / 255.0);
const Point alarmProbe(3, 8);
const Color recurrenceBlue(0x2f / 255.0, 0x6f / 255.0, 0xd6 / 255.0);
const Color replaceGreen(0x3a / 255.0, 0x9d / 255.0, 0x2c / 255.0);
const Point recurrenceProbe(1, 6);
const Color noteYellow(0xf4 / 255.0, 0xd6 / 255.0, 0x4a / 255.0);
const Point noteProbe(4, 3);
const Color clipSlate(0x4a / 255.0, 0x5a / 255.0, 0x70 / 255.0);
const Point clipProbe(1, 7);
const Color lockGold(0xb8 / 255.0, 0x86 / 255.0, 0x0b / 255.0);
const Point lockProbe(2, 10);

class EventItemDrawingTest : public ItemFixture {
protected:
    ~EventItemDrawingTest() override
    {
        for (const char* key : {"DrawEffects", "StrikeThroughStyle", "PriorityColors"})
            platform::UserDefaults::standard().removeVolatileObjectForKey(QString::fromLatin1(key));
    }

    std::shared_ptr<EventItem> item(const char* summary, const Rect& frame)
    {
        auto i = itemNamed(QString::fromUtf8(summary));
        i->setFrame(frame);
        i->setPadding(Rect(1, 1, 1, 1));
        return i;
    }

    // The item drawn whole in a view of the size.
    static QImage render(const QString& name, const Size& size, const std::function<void(ItemCanvas&)>& draw, bool printing = false)
    {
        const auto view = std::make_shared<ItemCanvas>(Rect(Point(), size), draw, printing);
        const QImage image = view->renderToImage(view->bounds(), kScale, Color::whiteColor());
        uitest::savePNG(image, name);
        return image;
    }
    static QImage render(const QString& name, EventItem& item, bool printing = false, bool selected = false)
    {
        const Rect frame = item.frame();
        return render(name, Size(frame.maxX() + 10, frame.maxY() + 10),
                      [&](ItemCanvas& view) { item.drawRect(view.bounds(), selected, &view); }, printing);
    }

    // The pixel in the middle of the point.
    static ::testing::AssertionResult at(const QImage& image, const Point& point, const Color& color, int tolerance = 10)
    {
        return pixelIs(image, int(point.x * kScale) + kScale / 2, int(point.y * kScale) + kScale / 2, color, tolerance);
    }
    static Point plus(const Point& a, const Point& b) { return Point(a.x + b.x, a.y + b.y); }
};

// The corner badges by the item: the reminder at the top right, the
// recurrence under it (or in its place), the note beside or under that, the
// status in the top row left of them. A content at x or y exactly 0 moves
// the badges 1 point in (the reminder keeps its x).
TEST_F(EventItemDrawingTest, CornerBadgeRows)
{
    struct Case {
        const char* name;
        const char* summary;
        Point origin;  // of the content, 100 x 40
        bool printing;
        Rect reminder, status, recur, note;
    };
    const Case cases[] = {
        // Reminder, status, note (not shown in the text).
        {"reminder", "Team meeting", Point(1, 1), false, Rect(89, 1, 12, 12), Rect(75, 1, 14, 14), Rect(), Rect(89, 13, 12, 12)},
        {"reminder at 0, 0", "Team meeting", Point(0, 0), false, Rect(88, 1, 12, 12), Rect(73, 1, 14, 14), Rect(), Rect(87, 13, 12, 12)},
        // A fired reminder keeps its place.
        {"fired reminder", "Design review", Point(1, 1), false, Rect(89, 1, 12, 12), Rect(75, 1, 14, 14), Rect(), Rect()},
        // No reminder: the recurrence in the corner.
        {"recurrence", "Yoga", Point(1, 1), false, Rect(), Rect(), Rect(89, 1, 12, 12), Rect()},
        {"replacement", "Yoga (later)", Point(1, 1), false, Rect(), Rect(), Rect(89, 1, 12, 12), Rect()},
        // No reminder, no recurrence: the note in the corner, the status left of it.
        {"note", "Ideas", Point(1, 1), false, Rect(), Rect(75, 1, 14, 14), Rect(), Rect(89, 1, 12, 12)},
        {"status alone", "Buy tickets", Point(1, 1), false, Rect(), Rect(87, 1, 14, 14), Rect(), Rect()},
        {"status alone at 0", "Buy tickets", Point(0, 7), false, Rect(), Rect(85, 7, 14, 14), Rect(), Rect()},
        // In print: the reminder's place without size, no note.
        {"printing", "Team meeting", Point(1, 1), true, Rect(101, 1, 0, 0), Rect(87, 1, 14, 14), Rect(), Rect()},
    };
    for (const Case& c : cases) {
        auto i = itemNamed(QString::fromUtf8(c.summary));
        const Rect content(c.origin, Size(100, 40));
        const bool hasReminder = !i->event()->reminders().empty();
        const ItemBadges badges(*i, content, hasReminder, c.printing);
        EXPECT_EQ(badges.reminderRect(), c.reminder) << c.name;
        EXPECT_EQ(badges.statusRect(), c.status) << c.name;
        EXPECT_EQ(badges.recurRect().width() ? badges.recurRect() : Rect(), c.recur) << c.name;
        EXPECT_EQ(badges.noteRect().width() ? badges.noteRect() : Rect(), c.note) << c.name;
        i->setNeedsLayout(false);
        EXPECT_EQ(i->infoRect(), c.note) << c.name << ": the note badge is the item's info rect";
    }
}

// Drawn: each badge where the rows put it, in its own colours.
TEST_F(EventItemDrawingTest, BadgesAreDrawnWhereTheRowsPutThem)
{
    // Content (1, 1, 118, 38): top right at 119.
    auto meeting = item("Team meeting", Rect(0, 0, 120, 40));
    meeting->setDisplayAttachments(false);
    const QImage image = render(QStringLiteral("item-badges-reminder"), *meeting);
    EXPECT_TRUE(at(image, plus(Point(107, 1), alarmProbe), alarmRed)) << "the pending reminder at full strength";
    EXPECT_TRUE(at(image, plus(Point(107, 13), noteProbe), noteYellow));

    auto review = item("Design review", Rect(0, 0, 120, 40));
    const QImage fired = render(QStringLiteral("item-badges-fired"), *review);
    // Half opaque over the white fill: halfway to white.
    EXPECT_TRUE(at(fired, plus(Point(107, 1), alarmProbe), Color(0.89, 0.58, 0.58), 14)) << "a fired reminder at half strength";

    auto yoga = item("Yoga", Rect(0, 0, 120, 40));
    const QImage repeated = render(QStringLiteral("item-badges-recurrence"), *yoga);
    EXPECT_TRUE(at(repeated, plus(Point(107, 1), recurrenceProbe), recurrenceBlue));
    auto later = item("Yoga (later)", Rect(0, 0, 120, 40));
    const QImage replaced = render(QStringLiteral("item-badges-replacement"), *later);
    EXPECT_TRUE(at(replaced, plus(Point(107, 1), recurrenceProbe), replaceGreen));

    // Not in print: reminder and note.
    const QImage printed = render(QStringLiteral("item-badges-print"), *meeting, true);
    EXPECT_TRUE(at(printed, plus(Point(107, 1), alarmProbe), Color::whiteColor(), 40));
    EXPECT_FALSE(at(printed, plus(Point(107, 13), noteProbe), noteYellow));
}

// The attachment line where it fits (over 20 wide, at least 14 high), the
// attachment badge in its place where not: under the summary's end at the
// right, or just under the corner badges.
TEST_F(EventItemDrawingTest, TheAttachmentLineOrTheBadge)
{
    auto meeting = item("Team meeting", Rect(0, 0, 200, 50));
    meeting->setDisplayTime(true);
    const QImage line = render(QStringLiteral("item-attachment-line"), *meeting);
    const Rect area = meeting->attachmentRect();
    EXPECT_EQ(area, Rect(3, 25, 196, 24));
    // The first icon (Anna's, the person picture) at the line's start, 2 above the baseline.
    bool inked = false;
    for (int x = 0; x < 16 && !inked; ++x)
        inked = !at(line, Point(area.x() + x, area.y() + 8), Color::whiteColor(), 40);
    EXPECT_TRUE(inked) << "the icon";

    // 12 high: the badge instead, at the right under the summary's end.
    auto low = item("Lunch with Carla", Rect(0, 0, 200, 38));
    low->setDisplayTime(true);
    EXPECT_EQ(low->attachmentRect(), Rect(3, 25, 196, 12));
    const QImage badge = render(QStringLiteral("item-attachment-badge"), *low);
    // x = 199 - 10, y = 23 (the summary's bottom) - 14.
    EXPECT_TRUE(at(badge, plus(Point(189, 9), clipProbe), clipSlate, 20));
    // Under the corner badges where they reach lower: the reminder's and status's row ends at 15.
    auto meeting2 = item("Team meeting", Rect(0, 0, 200, 38));
    meeting2->setDisplayTime(true);
    meeting2->setDisplayNotes(true);
    meeting2->setDisplayLocation(false);
    meeting2->event()->setNote(std::nullopt);
    meeting2->clearCache();
    const QImage under = render(QStringLiteral("item-attachment-badge-under"), *meeting2);
    EXPECT_TRUE(at(under, plus(Point(189, 15), clipProbe), clipSlate, 20));
    EXPECT_TRUE(at(under, plus(Point(187, 1), alarmProbe), alarmRed)) << "the reminder stays above it";

    // In print neither.
    const QImage printed = render(QStringLiteral("item-attachment-print"), *low, true);
    EXPECT_FALSE(at(printed, plus(Point(189, 9), clipProbe), clipSlate, 20));
}

// The priority circle at the image's bottom right, in the priority's
// colour: a dark gray digit on the light yellow of "normal", a white one on
// the dark blue of "verylow"; red for a priority without a colour.
TEST_F(EventItemDrawingTest, PriorityMarksInLightAndDarkColours)
{
    platform::FontMetrics::setShared(nullptr);  // the digits' real glyphs
    const auto archived = [](const Color& color) { return QVariant(ColorArchiving::archivedDataWithColor(color)); };
    platform::UserDefaults::standard().setVolatileObject(
        QVariantMap{{QStringLiteral("normal"), archived(Color::yellowColor())},
                    {QStringLiteral("verylow"), archived(Color(0.1, 0.1, 0.5))},
                    {QStringLiteral("high"), QVariant(QByteArray("not a colour"))}},
        QStringLiteral("PriorityColors"));
    EXPECT_EQ(ItemBadges::priorityColor(QStringLiteral("normal")), Color::yellowColor());
    EXPECT_EQ(ItemBadges::priorityColor(QStringLiteral("high")), Color::redColor()) << "foreign data reads as red";
    EXPECT_EQ(ItemBadges::priorityColor(QStringLiteral("low")), Color::redColor()) << "no entry";

    struct Case {
        const char* summary;
        Color fill;
        bool whiteDigit;
    };
    for (const Case& c : {Case{"Send the report", Color::yellowColor(), false}, Case{"Dentist", Color(0.1, 0.1, 0.5), true}}) {
        auto i = item(c.summary, Rect(0, 0, 120, 40));
        // The image (1, 1, 16, 16): the circle 12 x 12 at (7, 11).
        EXPECT_EQ(ItemBadges::priorityRect(i->imageRect(), i->contentRect()), Rect(7, 11, 12, 12));
        const QImage image = render(QStringLiteral("item-priority-%1").arg(QString::fromLatin1(c.summary)), *i);
        // Left of the digit, inside the circle: the colour at 85 % over the item.
        const QColor inside = image.pixelColor(int(8.5 * kScale), int(17 * kScale));
        EXPECT_NEAR(inside.redF(), c.fill.redComponent(), 0.2) << c.summary;
        EXPECT_NEAR(inside.blueF(), c.fill.blueComponent(), 0.2) << c.summary;
        int lightest = 0, darkest = 255;
        for (int x = 10 * kScale; x < 16 * kScale; ++x)
            for (int y = 12 * kScale; y < 20 * kScale; ++y) {
                lightest = std::max(lightest, qGray(image.pixel(x, y)));
                darkest = std::min(darkest, qGray(image.pixel(x, y)));
            }
        if (c.whiteDigit)
            EXPECT_GT(lightest, 200) << c.summary;
        else
            EXPECT_LT(darkest, 140) << c.summary;
    }
    // Not shown when switched off.
    auto off = item("Send the report", Rect(0, 0, 120, 40));
    off->setDisplayPriority(false);
    const QImage none = render(QStringLiteral("item-priority-off"), *off);
    EXPECT_FALSE(at(none, Point(8.5, 17), Color::yellowColor(), 60));
}

// The lock on the image's bottom edge; above the content's bottom in a low item.
TEST_F(EventItemDrawingTest, TheLockMark)
{
    auto board = item("Board meeting", Rect(0, 0, 120, 40));
    board->setDisplayPriority(false);
    const QImage image = render(QStringLiteral("item-lock"), *board);
    // The image ends at 17: the 10 x 12 lock from (1, 11).
    EXPECT_TRUE(at(image, plus(Point(1, 11), lockProbe), lockGold, 20));
    auto low = item("Board meeting", Rect(0, 0, 120, 20));
    low->setDisplayPriority(false);
    const QImage lowImage = render(QStringLiteral("item-lock-low"), *low);
    // 17 + 6 + 2 passes 19: the lock from 19 - 12 - 2 = 5.
    EXPECT_TRUE(at(lowImage, plus(Point(1, 5), lockProbe), lockGold, 20));
}

// A completed to-do: struck through, its image at half opacity.
TEST_F(EventItemDrawingTest, ACompletedToDoIsStruckThroughAndFaded)
{
    platform::UserDefaults::standard().setVolatileObject(true, QStringLiteral("StrikeThroughStyle"));
    auto done = item("Send the report", Rect(0, 0, 160, 20));
    done->setDisplayPriority(false);
    done->setDisplayStatus(false);
    auto open = item("Buy tickets", Rect(0, 0, 160, 20));
    open->setDisplayPriority(false);
    open->setDisplayStatus(false);
    const QImage faded = render(QStringLiteral("item-todo-done"), *done);
    const QImage plain = render(QStringLiteral("item-todo-open"), *open);
    // The to-do image's frame (dark green) at x 3 ... 4: half strength when done.
    const QColor full = plain.pixelColor(3 * kScale + 2, 8 * kScale);
    const QColor half = faded.pixelColor(3 * kScale + 2, 8 * kScale);
    EXPECT_LT(full.green(), 160);
    EXPECT_NEAR(half.green(), (full.green() + 255) / 2, 20);
    // A row of the summary dark over 40 points without a gap: the line through it.
    const auto struckRow = [](const QImage& image, const Rect& summary) {
        for (int y = int(summary.y() * kScale); y < int(summary.maxY() * kScale); ++y) {
            int dark = 0;
            for (int x = int((summary.x() + 6) * kScale); x < int((summary.x() + 46) * kScale); ++x)
                dark += qGray(image.pixel(x, y)) < 160 ? 1 : 0;
            if (dark >= 40 * kScale - 2)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(struckRow(faded, done->summaryRect()));
    EXPECT_FALSE(struckRow(plain, open->summaryRect()));
}

// The pieces of the three-day conference: the first piece open to the
// right, the middle one a band open at both ends, the last piece open to
// the left with its summary right-aligned.
TEST_F(EventItemDrawingTest, FollowUpPieces)
{
    const Color purple(0x99 / 255.0, 0x33 / 255.0, 0x99 / 255.0);
    const auto piece = [&](int kind) {
        auto i = item("Conference", Rect(0, 0, 100, 18));
        i->setBackgroundColor(purple);
        if (kind == 0)
            i->setFollowUpStarts(true, true);
        else if (kind == 1)
            i->setFollowUpStarts(true, false);
        else
            i->setFollowUpEnds(true, true);
        return i;
    };
    const QImage first = render(QStringLiteral("item-piece-first"), *piece(0));
    const QImage middle = render(QStringLiteral("item-piece-middle"), *piece(1));
    const QImage last = render(QStringLiteral("item-piece-last"), *piece(2));
    // Filled to the frame's edges where they are open: the first piece at its
    // right end, the middle at both, the last at its left.
    const auto filled = [](const QImage& image, double x) { return qGray(image.pixel(int(x * kScale), 9 * kScale)) < 235; };
    EXPECT_TRUE(filled(first, 99.8));
    EXPECT_TRUE(filled(middle, 0.2));
    EXPECT_TRUE(filled(middle, 99.8));
    EXPECT_TRUE(filled(last, 0.2));
    // The first piece shows its image; the others none.
    EXPECT_NE(first.pixelColor(9 * kScale, 9 * kScale), middle.pixelColor(9 * kScale, 9 * kScale));
    // The last piece's summary stands at the right.
    bool inkRight = false, inkLeft = false;
    for (int y = 3 * kScale; y < 15 * kScale; ++y) {
        for (int x = 70 * kScale; x < 90 * kScale; ++x)
            inkRight = inkRight || qGray(last.pixel(x, y)) < 120;
        for (int x = 5 * kScale; x < 25 * kScale; ++x)
            inkLeft = inkLeft || qGray(last.pixel(x, y)) < 120;
    }
    EXPECT_TRUE(inkRight);
    EXPECT_FALSE(inkLeft);
}

// Selected with "DrawEffects": the glass lightens the top of the fill; in
// print never, and the pieces are opaque.
TEST_F(EventItemDrawingTest, GlassOnASelectedItemAndOpaquePrinting)
{
    const Color blue(0.2, 0.4, 0.8);
    auto meeting = item("Lunch with Carla", Rect(0, 0, 160, 40));
    meeting->setBackgroundColor(blue);
    meeting->setSelected(true);
    platform::UserDefaults::standard().setVolatileObject(false, QStringLiteral("DrawEffects"));
    const QImage plain = render(QStringLiteral("item-selected"), *meeting, false, true);
    platform::UserDefaults::standard().setVolatileObject(true, QStringLiteral("DrawEffects"));
    meeting->setNeedsLayout(true);
    const QImage glass = render(QStringLiteral("item-selected-glass"), *meeting, false, true);
    const QImage printed = render(QStringLiteral("item-selected-print"), *meeting, true, true);
    // Near the top, right of the texts: lighter with the glass; not lower down.
    const QColor top = plain.pixelColor(150 * kScale, 4 * kScale);
    EXPECT_NEAR(top.red(), int((0.2 * 0.9 + 0.1) * 255), 12) << "the selected fill at 90 % (over its own shadow)";
    EXPECT_GT(glass.pixelColor(150 * kScale, 4 * kScale).red(), top.red() + 30);
    EXPECT_NEAR(glass.pixelColor(150 * kScale, 25 * kScale).red(), plain.pixelColor(150 * kScale, 25 * kScale).red(), 6);
    // In print: no glass, and not drawn selected.
    EXPECT_EQ(printed.pixelColor(150 * kScale, 4 * kScale), printed.pixelColor(150 * kScale, 25 * kScale));

    // A piece's fill: 80 % on the screen, opaque in print.
    const Color purple(0.6, 0.2, 0.6);  // filled lightened by a quarter: (0.7, 0.4, 0.7)
    auto piece = item("Conference", Rect(0, 0, 100, 18));
    piece->setBackgroundColor(purple);
    piece->setFollowUpStarts(true, false);
    EXPECT_NEAR(render(QStringLiteral("item-piece-screen"), *piece).pixelColor(50 * kScale, 16 * kScale).red(),
                int((0.7 * 0.8 + 0.2) * 255), 4);
    EXPECT_NEAR(render(QStringLiteral("item-piece-print"), *piece, true).pixelColor(50 * kScale, 16 * kScale).red(),
                int(0.7 * 255), 4);
}

// Without content only the shape; a plain shape (contentFlag off) has no shadow.
TEST_F(EventItemDrawingTest, ItemsWithoutContentAndPlainShapes)
{
    const Color blue(0.2, 0.4, 0.8);
    // The unselected fill: lightened by a quarter (0.4, 0.55, 0.85) at two thirds over white.
    const Color fill(1 - 0.6666 * 0.6, 1 - 0.6666 * 0.45, 1 - 0.6666 * 0.15);
    auto meeting = item("Team meeting", Rect(10, 10, 120, 40));
    meeting->setBackgroundColor(blue);
    meeting->setDisplayContent(false);
    const QImage shape = render(QStringLiteral("item-no-content"), *meeting);
    for (int x = 12; x < 128; x += 4)
        for (int y = 12; y < 48; y += 4)
            ASSERT_TRUE(at(shape, Point(x, y), fill, 6)) << x << ", " << y;
    meeting->setDisplayContent(true);
    meeting->setDrawShadow(true);
    const QImage shadowed = render(QStringLiteral("item-shadow"), Size(150, 70),
                                   [&](ItemCanvas& view) { meeting->drawRect(view.bounds(), &view, true); });
    const QImage flat = render(QStringLiteral("item-flat"), Size(150, 70),
                               [&](ItemCanvas& view) { meeting->drawRect(view.bounds(), &view, false); });
    EXPECT_LT(qGray(shadowed.pixel(70 * kScale, 52 * kScale)), 245) << "the shadow under the bottom edge";
    EXPECT_EQ(qGray(flat.pixel(70 * kScale, 52 * kScale)), 255);
}

} // namespace
