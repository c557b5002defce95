#pragma once

#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

namespace platform {
class Window;
}

// The sheet that asks for a login when a server wants one: name, password
// and whether to remember it, window-modal over the given window. The
// answer comes back once, later on the main loop: the login, or nothing
// when the user cancelled.
namespace DyLoginSheet {

struct Login {
    QString user;
    QString password;
    bool remember = false;
};

// The object name of the sheet's dialog and of its fields ("user",
// "password", "remember").
inline const char* const kObjectName = "DyLoginSheet";

void beginSheet(platform::Window* window, const QUrl& url, const QString& realm, bool failedBefore,
                std::function<void(std::optional<Login>)> completion);

} // namespace DyLoginSheet
