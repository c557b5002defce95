/*
 * Reads the setting afresh on each call, so a changed folder takes effect at the next one; empty
 * text skips expansion.
 */
#include "daybrook/model/DyFolderSettings.h"

#include "platform/core/PathText.h"
#include "platform/core/UserDefaults.h"

namespace DyFolderSettings {

QString folderForKey(const QString& key)
{
    const QString folder = platform::UserDefaults::standard().stringForKey(key);
    return folder.isEmpty() ? folder : platform::PathText::stringByExpandingTildeInPath(folder);
}

} // namespace DyFolderSettings
