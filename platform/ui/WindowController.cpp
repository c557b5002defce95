/*
 * Makes a window on demand, ties it to a document and settles what closing it means. window()
 * builds the window and installs this controller as delegate and next responder; showWindow() goes
 * through it, while close() and the title update act only on a window that already exists. The
 * document is held weakly, so its absence is a normal case throughout. Closing takes two stages:
 * windowShouldClose() may leave the decision to the document, and windowWillClose() then takes the
 * controller out of the document's list.
 */
#include "platform/ui/WindowController.h"

#include "platform/core/DeferredRelease.h"
#include "platform/ui/Document.h"
#include "platform/ui/Window.h"

namespace platform {

namespace {
constexpr double kCascadeOffset = 20;
}

WindowController::WindowController() = default;

WindowController::~WindowController()
{
    // The window is shared and may outlive this controller, so the raw pointers back to it are
    // cleared. The responder link is cleared only while it still points here, which keeps a link
    // set by other code.
    if (m_window) {
        m_window->setDelegate(nullptr);
        if (m_window->nextResponder() == this)
            m_window->setNextResponder(nullptr);
    }
}

Window* WindowController::window()
{
    // m_loading keeps a call to window() from within windowWillLoad() or makeWindow() from
    // starting a second load; the nested call returns null. If makeWindow() yields null, the next
    // call tries again.
    if (!m_window && !m_loading) {
        m_loading = true;
        windowWillLoad();
        m_window = makeWindow();
        if (m_window) {
            m_window->setDelegate(this);
            m_window->setNextResponder(this);
            // Before the controller restores a frame, which then holds the bar.
            if (document())
                m_window->setShowsMainMenu(true);
        }
        m_loading = false;
        // m_window is set by now, so windowDidLoad() can call window() and get the new window.
        // With a document, the title and edited state are applied afterwards and replace what
        // windowDidLoad() set.
        if (m_window) {
            windowDidLoad();
            synchronizeWindowTitleWithDocumentName();
            if (const Document* owner = document())
                m_window->setDocumentEdited(owner->isDocumentEdited());
        }
    }
    return m_window.get();
}

std::shared_ptr<Window> WindowController::makeWindow()
{
    return std::make_shared<Window>(Rect(100, 100, 600, 400));
}

void WindowController::showWindow(Object*)
{
    Window* shown = window();
    if (!shown)
        return;
    const Document* owner = document();
    if (m_shouldCascadeWindows && !m_shown && owner) {
        const Window* last = nullptr;
        // The last visible window in list order counts, which need not be the frontmost one.
        for (const auto& controller : owner->windowControllers())
            if (controller.get() != this && controller->m_window && controller->m_window->isVisible())
                last = controller->m_window.get();
        if (last) {
            // Screen coordinates grow upwards: the top edge is maxY.
            const Rect frame = shown->frame();
            // With the last window at y 100 and 400 high, its top is 500; a new window 300 high
            // gets y 500 - 20 - 300 = 180, so its top is at 480.
            shown->setFrameOrigin(Point(last->frame().x() + kCascadeOffset,
                                        last->frame().maxY() - kCascadeOffset - frame.height()));
        }
    }
    // Set even when nothing was cascaded, so later calls leave the window where it is.
    m_shown = true;
    shown->makeKeyAndOrderFront();
}

void WindowController::close()
{
    if (m_window && !m_window->isClosed())
        m_window->close();
}

// The lock ends with this expression, so the pointer is good only while something else owns the
// document. performAction() and the closing hooks hold a lock of their own instead.
Document* WindowController::document() const { return m_document.lock().get(); }

void WindowController::setDocument(const std::shared_ptr<Document>& document)
{
    m_document = document;
    // Serves a window loaded before its document was set; window() does the same for one loaded
    // later. A null document leaves the title and menu bar as they were.
    if (m_window && document)
        m_window->setShowsMainMenu(true);
    synchronizeWindowTitleWithDocumentName();
}

void WindowController::synchronizeWindowTitleWithDocumentName()
{
    const Document* owner = document();
    if (owner && m_window)
        m_window->setTitle(windowTitleForDocumentDisplayName(owner->displayName()));
}

bool WindowController::respondsToAction(const QString& action) const
{
    if (Responder::respondsToAction(action))
        return true;
    const Document* owner = document();
    return owner && owner->respondsToAction(action);
}

bool WindowController::performAction(const QString& action, Object* sender)
{
    if (Responder::performAction(action, sender))
        return true;
    const auto owner = m_document.lock();
    return owner && owner->performAction(action, sender);
}

std::optional<bool> WindowController::validateUserInterfaceItem(UserInterfaceItem& item)
{
    if (Responder::respondsToAction(item.action))
        return Responder::validateUserInterfaceItem(item);
    if (const auto owner = m_document.lock())
        return owner->validateUserInterfaceItem(item);
    return std::nullopt;
}

bool WindowController::windowShouldClose(Window*)
{
    const auto keep = sharedAs<WindowController>();
    const auto owner = m_document.lock();
    if (!owner)
        return true;
    // The count includes this controller: with two, the window closes at once and the other keeps
    // the document open; with one, the document is asked.
    if (!shouldCloseDocument() && owner->windowControllers().size() > 1)
        return true;
    // The document decides, later perhaps (it may ask the user), and closes
    // its windows itself when it closes.
    std::weak_ptr<Document> weak = owner;
    // The callback holds the document weakly, so a question still pending does not keep it alive.
    owner->canCloseDocument([weak](bool shouldClose) {
        if (const auto document = weak.lock(); document && shouldClose)
            document->close();
    });
    return false;
}

void WindowController::windowWillClose(Window*)
{
    // The window keeps itself alive until it has closed; this controller
    // may go with the document's list, but its own code may be what closes
    // the window: it stays until the event that closed it has been handled.
    const auto keep = sharedAs<WindowController>();
    if (const auto owner = m_document.lock())
        owner->removeWindowController(this);
    DeferredRelease::afterEvent(keep);
}

UndoManager* WindowController::windowWillReturnUndoManager(Window*)
{
    const auto owner = m_document.lock();
    return owner ? owner->undoManager() : nullptr;
}

} // namespace platform
