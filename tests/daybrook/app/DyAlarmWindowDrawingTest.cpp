// The alarm window drawn offscreen: it widens for the alarm movie while
// fired alarms are listed and narrows again when they are not.
#include "AlarmFixture.h"

#include "daybrook/app/DyAlarmWindow.h"
#include "platform/ui/MovieView.h"

#include "tests/platform/ui/UITestSupport.h"

#include <QWidget>

namespace {

using AlarmWindowDrawingTest = AlarmFixture;

QImage shown(DyAlarmWindow& window) { return window.host()->grab().toImage(); }

// Pixels of the part of the image that differ from the pixel at its corner.
int pixelsUnlikeTheBackground(const QImage& image, const QRect& area, QRgb background)
{
    int other = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            other += image.pixel(x, y) != background;
    return other;
}

} // namespace

TEST_F(AlarmWindowDrawingTest, TheWindowWidensForTheMovieAndNarrowsWhenItGoes)
{
    registerItem(item(at(10, 9), {{0, {}}}));
    advance(3600);
    advance(1); // the widening's frames
    ASSERT_TRUE(controller->isWindowVisible());
    DyAlarmWindow& window = *controller->window();
    ASSERT_TRUE(window.isMovieShown());
    EXPECT_TRUE(window.movieView().isPlaying());
    EXPECT_EQ(window.frame().size.width, DyAlarmWindow::kContentWidth + DyAlarmWindow::kMovieWidth);
    EXPECT_EQ(window.tableContainer().frame().origin.x, DyAlarmWindow::kMovieWidth);

    // The movie's square at the left, above the pop-up.
    const QImage wide = shown(window);
    uitest::savePNG(wide, QStringLiteral("alarm-window-movie"));
    ASSERT_EQ(wide.width(), int(DyAlarmWindow::kContentWidth + DyAlarmWindow::kMovieWidth));
    const platform::Rect movie = window.movieView().frame();
    const QRect square(int(movie.origin.x), int(DyAlarmWindow::kContentHeight - movie.origin.y - movie.size.height),
                       int(movie.size.width), int(movie.size.height));
    const QRgb background = wide.pixel(wide.width() - 2, 2);
    // The bell in the middle of the square.
    EXPECT_GT(pixelsUnlikeTheBackground(wide, square, background), square.width() * square.height() / 40);
    EXPECT_NE(wide.pixel(square.center()), background);
    EXPECT_GT(qRed(wide.pixel(square.center())), qBlue(wide.pixel(square.center())) + 60); // gold

    // The upcoming alarms listed: no movie, the window as narrow as before.
    controller->displayTypeAction(Controller::DisplayWaiting);
    advance(1);
    EXPECT_FALSE(window.isMovieShown());
    EXPECT_FALSE(window.movieView().isPlaying());
    EXPECT_EQ(window.frame().size.width, DyAlarmWindow::kContentWidth);
    EXPECT_EQ(window.tableContainer().frame().origin.x, 0);
    const QImage narrow = shown(window);
    uitest::savePNG(narrow, QStringLiteral("alarm-window-narrow"));
    ASSERT_EQ(narrow.width(), int(DyAlarmWindow::kContentWidth));
    EXPECT_EQ(pixelsUnlikeTheBackground(narrow, square, narrow.pixel(narrow.width() - 2, 2)), 0);

    // The fired alarms again: wide once more, not wider.
    controller->displayTypeAction(Controller::DisplayCurrent);
    advance(1);
    EXPECT_TRUE(window.isMovieShown());
    EXPECT_EQ(window.frame().size.width, DyAlarmWindow::kContentWidth + DyAlarmWindow::kMovieWidth);
}
