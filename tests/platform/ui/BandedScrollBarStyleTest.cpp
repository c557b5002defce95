#include "platform/ui/BandedScrollBarStyle.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// The bar drawn by a style into a picture of the bar's size, of scale pixels a point.
QImage drawnBar(const QStyle& style, const QStyleOptionSlider& option, int scale)
{
    QImage image(option.rect.size() * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    style.drawComplexControl(QStyle::CC_ScrollBar, &option, &painter);
    return image;
}

} // namespace

// Drawn band by band the bar is the same to the pixel as the application's
// style draws it whole: no seam between bands, no band left out, in every
// state the bar can be drawn in and on a screen of two pixels a point.
TEST(BandedScrollBarStyleTest, BarsDrawnInBandsAreTheBarsTheApplicationsStyleDraws)
{
    BandedScrollBarStyle* banded = BandedScrollBarStyle::shared();
    ASSERT_NE(banded, nullptr);
    EXPECT_EQ(banded, BandedScrollBarStyle::shared());
    QScrollBar bar(Qt::Vertical);
    struct Case {
        int height;
        int value;
        QStyle::SubControl active;
        bool sunken;
        int scale;
    };
    const Case cases[] = {
        {820, 300, QStyle::SC_None, false, 1},
        {821, 0, QStyle::SC_ScrollBarSlider, true, 1},
        {500, 1000, QStyle::SC_ScrollBarAddLine, true, 1},
        {200, 500, QStyle::SC_ScrollBarSubPage, false, 2},
        {40, 10, QStyle::SC_None, false, 1},  // shorter than a band
    };
    for (const Case& c : cases) {
        bar.resize(16, c.height);
        bar.setRange(0, 1000);
        bar.setPageStep(100);
        bar.setValue(c.value);
        QStyleOptionSlider option;
        option.initFrom(&bar);
        option.rect = QRect(0, 0, 16, c.height);
        option.orientation = Qt::Vertical;
        option.minimum = 0;
        option.maximum = 1000;
        option.pageStep = 100;
        option.singleStep = 10;
        option.sliderPosition = option.sliderValue = c.value;
        option.subControls = QStyle::SC_All;
        option.activeSubControls = c.active;
        if (c.sunken)
            option.state |= QStyle::State_Sunken;
        const QImage whole = drawnBar(*QApplication::style(), option, c.scale);
        const QImage inBands = drawnBar(*banded, option, c.scale);
        EXPECT_EQ(whole, inBands) << "height " << c.height << ", scale " << c.scale;
    }
}

// A painter already clipped to part of the bar (an update of its end) gets
// that part as the bar drawn whole shows it, and nothing outside it, not
// even what the style draws under clips of its own.
TEST(BandedScrollBarStyleTest, APainterClippedToPartOfTheBarGetsThatPart)
{
    QStyleOptionSlider option;
    option.rect = QRect(0, 0, 16, 600);
    option.orientation = Qt::Vertical;
    option.maximum = 1000;
    option.pageStep = 100;
    option.sliderPosition = option.sliderValue = 900;
    option.subControls = QStyle::SC_All;
    option.state = QStyle::State_Enabled;
    option.palette = QApplication::palette();
    const QRect part(0, 450, 16, 150);
    const auto drawn = [&](const QStyle& style, bool clipped) {
        QImage image(16, 600, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        if (clipped)
            painter.setClipRect(part);
        style.drawComplexControl(QStyle::CC_ScrollBar, &option, &painter);
        return image;
    };
    const QImage inBands = drawn(*BandedScrollBarStyle::shared(), true);
    EXPECT_EQ(drawn(*QApplication::style(), false).copy(part), inBands.copy(part));
    QImage clear(16, 450, QImage::Format_ARGB32_Premultiplied);
    clear.fill(Qt::transparent);
    EXPECT_EQ(inBands.copy(0, 0, 16, 450), clear) << "nothing outside the clip";
}
