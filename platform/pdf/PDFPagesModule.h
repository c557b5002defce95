#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// The functions of the module that reads PDF pages through poppler-qt6
// (libDyPlatformPDFPages.so, beside libDyPlatformPDF.so). PDFImage opens it
// when the first PDF is shown: linked, poppler and the libraries it needs
// would be mapped and bound at every start of the program, before its first
// window. Each reads the data when there is any, else the file at the path;
// a reason is what to log, "PDF image: <path> ...".
namespace PDFPagesModule {

constexpr const char* kFileName = "libDyPlatformPDFPages.so";

// The first page's size in points; false, with the reason, for data that is
// no PDF, is locked with a password, or has no page of a size.
using FirstPageSize = bool(const QString& path, const QByteArray& data, double* width, double* height, QString* reason);
constexpr const char* kFirstPageSize = "dyPDFFirstPageSize";

// The first page drawn at width x height pixels by the Splash renderer
// (antialiased; its paper left out when asked) into *image, and its size in
// points; false, with the reason (empty when there is nothing to log: a
// document without a first page), when it cannot be. *opened tells whether
// the document could be read.
using RenderFirstPage = bool(const QString& path, const QByteArray& data, int width, int height, bool ignorePaperColor,
                             QImage* image, double* pointsWidth, double* pointsHeight, bool* opened, QString* reason);
constexpr const char* kRenderFirstPage = "dyPDFRenderFirstPage";

} // namespace PDFPagesModule
