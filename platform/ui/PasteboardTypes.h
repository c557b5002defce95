#pragma once

#include <QString>

namespace platform {

// The platform's names of the common pasteboard types.
inline const QString StringPboardType = QStringLiteral("NSStringPboardType");
// A list of file paths (a property list of strings).
inline const QString FilenamesPboardType = QStringLiteral("NSFilenamesPboardType");
// A list of URL texts (a property list of strings).
inline const QString URLPboardType = QStringLiteral("NSURLPboardType");
inline const QString HTMLPboardType = QStringLiteral("NSHTMLPboardType");
inline const QString RTFPboardType = QStringLiteral("NSRTFPboardType");
// vCard text, as other programs offer it.
inline const QString VCardPboardType = QStringLiteral("Platform VCard pasteboard type");

// The names of the shared pasteboards.
inline const QString GeneralPboard = QStringLiteral("NSGeneralPboard");
inline const QString DragPboard = QStringLiteral("NSDragPboard");

} // namespace platform
