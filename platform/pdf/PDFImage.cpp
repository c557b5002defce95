#include "platform/pdf/PDFImage.h"

#include "platform/core/Log.h"
#include "platform/ui/GraphicsContext.h"

#include <QFileInfo>
#include <QPainter>
#include <cmath>
#include <optional>
#include <poppler-qt6.h>

namespace platform {

namespace {

// The document, or nothing with a log line saying why; data when given,
// else the file.
std::unique_ptr<Poppler::Document> openDocument(const QString& path, const QByteArray& data = QByteArray())
{
    std::unique_ptr<Poppler::Document> document = data.isEmpty() ? Poppler::Document::load(path)
                                                                  : Poppler::Document::loadFromData(data);
    if (!document) {
        log(QStringLiteral("PDF image: %1 cannot be read as PDF").arg(path));
        return nullptr;
    }
    if (document->isLocked()) {
        log(QStringLiteral("PDF image: %1 is locked with a password").arg(path));
        return nullptr;
    }
    if (document->numPages() < 1) {
        log(QStringLiteral("PDF image: %1 has no page").arg(path));
        return nullptr;
    }
    return document;
}

// The first page's size in points; nothing for a page without one.
std::optional<Size> firstPageSize(const Poppler::Document& document)
{
    const std::unique_ptr<Poppler::Page> page = document.page(0);
    if (!page)
        return std::nullopt;
    const QSizeF points = page->pageSizeF();
    if (points.width() <= 0 || points.height() <= 0)
        return std::nullopt;
    return Size(points.width(), points.height());
}

} // namespace

PDFImage::PDFImage(const QString& path, const Size& size, const QDateTime& modified, qint64 bytes)
    : m_path(path), m_size(size), m_modified(modified), m_bytes(bytes) {}

std::shared_ptr<PDFImage> PDFImage::imageWithContentsOfFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable()) {
        log(QStringLiteral("PDF image: %1 is not a readable file").arg(path));
        return nullptr;
    }
    const std::unique_ptr<Poppler::Document> document = openDocument(path);
    const std::optional<Size> size = document ? firstPageSize(*document) : std::nullopt;
    if (!size)
        return nullptr;
    return std::shared_ptr<PDFImage>(new PDFImage(path, *size, info.lastModified(), info.size()));
}

std::shared_ptr<PDFImage> PDFImage::imageWithData(const QByteArray& data)
{
    if (data.isEmpty())
        return nullptr;
    const std::unique_ptr<Poppler::Document> document = openDocument(QStringLiteral("(data)"), data);
    const std::optional<Size> size = document ? firstPageSize(*document) : std::nullopt;
    if (!size)
        return nullptr;
    auto image = std::shared_ptr<PDFImage>(new PDFImage(QString(), *size, QDateTime(), 0));
    image->m_data = data;
    return image;
}

void PDFImage::setIgnoresPaperColor(bool flag)
{
    m_ignorePaperColor = flag;
}

bool PDFImage::fileChanged() const
{
    if (!m_data.isEmpty())
        return false;
    const QFileInfo info(m_path);
    return !info.exists() || info.lastModified() != m_modified || info.size() != m_bytes;
}

QImage PDFImage::renderedImage(int width, int height)
{
    if (width <= 0 || height <= 0)
        return QImage();
    const bool changed = fileChanged();
    if (!changed && m_cache.width() == width && m_cache.height() == height && m_cacheIgnoresPaper == m_ignorePaperColor)
        return m_cache;
    m_cache = QImage();
    const std::unique_ptr<Poppler::Document> document = openDocument(m_path, m_data);
    if (!document)
        return QImage();
    if (changed) {
        const QFileInfo info(m_path);
        m_modified = info.lastModified();
        m_bytes = info.size();
    }
    document->setRenderBackend(Poppler::Document::SplashBackend);
    document->setRenderHint(Poppler::Document::Antialiasing, true);
    document->setRenderHint(Poppler::Document::TextAntialiasing, true);
    document->setRenderHint(Poppler::Document::IgnorePaperColor, m_ignorePaperColor);
    const std::unique_ptr<Poppler::Page> page = document->page(0);
    if (!page)
        return QImage();
    const QSizeF points = page->pageSizeF();
    m_size = Size(points.width(), points.height());
    QImage image = page->renderToImage(72.0 * width / points.width(), 72.0 * height / points.height(), 0, 0, width, height);
    if (image.isNull()) {
        log(QStringLiteral("PDF image: %1 could not be rendered").arg(m_path));
        return QImage();
    }
    m_cache = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    m_cacheIgnoresPaper = m_ignorePaperColor;
    return m_cache;
}

bool PDFImage::drawInRect(const Rect& rect)
{
    GraphicsContext* context = GraphicsContext::currentOrNull();
    return context
           && context->drawRenderedImage(rect, MaximumPaperDotsPerInch,
                                         [this](int width, int height) { return renderedImage(width, height); });
}

} // namespace platform
