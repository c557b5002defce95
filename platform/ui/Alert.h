#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace platform {

class Window;

// An alert: a message, an explanation and up to three buttons. It never
// blocks: it is shown and the caller goes on; its end callback gets the
// code of the button that closed it.
namespace Alert {

enum class Style { Warning, Informational, Critical };

// The codes of the first (default), second (alternate) and third (other) button.
constexpr int kDefaultReturn = 1;
constexpr int kAlternateReturn = 0;
constexpr int kOtherReturn = -1;

struct Content {
    Style style = Style::Warning;
    QString messageText;     // the title line
    QString informativeText; // shown as plain text, exactly as given
    QStringList buttons;     // default, alternate, other; none gives one "OK"
};

using End = std::function<void(int returnCode)>;

// Shows the alert as a sheet of window (modal to that window only), or
// attached to no window when window is nullptr. Escape (or closing it)
// answers the alternate button when there is one, else the default.
// Main thread only.
void beginSheetModalForWindow(const Content& content, Window* window, End end = End());

} // namespace Alert
} // namespace platform
