#pragma once

#include "platform/core/Object.h"
#include "platform/ui/Geometry.h"

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QString>
#include <memory>

namespace platform {

// The first page of a PDF file, drawn as an image. The page is rendered by
// poppler's Splash renderer at the pixels it covers on the target (at most
// 300 dots per inch on paper) and kept until the file, its modification
// time or its size, or the pixels change. Main thread only.
class PDFImage : public Object {
public:
    // Nothing for a file that cannot be read, is not a PDF, has no page or is
    // locked with a password (a log line says which).
    static std::shared_ptr<PDFImage> imageWithContentsOfFile(const QString& path);
    // The first page of PDF data held in memory; nothing as above.
    static std::shared_ptr<PDFImage> imageWithData(const QByteArray& data);

    QString className() const override { return QStringLiteral("PDFImage"); }
    const QString& path() const { return m_path; }
    // The first page's size in points.
    Size size() const { return m_size; }

    // Leaves the page's paper out (transparent where the page has nothing),
    // for a page drawn over other drawing. Off: the paper is white.
    void setIgnoresPaperColor(bool flag);
    bool ignoresPaperColor() const { return m_ignorePaperColor; }

    // Draws the page scaled into rect of the current graphics context (in
    // flipped coordinates the page stays upright). False when the file can
    // no longer be rendered.
    bool drawInRect(const Rect& rect);
    // The page at width x height pixels; a null image on failure.
    QImage renderedImage(int width, int height);

    // The most device pixels per point drawn on paper.
    static constexpr double MaximumPaperDotsPerInch = 300;

private:
    PDFImage(const QString& path, const Size& size, const QDateTime& modified, qint64 bytes);
    bool fileChanged() const;

    QString m_path;
    QByteArray m_data;
    Size m_size;
    QDateTime m_modified;
    qint64 m_bytes = 0;
    bool m_ignorePaperColor = false;
    QImage m_cache;
    bool m_cacheIgnoresPaper = false;
};

} // namespace platform
