#pragma once

#include "platform/ui/HostedView.h"

#include <QUrl>

class QTextBrowser;

namespace platform {

// A read-only view of HTML text (a QTextBrowser) for the program's own
// pages and for messages that come with outside data: scripts do not run
// and nothing is loaded from the network. An image or style sheet is read
// from the program's resources, or, with a local base URL, from the base's
// folder and below (never above it). A clicked link is not followed in the
// view: an http, https or mailto link goes to URLOpener, any other is
// refused with a log line.
class HTMLTextView : public HostedView {
public:
    explicit HTMLTextView(const Rect& frame = Rect());

    QString className() const override { return QStringLiteral("NSTextView"); }

    void setHTML(const QString& html);
    // The same, relative references resolved against the base URL (a file
    // URL of a page or of a folder ending in "/"); an invalid or remote base
    // resolves links only and loads no file.
    void setHTML(const QString& html, const QUrl& baseURL);
    QUrl baseURL() const;
    QString plainText() const;
    // Whether the view and its frame draw their background.
    void setDrawsBackground(bool draws);

    // What a click on the link does: the link resolved against the base
    // URL goes to URLOpener when its scheme is http, https or mailto; false
    // for any other (refused) or when nothing took it.
    bool followLink(const QUrl& link) const;
    // The largest local file read for an image or style sheet.
    static constexpr qint64 kMaximumResourceBytes = 16 * 1024 * 1024;

    QTextBrowser* textBrowser() const;
};

} // namespace platform
