/*
 * Checks what day and month headers report and draw: the area kept for item banners, whether a
 * header counts as current, and the glass effect on a selected one. The first two tests build a
 * client view from a day model and set it as the label's delegate, because the label's answers
 * depend on the cell behind it. The drawing test needs no cell; it renders a small canvas to an
 * image and compares the grey value of one pixel.
 */
#include "PageFixture.h"

#include "daybrook/views/DayMonthClientView.h"
#include "daybrook/views/MonthLabel.h"
#include "platform/core/UserDefaults.h"

using platform::Rect;
using platform::Size;

namespace {

// A header of a chosen size class.
class SizedLabel : public Label {
public:
    SizedLabel(const Rect& frame, LabelSize size) : Label(frame, VerticalOrientation), m_size(size) {}
    // Replaces the size class the base label would report, so that one 100 by 30 frame can be
    // measured under several classes.
    LabelSize labelSize() const override { return m_size; }

private:
    LabelSize m_size;
};

class LabelTest : public PageFixture {};

TEST_F(LabelTest, BannerItemsAreaByCountAndSize)
{
    struct Case {
        LabelSize size;
        int items;
        Rect area;
    };
    // Items take 16 points each, measured back from the right margin: two in a medium label give 2
    // * 16 = 32, starting at 98 - 32 = 66. A third medium item adds nothing, while the large label
    // has room for 3 * 16 = 48 and ends at 96.
    const std::vector<Case> cases = {
        {MediumSize, 0, Rect()},
        {MediumSize, 1, Rect(82, 10, 16, 16)},
        {MediumSize, 2, Rect(66, 10, 32, 16)},
        {MediumSize, 3, Rect(66, 10, 32, 16)},
        {LargeSize, 3, Rect(48, 10, 48, 16)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.items);
        auto controller = std::make_shared<WindowControllerDouble>(Size(200, 200));
        m_controllers.push_back(controller);
        auto list = CalendarClientView::create<DayMonthClientView>(Rect(0, 0, 100, 100), dayWithItems(9, c.items),
                                                                   CalendarLayout::layoutForTheme("Month", "Vertical"));
        controller->window()->contentView()->addSubview(list);
        SizedLabel label(Rect(0, 0, 100, 30), c.size);
        label.setDelegate(list.get());
        EXPECT_EQ(label.eventItemsRect(), c.area);
    }
    // Without a delegate the area is empty even for the large class, which gave 48 points above.
    EXPECT_EQ(SizedLabel(Rect(0, 0, 100, 30), LargeSize).eventItemsRect(), Rect()) << "no cell";
}

TEST_F(LabelTest, TheMonthTitleIsCurrentAllMonth)
{
    EXPECT_EQ(MonthLabel::contentSizeForFrameSize(Size(150, 90), VerticalOrientation), Size(150, 20));
    EXPECT_EQ(MonthLabel::contentSizeForFrameSize(Size(150, 90), HorizontalOrientation), Size(150, 20));
    // Today lies inside March 2005, so both ends of March are current and 1 April is not.
    for (const auto& [month, dayOfMonth, current] : std::vector<std::tuple<int, int, bool>>{{3, 1, true}, {3, 31, true}, {4, 1, false}}) {
        SCOPED_TRACE(dayOfMonth);
        auto cell = CalendarClientView::create<SimpleClientView>(Rect(0, 0, 100, 100),
                                                                 std::make_shared<DayModel>(day(2005, month, dayOfMonth)),
                                                                 CalendarLayout::layoutForTheme("Year", "Vertical"));
        MonthLabel label(Rect(0, 0, 100, 20), VerticalOrientation);
        label.setDelegate(cell.get());
        EXPECT_EQ(label.isCurrentLabel(), current);
        Label plain(Rect(0, 0, 100, 20), VerticalOrientation);
        plain.setDelegate(cell.get());
        EXPECT_FALSE(plain.isCurrentLabel()) << "a day header is current on today only";
    }
}

// A view that draws a selected gradient header over its width, for print or the screen.
class HeaderCanvas : public uitest::FlippedView, public ItemControlView {
public:
    HeaderCanvas(bool printing) : FlippedView(Rect(0, 0, 60, 30)), m_printing(printing)
    {
        label.setSelected(true);
        label.setFocus(true);
    }
    void drawRect(const Rect&) override
    {
        // The effect is painted over the finished header, so the order matters.
        label.drawRect(label.frame(), this);
        label.drawEffectInRect(bounds(), this);
    }
    bool isPrinting() const override { return m_printing; }

    Label label{Rect(0, 0, 60, 30), VerticalOrientation};

private:
    bool m_printing;
};

TEST_F(LabelTest, GlassOnlyOnScreenAndWithEffects)
{
    // Samples the middle of the width, 3 points below the top, where the glass shows. At scale 1.0
    // points and pixels agree. qGray reaches 255 only for pure white, so red background showing
    // through would fail the printed case.
    const auto brightness = [](bool printing, bool effects) {
        platform::UserDefaults::standard().setVolatileObject(effects, QStringLiteral("DrawEffects"));
        auto canvas = std::make_shared<HeaderCanvas>(printing);
        const QImage image = canvas->renderToImage(canvas->bounds(), 1.0, platform::Color::redColor());
        uitest::savePNG(image, QStringLiteral("label-%1-%2").arg(printing).arg(effects));
        return qGray(image.pixel(30, 3));
    };
    const int plain = brightness(false, false);
    const int glass = brightness(false, true);
    EXPECT_GT(glass, plain + 20) << "the glass whitens the top of a selected header";
    EXPECT_EQ(brightness(true, true), 255) << "printed: white, no window background, no glass";
    // The defaults object is shared, so the flag is replaced by an invalid value to keep it out of
    // later tests.
    platform::UserDefaults::standard().setVolatileObject(QVariant(), QStringLiteral("DrawEffects"));
}

} // namespace
