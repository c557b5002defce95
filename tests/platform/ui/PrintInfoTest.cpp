#include "platform/ui/PrintInfo.h"

#include "UITestSupport.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(PrintInfo, PaperTurnsWithTheOrientation)
{
    PrintInfo info;
    EXPECT_EQ(info.paperName(), "A4") << "the tests' locale measures in metres";
    EXPECT_NEAR(info.paperSize().width, 595, 1);
    EXPECT_NEAR(info.paperSize().height, 842, 1);
    EXPECT_EQ(info.orientation(), PrintInfo::PortraitOrientation);
    EXPECT_EQ(info.leftMargin(), 72);
    EXPECT_EQ(info.topMargin(), 90);
    EXPECT_EQ(info.horizontalPagination(), PrintInfo::AutoPagination);

    info.setOrientation(PrintInfo::LandscapeOrientation);
    EXPECT_NEAR(info.paperSize().width, 842, 1);
    info.setOrientation(PrintInfo::LandscapeOrientation);
    EXPECT_NEAR(info.paperSize().width, 842, 1) << "the same orientation again turns nothing";
    ASSERT_TRUE(info.setPaperName("Letter"));
    EXPECT_EQ(info.paperSize(), Size(792, 612)) << "a new paper lies as the orientation says";
    EXPECT_EQ(info.localizedPaperName(), "Letter / ANSI A");
    EXPECT_FALSE(info.setPaperName("Napkin"));
    EXPECT_EQ(info.paperName(), "Letter");
    EXPECT_EQ(info.imageablePageBounds(), Rect(72, 90, 792 - 144, 612 - 180));

    PrintInfo copy = PrintInfo::sharedPrintInfo();
    copy.setLeftMargin(10);
    EXPECT_EQ(PrintInfo::sharedPrintInfo().leftMargin(), 72) << "a copy is a value of its own";
}
