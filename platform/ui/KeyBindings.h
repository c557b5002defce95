#pragma once

#include "platform/ui/Event.h"

#include <QString>

namespace platform {

// The one key-binding table: a key-down event's key and modifiers give the
// action name of the text system ("moveUp:", "insertTab:", ...).
namespace KeyBindings {

// The action for the key, or a null string when the key types text or has no binding.
QString actionForKeyEvent(const Event& event);
// The action for a key character and modifier flags.
QString actionForKey(QChar key, quint32 modifierFlags);

} // namespace KeyBindings
} // namespace platform
