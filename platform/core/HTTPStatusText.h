#pragma once

#include <QString>

namespace platform::HTTPStatusText {

// The short text of an HTTP status ("not found" for 404, "locked" for 423),
// as a status line names it, in lower case; empty for a code it does not
// know.
QString localizedStringForStatusCode(int code);

} // namespace platform::HTTPStatusText
