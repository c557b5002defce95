#include "platform/ui/HTMLTextView.h"

#include <QTextBrowser>

namespace platform {

namespace {

class ResourceOnlyBrowser : public QTextBrowser {
public:
    QVariant loadResource(int type, const QUrl& name) override
    {
        // Only the program's own resources; nothing from disk or the network.
        if (name.scheme() == u"qrc" || (name.scheme().isEmpty() && name.path().startsWith(u":/")))
            return QTextBrowser::loadResource(type, name);
        return QVariant();
    }
};

} // namespace

HTMLTextView::HTMLTextView(const Rect& frame) : HostedView(new ResourceOnlyBrowser, frame)
{
    textBrowser()->setReadOnly(true);
    textBrowser()->setOpenLinks(false);
    textBrowser()->setOpenExternalLinks(false);
}

QTextBrowser* HTMLTextView::textBrowser() const { return static_cast<QTextBrowser*>(widget()); }

void HTMLTextView::setHTML(const QString& html)
{
    if (textBrowser())
        textBrowser()->setHtml(html);
}

QString HTMLTextView::plainText() const { return textBrowser() ? textBrowser()->toPlainText() : QString(); }

void HTMLTextView::setDrawsBackground(bool draws)
{
    if (!textBrowser())
        return;
    textBrowser()->setFrameShape(draws ? QFrame::StyledPanel : QFrame::NoFrame);
    textBrowser()->viewport()->setAutoFillBackground(draws);
    textBrowser()->setStyleSheet(draws ? QString() : QStringLiteral("QTextBrowser { background: transparent; }"));
}

} // namespace platform
