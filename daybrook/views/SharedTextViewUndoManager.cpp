/*
 * Chooses the undo manager for a window: one shared manager while a text view has the focus,
 * otherwise that of the window's document.
 */
#include "daybrook/views/SharedTextViewUndoManager.h"

#include "platform/core/UndoManager.h"
#include "platform/ui/Document.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowController.h"

namespace SharedTextViewUndoManager {

std::shared_ptr<platform::UndoManager> shared()
{
    // Kept until the program ends, so the raw pointer handed out below stays valid.
    static const auto manager = std::make_shared<platform::UndoManager>();
    return manager;
}

platform::UndoManager* undoManagerForWindow(platform::Window* window)
{
    if (!window)
        return nullptr;
    // Asked before the document, so that undo during typing stays apart from the document's own
    // steps.
    if (dynamic_cast<platform::TextView*>(window->firstResponder()))
        return shared().get();
    auto* controller = dynamic_cast<platform::WindowController*>(window->delegate());
    // A window without a window controller or document has no undo manager, and the result is
    // null.
    platform::Document* document = controller ? controller->document() : nullptr;
    return document ? document->undoManager() : nullptr;
}

} // namespace SharedTextViewUndoManager
