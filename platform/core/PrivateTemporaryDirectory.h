#pragma once

#include <QString>

namespace platform {

// The process's own folder for temporary files and downloads. Nothing is
// ever written under a fixed name in a shared folder: the folder gets a new
// name of its own (made with mkdtemp, mode 0700, so no other user can see or
// change what is in it) under QDir::tempPath(), or under $XDG_RUNTIME_DIR
// when that fails. It is removed with its contents when the process ends.
// Safe to use from any thread.
namespace PrivateTemporaryDirectory {

// The folder, created on first use (and again if something removed it); a
// null QString and one log line when it cannot be made.
QString path();

// A new empty file in the folder, created exclusively with mode 0600. Its name
// is preferredName made safe (a server's suggested file name, the last part
// of a URL): "name.ext" when free, else "name-1.ext", "name-2.ext", ... A null
// QString and the reason when no file could be made.
QString createUniqueFile(const QString& preferredName, QString* error = nullptr);

} // namespace PrivateTemporaryDirectory
} // namespace platform
