#pragma once

#include "platform/ui/HostedView.h"

class QTextBrowser;

namespace platform {

// A read-only view of HTML text (a QTextBrowser) for the program's own
// pages: links are not followed, scripts do not run, and nothing is loaded
// from outside: an image or style sheet is read only from the program's
// resources.
class HTMLTextView : public HostedView {
public:
    explicit HTMLTextView(const Rect& frame = Rect());

    QString className() const override { return QStringLiteral("NSTextView"); }

    void setHTML(const QString& html);
    QString plainText() const;
    // Whether the view and its frame draw their background.
    void setDrawsBackground(bool draws);

    QTextBrowser* textBrowser() const;
};

} // namespace platform
