/*
 * Checks that an EventItem painted from its kept picture looks the same as one drawn directly, and
 * that the picture is made anew when the look changes and at no other time. Each check renders an
 * item into an image, compares pixels, and reads the counter KeptPicture::picturesMade() to tell
 * which way the item was painted. That counter, the user defaults, the clock and the font metrics
 * are shared by all drawings, so the order of renders and counter readings matters.
 */
#include "ItemFixture.h"

#include "Datefold/ColorArchiving.h"
#include "daybrookLogic/Recurrence.h"
#include "daybrookLogic/Reminder.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/GraphicsContext.h"

#include <QRegularExpression>

using platform::Color;
using platform::KeptPicture;
using platform::Point;
using platform::Rect;
using platform::Size;

namespace {

class EventItemKeptPictureTest : public ItemFixture {
protected:
    ~EventItemKeptPictureTest() override
    {
        // These are the defaults that the cases below set. They are removed before the sizes are
        // reset, so that nothing measured at font size 15 is left for the next test.
        for (const char* key : {"DrawEffects", "PriorityColors", "CurrentFontSize"})
            platform::UserDefaults::standard().removeVolatileObjectForKey(QString::fromLatin1(key));
        EventItem::resetSizes();
    }

    // The item drawn in a view of 220 x 110 points at the scale, from its
    // kept picture or directly; what the view asks to draw is dirty.
    QImage render(EventItem& item, bool keep, double scale = 2, bool printing = false,
                  std::optional<Rect> dirty = std::nullopt)
    {
        // Each call builds a new canvas, so a picture found again in a later call has outlived the
        // view it was made in.
        const auto view = std::make_shared<ItemCanvas>(
            Rect(0, 0, 220, 110),
            [&](ItemCanvas& canvas) {
                // The switch belongs to the current graphics context, so it is set inside the
                // drawing callback, before the item draws.
                platform::GraphicsContext::current().setKeepsPictures(keep);
                item.drawRect(dirty.value_or(canvas.bounds()), &canvas);
            },
            printing);
        return view->renderToImage(view->bounds(), scale, Color(0.9, 0.95, 0.85));
    }

    // The largest difference of a colour component between the two.
    static int largestDifference(const QImage& a, const QImage& b)
    {
        // Images of different size count as 255, the largest difference a component can have, so
        // they fail every tolerance used here. The loops then stay within the area both images
        // cover.
        int largest = a.size() == b.size() ? 0 : 255;
        for (int y = 0; y < std::min(a.height(), b.height()); ++y)
            for (int x = 0; x < std::min(a.width(), b.width()); ++x) {
                const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
                largest = std::max({largest, std::abs(p.red() - q.red()), std::abs(p.green() - q.green()),
                                    std::abs(p.blue() - q.blue()), std::abs(p.alpha() - q.alpha())});
            }
        return largest;
    }
};

// Every change of what an item shows is drawn directly at once and gives it
// a fresh picture in the next drawing, which looks as the item drawn
// directly (within the rounding of blending a picture); an unchanged item
// is painted from its picture. The changes follow one another on the same
// item, so each is a second change after the ones before.
TEST_F(EventItemKeptPictureTest, EveryChangeOfTheLookGivesAFreshPicture)
{
    const auto item = itemNamed(QStringLiteral("Team meeting"));
    item->setFrame(Rect(20, 20, 150, 60));
    item->setPadding(Rect(1, 1, 1, 1));
    item->setBackgroundColor(Color(0.2, 0.4, 0.8));
    item->setDisplayTime(true);
    item->setDrawShadow(true);
    const std::shared_ptr<Event> event = item->event();
    auto& defaults = platform::UserDefaults::standard();
    // The last two cases change these two through references, and each render below reads them
    // anew. Printing therefore also runs at scale 3.
    double scale = 2;
    bool printing = false;

    struct Case {
        const char* name;
        std::function<void()> change;
        bool sameLook = false;  // only the device changes: the picture is made again at once
    };
    // The order is part of the test, because changes are not undone between cases. "partly out of
    // sight" puts the frame's far corner at (290.25, 135.5), outside the 220 x 110 view; the next
    // case moves it back by exactly 100 and 40 points, which keeps its position within a pixel,
    // and still expects a fresh picture.
    const Case cases[] = {
        {"first drawing", [] {}},
        {"larger", [&] { item->setFrame(Rect(20, 20, 160, 70)); }},
        {"moved within a pixel", [&] { item->setFrame(Rect(20.25, 20.5, 160, 70)); }},
        {"partly out of sight", [&] { item->setFrame(Rect(130.25, 65.5, 160, 70)); }},
        {"moved by whole points", [&] { item->setFrame(Rect(30.25, 25.5, 160, 70)); }},
        {"summary", [&] {
             event->setSummary(platform::AttributedString(QStringLiteral("Team meeting moved")));
             item->clearCache();
         }},
        {"location shown", [&] {
             item->setDisplayLocation(true);
             item->clearCache();
         }},
        {"background colour", [&] { item->setBackgroundColor(Color(0.1, 0.1, 0.3)); }},
        {"text colour", [&] { item->setTextColor(Color(0.8, 0.1, 0.1)); }},
        {"light background", [&] { item->setBackgroundColor(Color(0.95, 0.9, 0.5)); }},
        {"selected", [&] { item->setSelected(true); }},
        {"glass", [&] { defaults.setVolatileObject(true, QStringLiteral("DrawEffects")); }},
        {"unselected", [&] { item->setSelected(false); }},
        {"no shadow", [&] { item->setDrawShadow(false); }},
        {"no border", [&] { item->setDrawBorder(false); }},
        {"locked", [&] { event->lock(); }},
        {"priority", [&] { event->setPriorityType(5); }},
        {"priority colour", [&] {
             // This colour applies to priority 5, which the case before gave the event. Like the
             // lock, the recurrence, the reminders and the note, it changes without any call on
             // the item, so the drawing itself has to notice it.
             defaults.setVolatileObject(
                 QVariantMap{{Event::priorityStringForType(5), ColorArchiving::archivedDataWithColor(Color(0.1, 0.6, 0.1))}},
                 QStringLiteral("PriorityColors"));
         }},
        {"repeated", [&] { event->setRecurrence(std::make_shared<Recurrence>()); }},
        {"no reminders", [&] { event->setReminders({}); }},
        {"a reminder again", [&] { event->addToReminders(std::make_shared<Reminder>()); }},
        {"no note", [&] { event->setNote(std::nullopt); }},
        {"the time shown", [&] {
             item->setStartTime(day(2005, 3, 10, 10, 15));
             item->setNeedsLayout(true);
         }},
        {"time column kept, no background", [&] {
             item->setDrawBackground(false);
             item->setDisplayDate(false, true);
             item->setNeedsLayout(true);
         }},
        {"the clock before the item's end", [&] {
             // Only the clock moves here; neither the item nor its event is touched.
             m_clock.set(QDateTime::fromString(QStringLiteral("2005-03-10T08:00:00+01:00"), Qt::ISODate));
         }},
        {"font size", [&] {
             // The default alone is not enough: the shared sizes, the item's cache and its layout
             // are each renewed as well.
             defaults.setVolatileObject(15, QStringLiteral("CurrentFontSize"));
             EventItem::resetSizes();
             item->clearCache();
             item->setNeedsLayout(true);
         }},
        {"font metrics", [&] {
             platform::FontMetrics::setShared(std::make_shared<platform::FixedFontMetrics>(0.6));
             item->setNeedsLayout(true);
         }},
        {"first piece of a longer item", [&] { item->setFollowUpStarts(true, true); }},
        {"last piece", [&] { item->setFollowUpEnds(true, true); }},
        {"whole again", [&] { item->setFollowUpStarts(false, false); }},
        {"no content", [&] { item->setDisplayContent(false); }},
        {"content again", [&] { item->setDisplayContent(true); }},
        {"scale", [&] { scale = 3; }, true},
        {"printing", [&] { printing = true; }},
    };
    for (const Case& c : cases) {
        c.change();
        // Read after the change, so that only pictures made by the renders below are counted.
        const quint64 before = KeptPicture::picturesMade();
        const QImage first = render(*item, true, scale, printing);
        // For most cases the first render makes no picture and the second makes one. For "scale"
        // the first makes it and the second reuses it, so both arrive at before + 1.
        EXPECT_EQ(KeptPicture::picturesMade(), before + (c.sameLook ? 1 : 0)) << c.name << ": drawn at once";
        const QImage kept = render(*item, true, scale, printing);
        EXPECT_EQ(KeptPicture::picturesMade(), before + 1) << c.name << ": a fresh picture";
        const QImage direct = render(*item, false, scale, printing);
        // Two direct drawings must match exactly. With sameLook the first image already comes from
        // a picture, so it gets the same tolerance of 3 as the kept one.
        EXPECT_LE(largestDifference(first, direct), c.sameLook ? 3 : 0) << c.name;
        EXPECT_LE(largestDifference(kept, direct), 3) << c.name;
        QString name = QString::fromLatin1(c.name);
        // Each run of other characters becomes one hyphen: "time column kept, no background" gives
        // "time-column-kept-no-background".
        name.replace(QRegularExpression(QStringLiteral("[^a-z]+")), QStringLiteral("-"));
        uitest::savePNG(kept, QStringLiteral("kept-item-") + name);

        // Drawn again unchanged: painted from the picture, the same pixels.
        const QImage again = render(*item, true, scale, printing);
        // The direct render came in between, so this also shows that drawing directly neither
        // makes a picture nor discards the kept one.
        EXPECT_EQ(KeptPicture::picturesMade(), before + 1) << c.name << ": the picture kept";
        EXPECT_EQ(largestDifference(again, kept), 0) << c.name;
    }
}

// A redraw of part of an item paints it directly and leaves its picture for
// the next whole drawing.
TEST_F(EventItemKeptPictureTest, APartOfAnItemIsDrawnDirectly)
{
    const auto item = itemNamed(QStringLiteral("Board meeting"));
    item->setFrame(Rect(20, 20, 150, 60));
    item->setBackgroundColor(Color(0.2, 0.4, 0.8));
    // Two renders are needed: the first draws a new item directly, the second makes its picture.
    // The counter is read only after that.
    render(*item, true);
    render(*item, true);
    const quint64 made = KeptPicture::picturesMade();
    const Rect part(20, 20, 60, 30);
    // No difference is allowed, since a part painted from the picture could be off by the rounding
    // of blending.
    EXPECT_EQ(largestDifference(render(*item, true, 2, false, part), render(*item, false, 2, false, part)), 0);
    render(*item, true);
    // The unchanged count covers both the partial drawings and the whole one after them, which
    // must still find the earlier picture.
    EXPECT_EQ(KeptPicture::picturesMade(), made);
}

} // namespace
