#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// Walking a folder the user fills (templates, scripts): outside input, so
// the walk is bounded and ends even when links make loops.
namespace FolderWalk {

// The files below the folder at any depth, as paths relative to it
// ("work/Plan.pdf"), depth first with each folder's entries in name order;
// hidden entries are left out. A symbolic link is followed into a folder only
// when that folder was not walked yet (no loop, nothing twice). At most limit
// files are listed; a log line says when more were left. A missing folder
// gives nothing.
QStringList filesBelow(const QString& folder, int limit = 10000);

} // namespace FolderWalk
} // namespace platform
