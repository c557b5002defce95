#include "tests/platform/ui/UITestSupport.h"

#include "daybrook/inspector/InspectorContentView.h"
#include "daybrook/inspector/InspectorScrollView.h"
#include "platform/ui/Panel.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

#include <gtest/gtest.h>

using platform::Color;
using platform::Rect;

namespace {

const Color kBackground(0.8, 0.8, 0.8);

// A key panel whose content is an inspector content view, 240 × 140
// points, on a grey background.
class InspectorContentViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_panel = std::make_shared<platform::Panel>(Rect(100, 100, 240, 140));
        m_panel->setBackgroundColor(kBackground);
        m_view = std::make_shared<InspectorContentView>(Rect(0, 0, 240, 140));
        m_panel->contentView()->addSubview(m_view);
    }
    void TearDown() override { m_panel->close(); }

    // A text field of the content view, at the flipped frame.
    std::shared_ptr<platform::TextField> field(const Rect& frame, bool editable)
    {
        auto field = std::make_shared<platform::TextField>(frame);
        field->setStringValue(QStringLiteral("Planning"));
        field->setEditable(editable);
        m_view->addSubview(field);
        return field;
    }
    QImage picture(const QString& name)
    {
        m_panel->display();
        const QImage image = m_view->renderToImage(m_view->bounds(), 1.0, kBackground);
        uitest::savePNG(image, name);
        return image;
    }

    std::shared_ptr<platform::Panel> m_panel;
    std::shared_ptr<InspectorContentView> m_view;
};

TEST_F(InspectorContentViewTest, AnEditedFieldSitsOnAWhiteCardWithAShadowOnePointLarger)
{
    m_panel->makeKeyAndOrderFront();
    const auto edited = field(Rect(40, 30, 120, 22), true);
    ASSERT_TRUE(m_panel->makeFirstResponder(edited.get()));
    ASSERT_NE(edited->currentEditor(), nullptr);
    m_view->setControl(edited.get());
    const QImage image = picture(QStringLiteral("inspector-focus-card"));

    EXPECT_EQ(m_view->controlRect(), Rect(39, 29, 122, 24));
    // The card's grey frame on its left and top edges, the panel's grey
    // just outside them, and the shadow darkening the background below it.
    EXPECT_TRUE(uitest::pixelIs(image, 39, 40, Color::lightGrayColor(), 24));
    EXPECT_TRUE(uitest::pixelIs(image, 100, 29, Color::lightGrayColor(), 24));
    EXPECT_TRUE(uitest::pixelIs(image, 20, 40, kBackground, 3));
    EXPECT_TRUE(uitest::pixelIs(image, 100, 10, kBackground, 3));
    const QColor below = image.pixelColor(100, 56);
    EXPECT_LT(below.lightness(), QColor::fromRgbF(0.8f, 0.8f, 0.8f).lightness() - 4) << "no shadow under the card";
    EXPECT_TRUE(uitest::pixelIs(image, 100, 120, kBackground, 3)) << "the shadow is soft and short";

    // Focus lost: the next drawing has no card.
    m_view->setControl(nullptr);
    const QImage after = picture(QStringLiteral("inspector-focus-card-gone"));
    EXPECT_TRUE(uitest::pixelIs(after, 39, 40, kBackground, 3));
    EXPECT_TRUE(uitest::pixelIs(after, 100, 56, kBackground, 3));
}

TEST_F(InspectorContentViewTest, CardsOnlyForEditorsThatEditInTheKeyPanel)
{
    // A text view wider than the scroll view that shows it.
    const auto wideText = [&] {
        auto scroll = std::make_shared<platform::ScrollView>(Rect(20, 70, 80, 40));
        scroll->setDocumentView(std::make_shared<platform::TextView>(Rect(0, 0, 150, 40)));
        m_view->addSubview(scroll);
        return std::shared_ptr<platform::View>(scroll);
    };
    struct Case {
        const char* name;
        bool key;
        bool editable;
        bool wide;
        Rect card;
    };
    const Case cases[] = {
        {"editable field, key panel", true, true, false, Rect(19, 19, 102, 24)},
        {"field that cannot be edited", true, false, false, Rect()},
        {"panel not key", false, true, false, Rect()},
        {"editor wider than its control", true, true, true, Rect(19, 69, 82, 42)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& view : std::vector<std::shared_ptr<platform::View>>(m_view->subviews()))
            view->removeFromSuperview();
        m_panel->makeKeyAndOrderFront();
        std::shared_ptr<platform::View> control;
        if (c.wide) {
            control = wideText();
        } else {
            auto text = field(Rect(20, 20, 100, 22), c.editable);
            // A field that cannot be edited refuses the focus: it is handed over all the same.
            EXPECT_EQ(m_panel->makeFirstResponder(text.get()), c.editable);
            control = text;
        }
        platform::Window other(Rect(400, 100, 100, 100));
        if (!c.key)
            other.makeKeyAndOrderFront();
        ASSERT_EQ(m_panel->isKeyWindow(), c.key);
        m_view->setControl(control.get());
        m_view->setControlRect(Rect());
        const QImage image = picture(QStringLiteral("inspector-card-%1").arg(&c - cases));
        EXPECT_EQ(m_view->controlRect(), c.card);
        // The card's left edge is drawn exactly where the rectangle says.
        const Rect probe = c.card.size.width > 0 ? c.card : Rect(19, 19, 102, 24);
        const Color expected = c.card.size.width > 0 ? Color::lightGrayColor() : kBackground;
        EXPECT_TRUE(uitest::pixelIs(image, int(probe.origin.x), int(probe.origin.y + probe.size.height / 2), expected, 24));
        other.close();
        if (c.wide) {
            // Not past the control's right edge, however wide the text.
            EXPECT_TRUE(uitest::pixelIs(image, 140, 90, kBackground, 3));
        }
    }
}

TEST_F(InspectorContentViewTest, ARectangleOfNoWidthIsKeptAsItIs)
{
    m_view->setControlRect(Rect(10, 12, 0, 20));
    EXPECT_EQ(m_view->controlRect(), Rect(10, 12, 0, 20));
    m_view->setControlRect(Rect(10, 12, 30, 0));
    EXPECT_EQ(m_view->controlRect(), Rect(9, 11, 32, 2));
}

TEST(InspectorScrollViewTest, TheClipViewIsFlippedAndKeepsTheDocument)
{
    auto scroll = std::make_shared<InspectorScrollView>(Rect(0, 0, 200, 300));
    auto document = std::make_shared<InspectorContentView>(Rect(0, 0, 200, 100));
    scroll->setDocumentView(document);
    scroll->awakeFromNib();
    ASSERT_NE(scroll->contentView(), nullptr);
    EXPECT_TRUE(scroll->contentView()->isFlipped());
    EXPECT_EQ(scroll->documentView(), document.get());
    // A document shorter than the area lies at its top.
    EXPECT_EQ(document->convertRectToView(document->bounds(), scroll.get()).origin.y, 0);
}

} // namespace
