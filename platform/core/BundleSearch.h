#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// Finding bundles: folders named "<Name>.<extension>" that carry a program's
// add-ons (plug-ins, scripts) below a list of search folders.
namespace BundleSearch {

// The bundles below each folder in turn, at any depth (inside other bundles
// too), each folder's entries in name order; a bundle's path is its search
// folder joined with its path below it. The extension is matched exactly
// ("bundle", not "Bundle"). A missing folder gives nothing. A symbolic link
// is not followed into a folder already walked (no loop, nothing twice), and
// a bundle that another user could change (its folder or a file in it
// writable by group or others, or owned by another user than this one or
// root) is passed over with a log line: its code would not be this user's.
QStringList bundlesBelow(const QStringList& folders, const QString& extension);

// Whether someone other than this user (or root) can change the file or
// folder at the path: written by group or others, or owned by another user.
bool isWritableByOthers(const QString& path);

} // namespace BundleSearch
} // namespace platform
