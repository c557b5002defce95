/*
 * Checks two views that are built on their own, with no window around them. The movie test takes
 * one view through its states in a fixed order: no movie, playing, stopped, then a broken file in
 * place of the good one. The HTML test sets markup and then questions the Qt browser underneath.
 */
#include "platform/ui/HTMLTextView.h"
#include "platform/ui/MovieView.h"

#include "support/TestFiles.h"

#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace platform;

TEST(MovieView, PlaysAnAnimatedImageFromItsFile)
{
    MovieView view(Rect(0, 0, 96, 96));
    EXPECT_FALSE(view.hasMovie());
    view.start(); // without a movie: nothing to play
    EXPECT_FALSE(view.isPlaying());

    ASSERT_TRUE(view.setMovieFile(DY_TEST_DATA_DIR "/images/alarmMovie.gif"));
    EXPECT_TRUE(view.hasMovie());
    view.start();
    EXPECT_TRUE(view.isPlaying());
    view.start();
    // Calls are counted, not playbacks: one before there was a movie and two after, the last while
    // it already played, make 3.
    EXPECT_EQ(view.startCount(), 3);
    view.stop();
    EXPECT_FALSE(view.isPlaying());

    QTemporaryDir folder;
    ASSERT_TRUE(writeTestFile(folder.filePath("not.gif"), "GIF89a but nothing else"));
    // A failed load also drops the movie that was there before.
    EXPECT_FALSE(view.setMovieFile(folder.filePath("not.gif")));
    EXPECT_FALSE(view.hasMovie());
    EXPECT_TRUE(view.setMovieFile(QString()));
}

TEST(HTMLTextView, ShowsTheProgramsOwnHTMLAndLoadsNothingFromOutside)
{
    QTemporaryDir folder;
    ASSERT_TRUE(writeTestFile(folder.filePath("style.css"), "p { color: red }"));
    HTMLTextView view(Rect(0, 0, 300, 200));
    view.setHTML(QStringLiteral("<p>Credits &amp; thanks</p><img src=\"http://127.0.0.1:1/x.png\">"
                                "<img src=\"file://%1/style.css\"><a href=\"http://example.org\">site</a>")
                     .arg(folder.path()));
    EXPECT_TRUE(view.plainText().startsWith("Credits & thanks"));
    QTextBrowser* browser = view.textBrowser();
    EXPECT_TRUE(browser->isReadOnly());
    EXPECT_FALSE(browser->openLinks());
    EXPECT_FALSE(browser->openExternalLinks());
    EXPECT_FALSE(browser->loadResource(QTextDocument::ImageResource, QUrl("http://127.0.0.1:1/x.png")).isValid());
    // The style sheet does exist on disk, so an invalid result means a refusal, not a missing
    // file.
    EXPECT_FALSE(browser->loadResource(QTextDocument::StyleSheetResource, QUrl::fromLocalFile(folder.filePath("style.css"))).isValid());
}
