#include "platform/core/Clock.h"
#include "platform/core/Timer.h"
#include "platform/ui/ProgressIndicator.h"
#include "platform/ui/QtFont.h"
#include "platform/ui/SizeGrip.h"
#include "platform/ui/StyledLabel.h"
#include "platform/ui/ViewBuilders.h"
#include "platform/ui/Window.h"

#include "UITestSupport.h"

#include <QSizeGrip>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// How many pixels of the image differ from the colour.
int pixelsOtherThan(const QImage& image, const Color& color)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += uitest::pixelIs(image, x, y, color, 12) ? 0 : 1;
    return count;
}

// The wheel turns one spoke a step on its timer while animated and stands
// still (drawn evenly) when stopped; one not displayed when stopped draws
// nothing then.
TEST(ProgressIndicator, TurnsOnItsTimerAndStandsStill)
{
    FixedClock clock{QDateTime::fromString(QStringLiteral("2026-12-15T09:00:00Z"), Qt::ISODate)};
    auto wheel = std::make_shared<ProgressIndicator>(Rect(0, 0, 16, 16));
    const Color white = Color::whiteColor();
    const QImage stopped = wheel->renderToImage(wheel->bounds(), 1.0, white);
    EXPECT_GT(pixelsOtherThan(stopped, white), 10) << "shown while stopped";

    wheel->startAnimation();
    EXPECT_TRUE(wheel->isAnimating());
    const QImage first = wheel->renderToImage(wheel->bounds(), 1.0, white);
    EXPECT_NE(first, stopped);
    const int step = wheel->animationStep();
    Timer::fireDueTimers();
    EXPECT_EQ(wheel->animationStep(), step) << "not due yet";
    clock.advance(int(wheel->animationDelay() * 1000) + 1);
    Timer::fireDueTimers();
    EXPECT_EQ(wheel->animationStep(), (step + 1) % ProgressIndicator::kSpokes);
    EXPECT_NE(wheel->renderToImage(wheel->bounds(), 1.0, white), first);

    wheel->stopAnimation();
    EXPECT_FALSE(wheel->isAnimating());
    clock.advance(1000);
    Timer::fireDueTimers();
    EXPECT_EQ(wheel->animationStep(), (step + 1) % ProgressIndicator::kSpokes) << "stands still";
    EXPECT_EQ(wheel->renderToImage(wheel->bounds(), 1.0, white), stopped);
    wheel->setDisplayedWhenStopped(false);
    EXPECT_EQ(pixelsOtherThan(wheel->renderToImage(wheel->bounds(), 1.0, white), white), 0);

    // A wheel that goes while spinning leaves no timer calling it.
    wheel->startAnimation();
    wheel.reset();
    clock.advance(1000);
    Timer::fireDueTimers();
}

// Determinate, it is a bar filled from the left by the part of its range
// its value reached; values outside the range are held at its ends, and
// the wheel's animation does not start.
TEST(ProgressIndicator, DeterminateBarFillsByItsValue)
{
    auto bar = std::make_shared<ProgressIndicator>(Rect(0, 0, 100, 12));
    bar->setIndeterminate(false);
    bar->startAnimation();
    EXPECT_FALSE(bar->isAnimating());
    bar->setMaxValue(4000);
    struct Case {
        double value, fraction;
    };
    for (const Case c : {Case{0, 0}, Case{1000, 0.25}, Case{2250, 0.5625}, Case{4000, 1}, Case{5000, 1}, Case{-3, 0}}) {
        bar->setDoubleValue(c.value);
        EXPECT_DOUBLE_EQ(bar->fraction(), c.fraction) << c.value;
    }
    const Color white = Color::whiteColor();
    const auto filledColumns = [&](double value) {
        bar->setDoubleValue(value);
        const QImage image = bar->renderToImage(bar->bounds(), 1.0, white);
        int filled = 0;
        for (int x = 0; x < image.width(); ++x)
            filled += uitest::pixelIs(image, x, image.height() / 2, Color(0.24, 0.5, 0.9), 20) ? 1 : 0;
        return filled;
    };
    EXPECT_EQ(filledColumns(0), 0);
    EXPECT_NEAR(filledColumns(1000), 25, 2);
    EXPECT_NEAR(filledColumns(4000), 99, 2);
    bar->setMaxValue(0);
    EXPECT_EQ(bar->fraction(), 0) << "an empty range shows nothing";
}

// Styled text with a light shadow below it: the shadow shows under the
// dark glyphs; a plain value takes the label font.
TEST(StyledLabel, DrawsStyledTextWithItsShadow)
{
    auto label = std::make_shared<StyledLabel>(Rect(0, 0, 120, 20));
    TextAttributes attributes;
    attributes.font = QtFont::systemFontOfSize(12);
    attributes.foregroundColor = Color::blackColor().toRGBColor();
    AttributedString plain(QStringLiteral("Loading"), attributes);
    attributes.shadow = TextShadow{0, -3, 0, Color::redColor().toRGBColor()};
    AttributedString shadowed(QStringLiteral("Loading"), attributes);
    const Color grey = Color::white(0.5);

    label->setAttributedStringValue(plain);
    const QImage without = label->renderToImage(label->bounds(), 1.0, grey);
    label->setAttributedStringValue(shadowed);
    const QImage with = label->renderToImage(label->bounds(), 1.0, grey);
    uitest::savePNG(with, QStringLiteral("styled-label"));
    int red = 0;
    for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x)
            red += uitest::pixelIs(with, x, y, Color::redColor(), 40) ? 1 : 0;
    EXPECT_GT(red, 5) << "the shadow shows";
    EXPECT_NE(with, without);

    label->setStringValue(QStringLiteral("Done"));
    EXPECT_EQ(label->attributedStringValue().string(), QStringLiteral("Done"));
    EXPECT_EQ(label->attributedStringValue().attributesAtIndex(0).font, StyledLabel::labelFont());
}

// The grip lies over its view's place in the window and resizes the window it is in.
TEST(SizeGrip, IsAQtSizeGripInTheWindow)
{
    auto window = std::make_shared<Window>(Rect(100, 100, 200, 100));
    auto grip = std::make_shared<SizeGrip>(Rect(184, 0, 16, 16));
    window->contentView()->addSubview(grip);
    window->orderFront();
    window->updateHostedViews();
    auto* qtGrip = dynamic_cast<QSizeGrip*>(grip->widget());
    ASSERT_TRUE(qtGrip);
    EXPECT_EQ(qtGrip->parentWidget(), window->host());
    EXPECT_EQ(qtGrip->geometry(), QRect(184, 84, 16, 16));
}

// A builder fills the outlets of owners of its kind; an unknown file name
// or an owner of another kind loads nothing.
TEST(ViewBuilders, BuildByFileName)
{
    struct Owner : Object {
        std::shared_ptr<View> made;
    };
    struct Other : Object {};
    ViewBuilders::registerBuilder(QStringLiteral("TestPanel"), [](Object& owner) {
        auto* panel = dynamic_cast<Owner*>(&owner);
        if (!panel)
            return false;
        panel->made = std::make_shared<View>(Rect(0, 0, 10, 10));
        return true;
    });
    Owner owner;
    Other other;
    EXPECT_TRUE(ViewBuilders::hasBuilder(QStringLiteral("TestPanel")));
    EXPECT_TRUE(ViewBuilders::loadNibNamed(QStringLiteral("TestPanel"), owner));
    EXPECT_TRUE(owner.made);
    EXPECT_FALSE(ViewBuilders::loadNibNamed(QStringLiteral("TestPanel"), other));
    EXPECT_FALSE(ViewBuilders::loadNibNamed(QStringLiteral("NoSuchPanel"), owner));
    EXPECT_FALSE(ViewBuilders::hasBuilder(QStringLiteral("NoSuchPanel")));
}

} // namespace
