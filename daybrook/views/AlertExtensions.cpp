/*
 * Fills an informational alert and passes its button code on through a callback that checks the
 * owner first.
 */
#include "daybrook/views/AlertExtensions.h"

#include "platform/ui/Alert.h"

namespace AlertExtensions {

void ask(const std::weak_ptr<platform::Object>& owner, platform::Window* window, const QString& title,
         const QString& message, const QStringList& buttons, std::function<void(int)> answer)
{
    platform::Alert::Content content;
    content.style = platform::Alert::Style::Informational;
    content.messageText = title;
    content.informativeText = message;
    content.buttons = buttons;
    // The owner is captured weakly, so a waiting sheet does not keep it alive; an empty answer
    // function is skipped.
    platform::Alert::beginSheetModalForWindow(content, window, [owner, answer = std::move(answer)](int code) {
        if (owner.lock() && answer)
            answer(code);
    });
}

} // namespace AlertExtensions
