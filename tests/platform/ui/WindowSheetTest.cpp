/*
 * Checks how a sheet is tied to its parent window and how that tie ends. A sheet can end by an
 * explicit code, by its parent closing, or by its parent being destroyed, and the first two run
 * the callback given to beginSheet() while the third does not. Both the platform windows and the
 * Qt host widgets beneath them are examined, since parent and modality have to change on both
 * together.
 */
#include "platform/ui/Window.h"

#include "UITestSupport.h"

#include <QWidget>
#include <gtest/gtest.h>

using namespace platform;

namespace {

TEST(WindowSheetTest, ASheetHangsModalFromItsParentUntilEndedWithACode)
{
    auto parent = std::make_shared<Window>(Rect(100, 100, 400, 300));
    auto sheet = std::make_shared<Window>(Rect(0, 0, 200, 100));
    auto other = std::make_shared<Window>(Rect(0, 0, 100, 100));
    parent->orderFront();
    // Shared by both callbacks below, so the final list holds the codes of both runs in order.
    std::vector<int> codes;

    ASSERT_TRUE(parent->beginSheet(*sheet, [&](int code) {
        codes.push_back(code);
        EXPECT_EQ(sheet->sheetParent(), nullptr) << "the callback runs with the sheet already off its parent";
    }));
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(parent->attachedSheet(), sheet.get());
    EXPECT_EQ(sheet->sheetParent(), parent.get());
    EXPECT_EQ(sheet->host()->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->host()->parentWidget(), parent->host());
    // Over the parent's top edge, in its middle.
    EXPECT_DOUBLE_EQ(sheet->frame().origin.x, 200);
    // Origin plus height is the top edge, as y grows upwards. The 200 for x comes from 100 + (400
    // - 200) / 2.
    EXPECT_DOUBLE_EQ(sheet->frame().origin.y + sheet->frame().size.height,
                     parent->frame().origin.y + parent->frame().size.height);

    EXPECT_FALSE(parent->beginSheet(*other)) << "one sheet at a time";
    EXPECT_FALSE(other->beginSheet(*sheet)) << "a sheet hangs from one window";
    EXPECT_FALSE(other->beginSheet(*other));

    Window::endSheet(*sheet, 7);
    // The sheet has no parent any more, so code 8 reaches no callback.
    Window::endSheet(*sheet, 8);
    EXPECT_EQ(codes, std::vector<int>{7}) << "a sheet ends once";
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(parent->attachedSheet(), nullptr);
    EXPECT_EQ(sheet->host()->parentWidget(), nullptr);
    EXPECT_EQ(sheet->host()->windowModality(), Qt::NonModal);

    // Begun again, and ended as cancelled when its parent closes.
    ASSERT_TRUE(parent->beginSheet(*sheet, [&](int code) { codes.push_back(code); }));
    parent->close();
    EXPECT_EQ(codes, (std::vector<int>{7, 0}));
    EXPECT_FALSE(sheet->isVisible());
}

TEST(WindowSheetTest, AParentThatGoesLeavesItsSheetAWindowOfItsOwn)
{
    auto sheet = std::make_shared<Window>(Rect(0, 0, 200, 100));
    int ends = 0;
    {
        // The parent dies at the end of this block with the sheet still attached. Qt deletes child
        // widgets with their parent, so the sheet's host has to be unparented first.
        auto parent = std::make_shared<Window>(Rect(100, 100, 400, 300));
        ASSERT_TRUE(parent->beginSheet(*sheet, [&](int) { ++ends; }));
    }
    EXPECT_EQ(sheet->sheetParent(), nullptr);
    EXPECT_EQ(sheet->host()->parentWidget(), nullptr) << "its host did not go with the parent's";
    EXPECT_EQ(ends, 0);
    sheet->orderFront();
    EXPECT_TRUE(sheet->isVisible());
}

} // namespace
