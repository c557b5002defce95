#pragma once

#include "platform/ui/Window.h"

namespace platform {

// A window that serves other windows: it never becomes the main window,
// and a floating panel stays above the document windows.
class Panel : public Window {
public:
    explicit Panel(const Rect& contentRect, unsigned styleMask = TitledWindowMask | ClosableWindowMask | UtilityWindowMask);

    QString className() const override { return QStringLiteral("NSPanel"); }

    bool canBecomeMainWindow() const override { return false; }
    bool canBecomeKeyWindow() const override { return !m_becomesKeyOnlyIfNeeded; }
    bool becomesKeyOnlyIfNeeded() const { return m_becomesKeyOnlyIfNeeded; }
    void setBecomesKeyOnlyIfNeeded(bool flag) { m_becomesKeyOnlyIfNeeded = flag; }
    bool isFloatingPanel() const { return m_floating; }
    void setFloatingPanel(bool flag);
    // The smallest and largest size of the panel's frame (nothing and
    // unbounded by default); the frame is held between them.
    Size minSize() const { return m_minSize; }
    void setMinSize(const Size& size);
    Size maxSize() const { return m_maxSize; }
    void setMaxSize(const Size& size);

private:
    bool m_becomesKeyOnlyIfNeeded = false;
    bool m_floating = false;
    Size m_minSize;
    Size m_maxSize{16777215, 16777215};
};

} // namespace platform
