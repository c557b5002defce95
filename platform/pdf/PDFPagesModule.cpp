/*
 * Opens a PDF with poppler and measures or renders its first page, for a caller that looks the two
 * exported functions up by name at run time. Both go through openDocument, which turns a document
 * that cannot be used into a reason to log. Each call opens the document afresh and releases it on
 * return, so nothing is shared between calls.
 */
#include "platform/pdf/PDFPagesModule.h"

#include <memory>
#include <poppler-qt6.h>

namespace {

// The document, or nothing with the reason; data when given, else the file.
std::unique_ptr<Poppler::Document> openDocument(const QString& path, const QByteArray& data, QString* reason)
{
    std::unique_ptr<Poppler::Document> document = data.isEmpty() ? Poppler::Document::load(path)
                                                                  : Poppler::Document::loadFromData(data);
    // The lock is tested before the page count, so a document that needs a password is reported as
    // locked and not as empty.
    if (!document)
        *reason = QStringLiteral("PDF image: %1 cannot be read as PDF").arg(path);
    else if (document->isLocked())
        *reason = QStringLiteral("PDF image: %1 is locked with a password").arg(path);
    else if (document->numPages() < 1)
        *reason = QStringLiteral("PDF image: %1 has no page").arg(path);
    else
        return document;
    return nullptr;
}

} // namespace

// C linkage keeps the name unmangled, so that it equals kFirstPageSize. A lookup by name checks no
// types: the parameters must be kept equal to FirstPageSize by hand.
extern "C" __attribute__((visibility("default"))) bool dyPDFFirstPageSize(const QString& path, const QByteArray& data,
                                                                          double* width, double* height, QString* reason)
{
    const std::unique_ptr<Poppler::Document> document = openDocument(path, data, reason);
    // Declared after the document, so the page is destroyed before it.
    const std::unique_ptr<Poppler::Page> page = document ? document->page(0) : nullptr;
    if (!page)
        return false;
    const QSizeF points = page->pageSizeF();
    if (points.width() <= 0 || points.height() <= 0)
        return false;
    *width = points.width();
    *height = points.height();
    return true;
}

extern "C" __attribute__((visibility("default"))) bool dyPDFRenderFirstPage(const QString& path, const QByteArray& data,
                                                                            int width, int height, bool ignorePaperColor,
                                                                            QImage* image, double* pointsWidth,
                                                                            double* pointsHeight, bool* opened,
                                                                            QString* reason)
{
    const std::unique_ptr<Poppler::Document> document = openDocument(path, data, reason);
    *opened = document != nullptr;
    if (!document)
        return false;
    // Backend and hints belong to the document, so they are set before the page is rendered.
    document->setRenderBackend(Poppler::Document::SplashBackend);
    document->setRenderHint(Poppler::Document::Antialiasing, true);
    document->setRenderHint(Poppler::Document::TextAntialiasing, true);
    document->setRenderHint(Poppler::Document::IgnorePaperColor, ignorePaperColor);
    const std::unique_ptr<Poppler::Page> page = document->page(0);
    if (!page)
        return false;
    // A point is 1/72 inch, so the resolution is 72 * pixels / points: a page 612 points wide at
    // 1224 pixels needs 144 dots per inch. Each axis has its own, so the page fills width x height
    // even when the proportions differ.
    const QSizeF points = page->pageSizeF();
    *pointsWidth = points.width();
    *pointsHeight = points.height();
    *image = page->renderToImage(72.0 * width / points.width(), 72.0 * height / points.height(), 0, 0, width, height);
    if (image->isNull()) {
        *reason = QStringLiteral("PDF image: %1 could not be rendered").arg(path);
        return false;
    }
    return true;
}
