#pragma once

#include "platform/ui/Responder.h"
#include "platform/ui/WindowDelegate.h"

#include <QString>
#include <memory>

namespace platform {

class Document;
class Window;

// Manages one window made in code: makes it on first use, is its delegate
// and next responder, titles it after its document's display name, gives
// a document's window the main menu as its bar of menus, and
// closes its document with the last window (or with this one when
// shouldCloseDocument). Actions the controller does not answer go on to its
// document. Main thread only.
class WindowController : public Responder, public WindowDelegate {
public:
    WindowController();
    ~WindowController() override;
    QString className() const override { return QStringLiteral("NSWindowController"); }

    // The window, made (makeWindow, windowDidLoad) on first use.
    Window* window();
    bool isWindowLoaded() const { return m_window != nullptr; }
    // Shows the window in front and makes it key. The first time, with
    // cascading on, the window's top-left corner is first moved 20 points
    // right of and below that of the last visible window of its document.
    virtual void showWindow(Object* sender);
    // Off until set: each window keeps the frame its controller gives it.
    bool shouldCascadeWindows() const { return m_shouldCascadeWindows; }
    void setShouldCascadeWindows(bool flag) { m_shouldCascadeWindows = flag; }
    // Closes the window.
    virtual void close();

    Document* document() const;
    // Set by the document when it takes the controller; titles the window.
    virtual void setDocument(const std::shared_ptr<Document>& document);

    // The window's title for the document's display name: the name itself.
    virtual QString windowTitleForDocumentDisplayName(const QString& displayName) const { return displayName; }
    void synchronizeWindowTitleWithDocumentName();
    // Whether closing this window closes the document even while the
    // document has other windows.
    virtual bool shouldCloseDocument() const { return m_shouldCloseDocument; }
    void setShouldCloseDocument(bool flag) { m_shouldCloseDocument = flag; }

    // Responder: the controller's own actions, then its document's.
    bool respondsToAction(const QString& action) const override;
    bool performAction(const QString& action, Object* sender) override;
    std::optional<bool> validateUserInterfaceItem(UserInterfaceItem& item) override;

    // WindowDelegate: the document's last window (or one that closes the
    // document) asks the document whether it may close, and closing the
    // document closes the windows; another window just closes.
    bool windowShouldClose(Window* window) override;
    void windowWillClose(Window* window) override;
    // The window's Undo and Redo work on the document's history.
    UndoManager* windowWillReturnUndoManager(Window* window) override;

protected:
    // The window of a new controller; a titled, closable, resizable window
    // of 600 × 400 points by default.
    virtual std::shared_ptr<Window> makeWindow();
    virtual void windowWillLoad() {}
    virtual void windowDidLoad() {}

private:
    std::shared_ptr<Window> m_window;
    std::weak_ptr<Document> m_document;
    bool m_shouldCloseDocument = false;
    bool m_shouldCascadeWindows = false;
    bool m_shown = false;
    bool m_loading = false;
};

using WindowControllerRef = std::shared_ptr<WindowController>;

} // namespace platform
