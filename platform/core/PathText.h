#pragma once

#include <QString>

namespace platform {

// Path text helpers on QString. Paths are split on "/"; trailing slashes do
// not make a component ("/a/b/" has the last component "b"), repeated slashes
// count as one. None of these touch the
// file system except where said.
namespace PathText {

// "/a/b/" -> "b", "/" -> "/", "" -> "".
QString lastPathComponent(const QString& path);
// "/a/b" -> "/a", "/a" -> "/", "/" -> "/", "a" -> "".
QString stringByDeletingLastPathComponent(const QString& path);
// The text after the last "." of the last component: "a.tar.gz" -> "gz";
// "" for ".hidden", "a." and "a".
QString pathExtension(const QString& path);
// "/a/b.txt" -> "/a/b", "b.txt/" -> "b", ".hidden" -> ".hidden", "/" -> "/".
QString stringByDeletingPathExtension(const QString& path);
// Joins with one "/" and drops repeated and trailing slashes:
// ("/tmp/", "/x/") -> "/tmp/x", ("", "x") -> "x".
QString stringByAppendingPathComponent(const QString& path, const QString& component);
// ("/tmp/a", "txt") -> "/tmp/a.txt", ("/tmp/", "txt") -> "/tmp.txt". Nothing
// (a null QString) when the path has no last component ("" or "/") or the
// extension contains "/".
QString stringByAppendingPathExtension(const QString& path, const QString& extension);
// "~" and "~/x" from the home folder, "~user/x" from that user's home;
// unchanged when the user is unknown or there is no leading "~".
QString stringByExpandingTildeInPath(const QString& path);
// The home folder at the start of the path becomes "~".
QString stringByAbbreviatingWithTildeInPath(const QString& path);
// Expands "~", drops empty and "." components and the trailing slash, and in
// absolute paths takes ".." back one component (never above "/"). Lexical:
// symbolic links are not consulted.
QString stringByStandardizingPath(const QString& path);

// A name from outside (a calendar name, the last part of a URL, a file name a
// server suggests) made into one path component that is safe to join to a
// folder: "/" and control characters (NUL included) become "_", an empty
// name, "." and ".." become "_", and the name is cut to at most
// kMaxComponentBytes UTF-8 bytes (leaving room for an extension and a
// counter) without splitting a character.
constexpr int kMaxComponentBytes = 200;
QString safePathComponent(const QString& name);
// True when name is already one safe component in the sense above.
bool isSafePathComponent(const QString& name);

} // namespace PathText
} // namespace platform
