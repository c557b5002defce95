#pragma once

#include "platform/core/Object.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace platform {
class Window;
}

// Questions put to the user on behalf of an object that may go before the
// answer comes.
namespace AlertExtensions {

// An informational alert with the title, the message and the buttons, as
// a sheet of window (nullptr: on its own); answer gets the button's code
// while owner still lives, and nothing is called once it has gone.
void ask(const std::weak_ptr<platform::Object>& owner, platform::Window* window, const QString& title,
         const QString& message, const QStringList& buttons, std::function<void(int)> answer);

} // namespace AlertExtensions
