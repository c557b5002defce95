#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace platform {

// The program's own description: the information dictionary, the property
// list resource "Info.plist" ("CFBundleName", "CFBundleIdentifier",
// "CFBundleVersion", "DyBuildVersion", "CFBundleGetInfoString").
namespace Bundle {

// Empty when the program has no Info resource (or an unreadable one, with a log line).
QVariantMap infoDictionary();
// The key's value; nothing when the dictionary lacks it.
QVariant objectForInfoDictionaryKey(const QString& key);

} // namespace Bundle
} // namespace platform
