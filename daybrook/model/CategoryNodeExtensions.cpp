/*
 * Writes the whole document that owns a node back to the file its name gives, whichever of its
 * nodes is passed. saveChanges goes through writeOwnerDocument, drops the reason and raises an
 * assertion failure when nothing was written. The document's name passes through
 * stringWithoutUserInfo before it enters either message.
 */
#include "daybrook/model/CategoryNodeExtensions.h"

#include "DyDOMModel/DyXMLDocument.h"
#include "platform/core/Assertion.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/URLText.h"

namespace CategoryNodeExtensions {

namespace {
// The file a document's name (a URL text or a path) names.
QString filePathOfName(const QString& name)
{
    const QUrl url = platform::URLText::urlWithString(name);
    // A valid URL that is not a local file, such as an http one, gives an empty path, which
    // writeOwnerDocument reports as an error. Text that is no valid URL is taken as the path
    // itself.
    if (url.isValid())
        return url.isLocalFile() ? url.toLocalFile() : QString();
    return name;
}
} // namespace

bool writeOwnerDocument(const DyXMLNode& node, QString* error)
{
    const DyXMLDocument* document = node.ownerDocument();
    if (!document) {
        if (error)
            *error = QStringLiteral("node has no document");
        return false;
    }
    const QString path = filePathOfName(document->name());
    if (path.isEmpty()) {
        if (error)
            *error = QStringLiteral("document is not a file: %1").arg(platform::URLText::stringWithoutUserInfo(document->name()));
        return false;
    }
    return platform::AtomicFile::writeFileAtomically(path, document->description().toUtf8(), error);
}

bool saveChanges(const DyXMLNode& node)
{
    const bool written = writeOwnerDocument(node);
    if (!written) {
        const DyXMLDocument* document = node.ownerDocument();
        DY_ASSERT_FAILURE(QStringLiteral("Can't write categories to file %1")
                              .arg(document ? platform::URLText::stringWithoutUserInfo(document->name()) : QString()));
    }
    return written;
}

} // namespace CategoryNodeExtensions
