/*
 * Shows HTML in a QTextBrowser subclass that decides which resources load and passes clicked links
 * on instead of navigating. Setting the HTML stores its base URL in the browser, where both
 * resource loading and link resolution read it. A request for a resource on disk must pass a
 * folder test and a size limit, while clicks and followLink() share one scheme filter in front of
 * URLOpener.
 */
#include "platform/ui/HTMLTextView.h"

#include "platform/core/Log.h"
#include "platform/core/URLText.h"
#include "platform/ui/URLOpener.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextBrowser>

namespace platform {

namespace {

// The folder a local base URL stands for, without symbolic links; null for
// a base that is not a local file URL.
QString baseFolder(const QUrl& base)
{
    if (!base.isValid() || !base.isLocalFile())
        return QString();
    const QString path = base.toLocalFile();
    const QString folder = path.endsWith(u'/') ? path : QFileInfo(path).absolutePath();
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical;
}

class ResourceOnlyBrowser : public QTextBrowser {
public:
    QVariant loadResource(int type, const QUrl& name) override
    {
        // The program's own resources.
        if (name.scheme() == u"qrc" || (name.scheme().isEmpty() && name.path().startsWith(u":/")))
            return QTextBrowser::loadResource(type, name);
        // Files below the local base's folder; nothing else from disk or the network.
        const QString folder = baseFolder(base);
        if (folder.isEmpty())
            return QVariant();
        const QUrl resolved = base.resolved(name);
        if (!resolved.isLocalFile())
            return QVariant();
        // Symbolic links and ".." are resolved before the prefix test, so a link inside the folder
        // that points outside it does not pass.
        const QString path = QFileInfo(resolved.toLocalFile()).canonicalFilePath();
        // The added slash keeps siblings out: with /docs as the folder, /docs-old/a.png does not
        // match.
        if (path.isEmpty() || !path.startsWith(folder + u'/'))
            return QVariant();
        QFile file(path);
        if (!QFileInfo(path).isFile() || file.size() > HTMLTextView::kMaximumResourceBytes || !file.open(QIODevice::ReadOnly))
            return QVariant();
        const QByteArray bytes = file.read(HTMLTextView::kMaximumResourceBytes);
        // Text kinds go back as a decoded string, other kinds as raw bytes for the document to
        // decode.
        if (type == QTextDocument::StyleSheetResource || type == QTextDocument::HtmlResource)
            return QString::fromUtf8(bytes);
        return bytes;
    }

    QUrl base;
};

bool followLinkFrom(const QUrl& base, const QUrl& link)
{
    // A relative link without a valid base stays relative, so it has no scheme and is refused
    // below.
    const QUrl resolved = link.isRelative() && base.isValid() ? base.resolved(link) : link;
    const QString scheme = resolved.scheme().toLower();
    if (scheme != u"http" && scheme != u"https" && scheme != u"mailto") {
        log(QStringLiteral("a link to %1 is not followed").arg(URLText::stringWithoutUserInfo(resolved)));
        return false;
    }
    return URLOpener::openURL(resolved);
}

} // namespace

HTMLTextView::HTMLTextView(const Rect& frame) : HostedView(new ResourceOnlyBrowser, frame)
{
    textBrowser()->setReadOnly(true);
    // The browser then stays on its page but still emits anchorClicked, on which the handler below
    // depends.
    textBrowser()->setOpenLinks(false);
    textBrowser()->setOpenExternalLinks(false);
    // The browser may outlive the view by a turn of the event loop: the
    // click reads the base from the browser itself.
    auto* browser = static_cast<ResourceOnlyBrowser*>(textBrowser());
    QObject::connect(browser, &QTextBrowser::anchorClicked, browser,
                     [browser](const QUrl& link) { followLinkFrom(browser->base, link); });
}

QTextBrowser* HTMLTextView::textBrowser() const { return static_cast<QTextBrowser*>(widget()); }

void HTMLTextView::setHTML(const QString& html) { setHTML(html, QUrl()); }

void HTMLTextView::setHTML(const QString& html, const QUrl& baseURL)
{
    auto* browser = static_cast<ResourceOnlyBrowser*>(textBrowser());
    if (!browser)
        return;
    // The base must be set before setHtml(), because taking in the new text can already call
    // loadResource(), which reads it.
    browser->base = baseURL;
    browser->document()->setBaseUrl(baseURL);
    browser->setHtml(html);
}

QUrl HTMLTextView::baseURL() const
{
    const auto* browser = static_cast<ResourceOnlyBrowser*>(textBrowser());
    return browser ? browser->base : QUrl();
}

bool HTMLTextView::followLink(const QUrl& link) const { return followLinkFrom(baseURL(), link); }

QString HTMLTextView::plainText() const { return textBrowser() ? textBrowser()->toPlainText() : QString(); }

void HTMLTextView::setDrawsBackground(bool draws)
{
    if (!textBrowser())
        return;
    // Frame, viewport fill and style sheet change together, since each can paint behind the text.
    textBrowser()->setFrameShape(draws ? QFrame::StyledPanel : QFrame::NoFrame);
    textBrowser()->viewport()->setAutoFillBackground(draws);
    textBrowser()->setStyleSheet(draws ? QString() : QStringLiteral("QTextBrowser { background: transparent; }"));
}

} // namespace platform
