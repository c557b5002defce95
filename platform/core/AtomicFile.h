#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// Every save of daybrook goes through here: the bytes are written to a
// temporary file in the target's folder, flushed to disk and renamed over the
// target. Readers see the old file or the new one, never a half-written one;
// on failure the target is left as it was, no temporary file stays behind and
// the reason is put in *error (when given). Answers true only when the new
// contents are in place. An existing target keeps its permissions; a symbolic
// link is followed and its target replaced.
namespace AtomicFile {

// An existing target (or the file its link names) that is read-only (see
// isMarkedWritable) is refused and left as it is.
bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);
// Whether the file or folder at path (a link followed) may be written: the
// system allows it and its mode grants the user's class write permission,
// so that one marked read-only is treated so whoever runs the program.
// False when there is nothing at path.
bool isMarkedWritable(const QString& path);
// The text as UTF-8.
bool writeStringAtomically(const QString& path, const QString& text, QString* error = nullptr);

// A new empty file in folder, created exclusively (mode 0600), so that no
// existing file is ever taken over. Its name is preferredName made one safe
// component (a server's suggested file name, the last part of a URL):
// "name.ext" when free, else "name-1.ext", "name-2.ext", ... A null QString
// and the reason when no file could be made.
QString createUniqueFile(const QString& folder, const QString& preferredName, QString* error = nullptr);

} // namespace AtomicFile
} // namespace platform
