#pragma once

#include <QString>
#include <QVariantMap>
#include <memory>

namespace platform {
class Image;
}

// Images the program's description names.
namespace NSBundleExtensions {

// The image named by "CFBundleTypeIconFile" of the first declared document
// type ("CFBundleDocumentTypes" of the information dictionary) whose
// "CFBundleTypeName" is type; nothing when no type has that name.
std::shared_ptr<platform::Image> imageForDocumentType(const QString& type);
// The same over the given information dictionary.
std::shared_ptr<platform::Image> imageForDocumentType(const QString& type, const QVariantMap& infoDictionary);

} // namespace NSBundleExtensions
