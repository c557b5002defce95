/*
 * Checks how one window shows HTML messages in turn, how their images and links resolve, and which
 * URLs are shown in the window or handed to the browser. The fixture replaces the URL opener's
 * handler with one that only records into m_opened, so no test starts a real browser. Each test
 * drives the controller through showMessage, showRequestForURL or followLink, then reads the
 * window, its text view or m_opened.
 */
#include "daybrook/window/MessageWindowController.h"

#include "platform/core/Log.h"
#include "platform/ui/HTMLTextView.h"
#include "platform/ui/URLOpener.h"
#include "platform/ui/Window.h"

#include "support/QtPrinters.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

class MessageWindowControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // setHandler returns the handler it replaces, kept here for TearDown. The lambda captures
        // this, so it must not stay installed once the fixture is gone.
        m_previousOpener = platform::URLOpener::setHandler([this](const QUrl& url) {
            m_opened << url;
            return true;
        });
        m_controller = std::make_shared<MessageWindowController>();
    }
    void TearDown() override { platform::URLOpener::setHandler(m_previousOpener); }

    QString shownText() { return m_controller->messageView()->plainText(); }

    std::shared_ptr<MessageWindowController> m_controller;
    QList<QUrl> m_opened;
    platform::URLOpener::Handler m_previousOpener;
};

} // namespace

TEST_F(MessageWindowControllerTest, EachMessageReplacesTheLastInTheOneWindowUnderItsTitle)
{
    // The shared controller is one object however often it is asked for; the other checks use the
    // fixture's own instance, so each test starts with a fresh one.
    EXPECT_EQ(MessageWindowController::sharedMessageController(), MessageWindowController::sharedMessageController());

    // A null and an empty title both fall back to "Message". The third text holds "%1", which a
    // pass through QString::arg could replace, and an escaped ampersand that must come out as "&".
    // In the fourth, the script's content does not reach the text.
    const struct {
        QString html;
        QString title;
        QString shownTitle;
        QString shownText;
    } cases[] = {
        {"<p>Loaded <b>3</b> items</p>", QString(), "Message", "Loaded 3 items"},
        {"<p>second</p>", "", "Message", "second"},
        {"<p>100% done, %1 left &amp; more</p>", "Send To Google", "Send To Google", "100% done, %1 left & more"},
        {"<script>document.write('x')</script><p>plain</p>", "Calendar", "Calendar", "plain"},
    };
    platform::Window* window = nullptr;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.html.toStdString());
        m_controller->showMessage(c.html, c.title, QUrl());
        // Kept from the first message only, so that later passes compare against the same window.
        if (!window)
            window = m_controller->window();
        EXPECT_EQ(m_controller->window(), window);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->title(), c.shownTitle);
        EXPECT_EQ(shownText().trimmed(), c.shownText);
    }

    // Closed, it comes back with the next message.
    window->orderOut();
    m_controller->showMessage(QStringLiteral("again"), QUrl());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->title(), "Message");
    EXPECT_EQ(shownText(), "again");
}

TEST_F(MessageWindowControllerTest, RelativeImagesResolveAgainstALocalBaseAndLinksGoToTheOpener)
{
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkpath("images"));
    QImage dot(4, 4, QImage::Format_ARGB32);
    dot.fill(Qt::red);
    ASSERT_TRUE(dot.save(folder.filePath("images/dot.png")));

    // message.html is not written: only its folder counts, since relative names resolve against
    // the base URL's directory.
    m_controller->showMessage(QStringLiteral("<p><img src=\"images/dot.png\"><a href=\"https://example.org/x\">go</a></p>"),
                              QUrl::fromLocalFile(folder.filePath("message.html")));
    QTextDocument* document = m_controller->messageView()->textBrowser()->document();
    const QVariant image = document->resource(QTextDocument::ImageResource, QUrl("images/dot.png"));
    ASSERT_TRUE(image.isValid());
    // Without a local base the same page shows no image.
    m_controller->showMessage(QStringLiteral("<p><img src=\"images/dot.png\"></p>"), QUrl("https://example.org/"));
    // Also proves that the earlier page's image does not linger in the document, whose pointer was
    // taken before the second message.
    EXPECT_FALSE(document->resource(QTextDocument::ImageResource, QUrl("images/dot.png")).isValid());

    platform::LogCapture log;
    const struct {
        QString link;
        bool followed;
    } links[] = {{"https://example.org/x", true}, {"mailto:ann@example.org", true}, {"javascript:alert(1)", false},
                 {"file:///etc/passwd", false}};
    for (const auto& link : links) {
        SCOPED_TRACE(link.link.toStdString());
        m_opened.clear();
        // The return value and the opener must agree: a web or mailto link is followed and opened
        // once, a javascript or file link is refused and opens nothing.
        EXPECT_EQ(m_controller->messageView()->followLink(QUrl(link.link)), link.followed);
        EXPECT_EQ(m_opened.size(), link.followed ? 1 : 0);
    }
}

TEST_F(MessageWindowControllerTest, AWebRequestGoesToTheBrowserAndALocalPageIsShown)
{
    platform::LogCapture log;
    EXPECT_TRUE(m_controller->showRequestForURL(QUrl("https://example.org/calendar?x=1"), QStringLiteral("Web")));
    EXPECT_EQ(m_opened, QList<QUrl>{QUrl("https://example.org/calendar?x=1")});
    EXPECT_FALSE(m_controller->window()->isVisible());

    QTemporaryDir folder;
    ASSERT_TRUE(writeTestFile(folder.filePath("page.html"), "<h1>Local page</h1>"));
    m_opened.clear();
    EXPECT_TRUE(m_controller->showRequestForURL(QUrl::fromLocalFile(folder.filePath("page.html"))));
    EXPECT_TRUE(m_opened.isEmpty());
    EXPECT_TRUE(m_controller->window()->isVisible());
    EXPECT_EQ(m_controller->window()->title(), "Message");
    EXPECT_EQ(shownText(), "Local page");
    EXPECT_EQ(m_controller->messageView()->baseURL(), QUrl::fromLocalFile(folder.filePath("page.html")));

    // Neither shown nor opened: the page stays.
    for (const QString& refused : {folder.filePath("missing.html"), QStringLiteral("ftp://example.org/page.html")}) {
        SCOPED_TRACE(refused.toStdString());
        // The missing file is an absolute path and becomes a file URL; the ftp address is parsed
        // as it stands.
        const QUrl url = refused.startsWith(u'/') ? QUrl::fromLocalFile(refused) : QUrl(refused);
        EXPECT_FALSE(m_controller->showRequestForURL(url));
        EXPECT_EQ(shownText(), "Local page");
    }
    EXPECT_TRUE(m_opened.isEmpty());
    // Two refusals, and two log lines in total, although the capture also covered the accepted
    // requests.
    EXPECT_EQ(log.lines().size(), 2);
}
