/*
 * Checks which images an HTML view will load and which links it will open. The image test builds a
 * temporary folder tree and asks the inner QTextBrowser for resources directly. The link test
 * installs a recorder as the URL handler and follows links both by call and by the browser's
 * anchorClicked signal. In both, setHTML comes first, because the base address it is given decides
 * what a relative name means.
 */
#include "platform/ui/HTMLTextView.h"

#include "platform/core/Log.h"
#include "platform/ui/URLOpener.h"

#include "support/QtPrinters.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// Records what would open in the desktop.
class OpenedURLs {
public:
    // The handler captures this, so it may stay installed only while the object lives; the
    // destructor puts the earlier handler back.
    OpenedURLs()
    {
        m_previous = URLOpener::setHandler([this](const QUrl& url) {
            opened << url;
            return true;
        });
    }
    ~OpenedURLs() { URLOpener::setHandler(m_previous); }
    QList<QUrl> opened;

private:
    URLOpener::Handler m_previous;
};

} // namespace

TEST(HTMLTextView, ReadsImagesFromTheLocalBaseFolderAndNothingAboveIt)
{
    QTemporaryDir root;
    ASSERT_TRUE(QDir(root.path()).mkpath("page/img"));
    ASSERT_TRUE(writeTestFile(root.filePath("page/img/dot.png"), "PNG bytes"));
    ASSERT_TRUE(writeTestFile(root.filePath("secret.png"), "not for the page"));
    // The link's name lies inside the page folder but its target lies above it, so judging by the
    // name alone would let it load.
    ASSERT_TRUE(QFile::link(root.filePath("secret.png"), root.filePath("page/img/link.png")));
    HTMLTextView view(Rect(0, 0, 300, 200));
    QTextBrowser* browser = view.textBrowser();

    // A base may name a page or, with a trailing slash, a folder; message.html itself is never
    // created, just its folder matters. The last row names an existing image by its full file
    // address and still gets nothing, because there is no local base.
    const struct {
        QUrl base;
        QString name;
        bool loaded;
    } cases[] = {
        {QUrl::fromLocalFile(root.filePath("page/message.html")), "img/dot.png", true},
        {QUrl::fromLocalFile(root.filePath("page") + "/"), "img/dot.png", true},
        {QUrl::fromLocalFile(root.filePath("page/message.html")), "../secret.png", false},
        {QUrl::fromLocalFile(root.filePath("page/message.html")), "img/link.png", false},
        {QUrl::fromLocalFile(root.filePath("page/message.html")), "img/missing.png", false},
        {QUrl::fromLocalFile(root.filePath("page/message.html")), "http://127.0.0.1:1/x.png", false},
        {QUrl("http://127.0.0.1:1/page/"), "img/dot.png", false},
        {QUrl(), QUrl::fromLocalFile(root.filePath("page/img/dot.png")).toString(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.base.toString() + " " + c.name).toStdString());
        view.setHTML(QStringLiteral("<p>Hello</p>"), c.base);
        EXPECT_EQ(view.baseURL(), c.base);
        const QVariant resource = browser->loadResource(QTextDocument::ImageResource, QUrl(c.name));
        EXPECT_EQ(resource.isValid(), c.loaded);
        // The file holds plain text, not a real picture, so this also shows that the raw bytes
        // come back undecoded.
        if (c.loaded) {
            EXPECT_EQ(resource.toByteArray(), "PNG bytes");
        }
    }
}

TEST(HTMLTextView, HandsWebAndMailLinksToTheOpenerAndRefusesOthers)
{
    OpenedURLs urls;
    LogCapture log;
    HTMLTextView view(Rect(0, 0, 300, 200));
    view.setHTML(QStringLiteral("<a href=\"next.html\">next</a>"), QUrl("https://example.org/news/today.html"));

    // QUrl lower-cases the scheme, so HTTPS arrives as https. The relative next.html replaces
    // today.html in the base address.
    const struct {
        QString link;
        QString opened; // empty: refused
    } cases[] = {
        {"http://example.org/a?b=1", "http://example.org/a?b=1"},
        {"HTTPS://example.org/", "https://example.org/"},
        {"mailto:ann@example.org", "mailto:ann@example.org"},
        {"next.html", "https://example.org/news/next.html"},
        {"javascript:alert(1)", ""},
        {"file:///etc/passwd", ""},
        {"ftp://example.org/file", ""},
        {"data:text/html,<b>x</b>", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link.toStdString());
        // List and log are emptied for each row, so that a refusal message or an opened address
        // can only come from the link at hand.
        urls.opened.clear();
        log.clear();
        EXPECT_EQ(view.followLink(QUrl(c.link)), !c.opened.isEmpty());
        if (c.opened.isEmpty()) {
            EXPECT_TRUE(urls.opened.isEmpty());
            EXPECT_TRUE(log.contains("is not followed"));
        } else {
            ASSERT_EQ(urls.opened.size(), 1);
            EXPECT_EQ(urls.opened.first(), QUrl(c.opened));
        }
    }

    // A relative link under a local page is a file: refused.
    urls.opened.clear();
    view.setHTML(QStringLiteral("<a href=\"other.html\">other</a>"), QUrl::fromLocalFile("/tmp/page.html"));
    EXPECT_FALSE(view.followLink(QUrl("other.html")));
    // A click in the view goes the same way.
    emit view.textBrowser()->anchorClicked(QUrl("https://example.org/clicked"));
    // The list was last cleared before the refused relative link, so a size of 1 also proves that
    // link opened nothing.
    ASSERT_EQ(urls.opened.size(), 1);
    EXPECT_EQ(urls.opened.first(), QUrl("https://example.org/clicked"));
}
