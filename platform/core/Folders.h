#pragma once

#include <QString>

namespace platform {

// Folders made for the user's own files.
namespace Folders {

// Makes the folder and every missing folder above it, each new one readable
// by the user only (0700, the XDG base-directory rule); folders that exist
// keep their permissions. True when a folder is at path afterwards; false and
// the reason in *error otherwise (something else is in the way, no right to
// write).
bool makePath(const QString& path, QString* error = nullptr);

} // namespace Folders
} // namespace platform
