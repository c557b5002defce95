/*
 * Finds the icon of a document type by searching the declared types in an information dictionary,
 * by default the program's own.
 */
#include "daybrook/inspector/NSBundleExtensions.h"

#include "platform/core/Bundle.h"
#include "platform/ui/Image.h"

#include <QVariantList>

namespace NSBundleExtensions {

std::shared_ptr<platform::Image> imageForDocumentType(const QString& type)
{
    return imageForDocumentType(type, platform::Bundle::infoDictionary());
}

std::shared_ptr<platform::Image> imageForDocumentType(const QString& type, const QVariantMap& infoDictionary)
{
    // A missing key gives an empty list, so the result is null.
    const QVariantList types = infoDictionary.value(QStringLiteral("CFBundleDocumentTypes")).toList();
    for (const QVariant& entry : types) {
        const QVariantMap declared = entry.toMap();
        if (declared.value(QStringLiteral("CFBundleTypeName")).toString() != type)
            continue;
        const QString icon = declared.value(QStringLiteral("CFBundleTypeIconFile")).toString();
        // The first entry with the name decides: if it names no icon, later entries are not tried.
        return icon.isEmpty() ? nullptr : platform::Image::imageNamed(icon);
    }
    return nullptr;
}

} // namespace NSBundleExtensions
