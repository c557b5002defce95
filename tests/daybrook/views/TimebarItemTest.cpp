#include "ItemFixture.h"

#include "daybrook/views/Timebar.h"
#include "daybrook/views/TimebarItem.h"

using platform::Rect;
using platform::Size;

namespace {

// Items of March 2005 on a scale of 40-point hours below a top margin of 5.
class TimebarItemTest : public ItemFixture {
protected:
    TimebarItemTest()
    {
        const QVariantMap margins{{"Top", "5"}, {"Bottom", "5"}, {"Left", "0"}, {"Right", "0"}};
        const QVariantMap own{{"Grid", QVariantMap{{"Vertical", QVariantMap{{"Margins", margins}}}}}};
        timebar = std::make_shared<Timebar>(
            CalendarLayout::layoutWithDictionary(own, QStringLiteral("Grid"), QStringLiteral("Vertical")));
        timebar->updateUnitsForFrameSize(Size(100, 24 * 40 + 10));
    }

    std::shared_ptr<TimebarItem> placed(const QString& summary, double x = 3, double width = 90)
    {
        auto item = std::dynamic_pointer_cast<TimebarItem>(itemNamed(summary));
        EXPECT_TRUE(item) << summary.toStdString();
        if (!item)
            return nullptr;
        item->setFrame(Rect(x, 0, width, 0));
        item->setTimebar(timebar);
        return item;
    }

    std::shared_ptr<Timebar> timebar;
};

TEST_F(TimebarItemTest, TimesPlaceTheItemOnTheScale)
{
    struct Case {
        const char* summary;
        double y, height;
    };
    const std::vector<Case> cases = {
        {"Team meeting", 9 * 40 + 5, 40},
        {"Design review", 9.5 * 40 + 5, 60},
        {"Night shift", 22 * 40 + 5, 160},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.summary);
        const auto item = placed(QString::fromLatin1(c.summary));
        ASSERT_TRUE(item);
        EXPECT_EQ(item->frame(), Rect(3, c.y, 90, c.height)) << "the horizontal place stays the item's";
        EXPECT_TRUE(item->isTimed());
    }
}

TEST_F(TimebarItemTest, AnItemThatBeganTheDayBeforeStartsADayOfTheScaleAbove)
{
    const auto item = placed(QStringLiteral("Night shift"));
    item->alignFrameToDate(day(2005, 3, 10));
    EXPECT_EQ(item->frame().y(), 885) << "its own day";
    item->alignFrameToDate(day(2005, 3, 11));
    EXPECT_EQ(item->frame().y(), 5 - 80) << "80 points above the first hour";
    EXPECT_EQ(item->frame().height(), 160);
    item->alignFrameToDate(CalendarDate());
    EXPECT_EQ(item->frame().y(), -75) << "no day, no move";
}

TEST_F(TimebarItemTest, AnItemWithoutEndStopsAtTheLastHour)
{
    const auto bank = placed(QStringLiteral("Call the bank"));
    ASSERT_FALSE(bank->hasEndTime());
    const double minimum = bank->minSize().height;
    ASSERT_GT(minimum, 4);
    EXPECT_EQ(bank->frame(), Rect(3, 16 * 40 + 5, 90, minimum));

    bank->event()->setStartTime(day(2005, 3, 10, 23, 57));
    bank->synchronize();
    EXPECT_FLOAT_EQ(bank->frame().y(), 23 * 40 + 57 * 40.0 / 60 + 5);
    EXPECT_FLOAT_EQ(bank->frame().maxY(), 24 * 40 + 5) << "cut at the scale's end";
}

TEST_F(TimebarItemTest, ADayLongItemKeepsTheBasePlace)
{
    const auto holiday = placed(QStringLiteral("Holiday"));
    ASSERT_TRUE(holiday);
    ASSERT_EQ(holiday->duration(), 86400);
    EXPECT_FALSE(holiday->isTimed());
    EXPECT_EQ(holiday->frame().y(), 0);
    EXPECT_EQ(holiday->frame().height(), holiday->defaultSize().height);
    holiday->setFrame(Rect(3, 405, 90, 40));
    EXPECT_EQ(holiday->startDate(), holiday->event()->startTime()) << "times are the event's";
    EXPECT_EQ(holiday->endDate(), holiday->event()->endTime());
}

TEST_F(TimebarItemTest, AMovedFrameGivesItsTimes)
{
    const auto item = placed(QStringLiteral("Team meeting"));
    EXPECT_EQ(item->startDate(), day(2005, 3, 10, 9, 0));
    EXPECT_EQ(item->endDate(), day(2005, 3, 10, 10, 0));
    item->setFrame(Rect(3, 10 * 40 + 5 + 20, 90, 60));
    EXPECT_EQ(item->startDate(), day(2005, 3, 10, 10, 30));
    EXPECT_EQ(item->endDate(), day(2005, 3, 10, 12, 0));

    // The scale's rows may start later than midnight.
    {
        platform::UserDefaults::standard().setVolatileObject(6, Timebar::StartHourKey);
        timebar->setOrientation(VerticalOrientation);
        platform::UserDefaults::standard().removeVolatileObjectForKey(Timebar::StartHourKey);
    }
    item->setFrame(Rect(3, 5, 90, 40));
    EXPECT_EQ(item->startDate(), day(2005, 3, 10, 6, 0));
    EXPECT_EQ(item->endDate(), day(2005, 3, 10, 7, 0));
}

TEST_F(TimebarItemTest, ANewScaleLaysOutOnlyAnItemNotPlacedYetAndCopiesKeepIt)
{
    const auto item = placed(QStringLiteral("Team meeting"));
    item->setFrame(Rect(3, 100, 90, 10));
    auto other = std::make_shared<Timebar>(timebar->calendarLayout());
    other->updateUnitsForFrameSize(Size(100, 24 * 20 + 10));
    item->setTimebar(other);
    EXPECT_EQ(item->frame(), Rect(3, 100, 90, 10)) << "placed already";
    item->setFrame(Rect(3, 0, 90, 10));
    item->setTimebar(other);
    EXPECT_EQ(item->frame().y(), 0) << "the same scale again does nothing";
    item->setTimebar(timebar);
    EXPECT_EQ(item->frame(), Rect(3, 365, 90, 40));

    const auto copy = std::dynamic_pointer_cast<TimebarItem>(item->copy());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->timebar(), timebar);
    EXPECT_EQ(copy->frame(), item->frame());
}

} // namespace
