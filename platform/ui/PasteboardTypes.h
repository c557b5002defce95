#pragma once

#include <QString>

namespace platform {

// The platform's names of the common pasteboard types.
inline const QString StringPboardType = QStringLiteral("NSStringPboardType");
inline const QString FilenamesPboardType = QStringLiteral("NSFilenamesPboardType");
inline const QString URLPboardType = QStringLiteral("NSURLPboardType");

} // namespace platform
