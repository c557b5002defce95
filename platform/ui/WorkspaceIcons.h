#pragma once

#include <QString>
#include <memory>

namespace platform {

class Image;

// Icons of the user's files, as the desktop shows them.
namespace Workspace {

// The icon of the file or folder at path (32 × 32 points): the icon theme's
// icon for its kind, or the desktop's generic file or folder icon. A new
// image on every call, so that callers may resize their copy; a path that
// names nothing gets the generic file icon.
std::shared_ptr<Image> iconForFile(const QString& path);

} // namespace Workspace
} // namespace platform
