#pragma once

#include <QString>

// Folders named by settings ("DocumentPath", "CalendarPath", "DownloadPath",
// "LibraryPath"): the setting's text with a leading "~" expanded.
namespace DyFolderSettings {

QString folderForKey(const QString& key);

} // namespace DyFolderSettings
