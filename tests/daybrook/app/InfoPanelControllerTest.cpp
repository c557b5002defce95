#include "daybrook/app/InfoPanelController.h"

#include "platform/core/StringsTable.h"
#include "platform/ui/HTMLTextView.h"
#include "platform/ui/MovieView.h"
#include "platform/ui/Panel.h"
#include "platform/ui/TextField.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using platform::StringsTable::setPreferredLanguages;

TEST(InfoPanelController, FilledOnceAndItsMovieStartsEachTimeItShows)
{
    setPreferredLanguages(QStringList{"en"});
    InfoPanelController panel;
    EXPECT_FALSE(panel.window());
    panel.showWindow();
    ASSERT_TRUE(panel.window());
    EXPECT_TRUE(panel.window()->isVisible());
    EXPECT_TRUE(panel.imageView()->hasMovie());
    EXPECT_TRUE(panel.imageView()->isPlaying());
    EXPECT_TRUE(QRegularExpression("^Version \\d+\\.\\d+\\.\\d+ \\(build \\S+\\)$").match(panel.versionField()->stringValue()).hasMatch())
        << panel.versionField()->stringValue().toStdString();
    // No localised copyright line: the information dictionary's.
    EXPECT_EQ(panel.copyrightField()->stringValue().left(9), "daybrook ");
    EXPECT_TRUE(panel.copyrightField()->stringValue().endsWith(", a calendar and organiser"));
    EXPECT_TRUE(panel.textView()->plainText().contains("keeps calendars of events"));
    EXPECT_FALSE(panel.versionField()->isEditable());

    panel.window()->close();
    panel.showWindow();
    EXPECT_TRUE(panel.window()->isVisible());
    EXPECT_EQ(panel.imageView()->startCount(), 2);
    EXPECT_EQ(panel.fillCount(), 1);

    // With a German copyright line, a German user sees it.
    setPreferredLanguages(QStringList{"de-DE"});
    InfoPanelController german;
    german.showWindow();
    EXPECT_EQ(german.copyrightField()->stringValue(), "Copyright der Testfirma");
    setPreferredLanguages(std::nullopt);
}
