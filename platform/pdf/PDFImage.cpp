/*
 * Draws the first page of a PDF through functions of a module opened at run time, and keeps the
 * last rendering. The factory methods first ask the module for the page's size, so an image object
 * is only made for a document that could be opened. drawInRect leaves the choice of pixel size to
 * the graphics context, which gets renderedImage as a callback. That method answers from the cache
 * while the pixel size, the paper setting and the file on disk are unchanged, and renders again
 * otherwise.
 */
#include "platform/pdf/PDFImage.h"

#include "platform/core/LoadedLibrary.h"
#include "platform/core/Log.h"
#include "platform/pdf/PDFPagesModule.h"
#include "platform/ui/GraphicsContext.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <cmath>
#include <dlfcn.h>
#include <optional>

namespace platform {

namespace {

// The module's functions, opened with the first PDF; the reason it cannot
// be when it cannot.
struct Pages {
    PDFPagesModule::FirstPageSize* firstPageSize = nullptr;
    PDFPagesModule::RenderFirstPage* renderFirstPage = nullptr;
    QString error;
};

const Pages& pages()
{
    // Runs once per process, so a failure is kept too, with its reason for later log lines.
    static const Pages loaded = [] {
        Pages found;
        // The module lies beside this library.
        Dl_info info{};
        // Asking for the address of this very function gives the path of the library that contains
        // it.
        if (!::dladdr(reinterpret_cast<const void*>(&pages), &info) || !info.dli_fname) {
            found.error = QStringLiteral("can't tell where the PDF module is");
            return found;
        }
        const QString path = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath() + QLatin1Char('/')
                             + QLatin1String(PDFPagesModule::kFileName);
        const LoadedLibrary* module = LoadedLibrary::named(QFile::encodeName(path).constData(), &found.error);
        // A firstPageSize that is not null stands for both functions being found, so it is cleared
        // when either lookup fails.
        if (!module || !module->find(PDFPagesModule::kFirstPageSize, found.firstPageSize, &found.error)
            || !module->find(PDFPagesModule::kRenderFirstPage, found.renderFirstPage, &found.error))
            found.firstPageSize = nullptr;
        return found;
    }();
    return loaded;
}

// The first page's size in points; nothing, with a log line saying why, for
// data (else a file) without a page to show.
std::optional<Size> firstPageSize(const QString& path, const QByteArray& data = QByteArray())
{
    const Pages& module = pages();
    if (!module.firstPageSize) {
        log(QStringLiteral("PDF image: %1 cannot be read: %2").arg(path, module.error));
        return std::nullopt;
    }
    double width = 0, height = 0;
    QString reason;
    if (module.firstPageSize(path, data, &width, &height, &reason))
        return Size(width, height);
    if (!reason.isEmpty())
        log(reason);
    return std::nullopt;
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
    const std::optional<Size> size = firstPageSize(path);
    if (!size)
        return nullptr;
    return std::shared_ptr<PDFImage>(new PDFImage(path, *size, info.lastModified(), info.size()));
}

std::shared_ptr<PDFImage> PDFImage::imageWithData(const QByteArray& data)
{
    // The module takes empty data to mean "read the file at the path", so empty data must stop
    // here.
    if (data.isEmpty())
        return nullptr;
    // The text only takes the path's place in log lines; with data given, no file is opened.
    const std::optional<Size> size = firstPageSize(QStringLiteral("(data)"), data);
    if (!size)
        return nullptr;
    auto image = std::shared_ptr<PDFImage>(new PDFImage(QString(), *size, QDateTime(), 0));
    image->m_data = data;
    return image;
}

void PDFImage::setIgnoresPaperColor(bool flag)
{
    // The cache needs no clearing here, as renderedImage compares the setting it was drawn with.
    m_ignorePaperColor = flag;
}

bool PDFImage::fileChanged() const
{
    // An image made from data has no file behind it that could change.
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
    // After a failure the cache is a null image of width 0, which never matches the positive sizes
    // let through above, so the next call tries again.
    if (!changed && m_cache.width() == width && m_cache.height() == height && m_cacheIgnoresPaper == m_ignorePaperColor)
        return m_cache;
    // Dropped before rendering, so a failure cannot leave the old page to be answered later.
    m_cache = QImage();
    const Pages& module = pages();
    if (!module.renderFirstPage)
        return QImage();
    QImage image;
    double pointsWidth = 0, pointsHeight = 0;
    bool opened = false;
    QString reason;
    const bool rendered = module.renderFirstPage(m_path, m_data, width, height, m_ignorePaperColor, &image, &pointsWidth,
                                                 &pointsHeight, &opened, &reason);
    if (!reason.isEmpty())
        log(reason);
    // The new time and size are taken only when the document could be opened; a file caught half
    // written still counts as changed at the next call.
    if (opened && changed) {
        const QFileInfo info(m_path);
        m_modified = info.lastModified();
        m_bytes = info.size();
    }
    // A replaced file may have a page of another size.
    if (pointsWidth > 0 && pointsHeight > 0)
        m_size = Size(pointsWidth, pointsHeight);
    if (!rendered)
        return QImage();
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
