#include "platform/pdf/PDFImage.h"

#include "platform/core/Log.h"
#include "platform/ui/GraphicsContext.h"

#include "support/NeededLibraries.h"
#include "support/QtPrinters.h"
#include "support/TestFiles.h"

#include <QDateTime>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// A one-page PDF of 200 x 100 points with a square of the colour at its
// top-left corner and nothing elsewhere.
void writePDF(const QString& path, const QColor& colour)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QSizeF(200, 100), QPageSize::Point, QString(), QPageSize::ExactMatch));
    writer.setPageMargins(QMarginsF());
    writer.setResolution(72);
    QPainter painter(&writer);
    painter.fillRect(QRectF(0, 0, 50, 50), colour);
}

} // namespace

// Files that are not readable PDFs give no image, and say why.
TEST(PDFImage, UnreadableFilesGiveNoImage)
{
    QTemporaryDir dir;
    struct Case {
        const char* name;
        QByteArray bytes;  // null: no file
    };
    const std::vector<Case> cases = {
        {"missing", QByteArray()},
        {"not a PDF", "just text"},
        {"cut short", "%PDF-1.4\n1 0 obj\n<< /Type /Catalog"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        if (!c.bytes.isNull())
            ASSERT_TRUE(writeTestFile(path, c.bytes));
        LogCapture log;
        EXPECT_FALSE(PDFImage::imageWithContentsOfFile(path));
        EXPECT_FALSE(log.lines().isEmpty());
    }
    EXPECT_FALSE(PDFImage::imageWithData(QByteArray("nothing")));
}

// The page is drawn at the pixels it covers; a changed file is read again,
// and the paper is left out when asked.
TEST(PDFImage, RendersAtTheTargetsPixelsAndFollowsTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.pdf"));
    writePDF(path, Qt::red);
    const auto image = PDFImage::imageWithContentsOfFile(path);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), Size(200, 100));

    QImage target(400, 200, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::blue);
    {
        QPainter painter(&target);
        painter.scale(2, 2);
        GraphicsContext context(painter);
        ASSERT_TRUE(image->drawInRect(Rect(0, 0, 200, 100)));
    }
    EXPECT_EQ(target.pixelColor(10, 190), QColor(Qt::red)) << "upright in unflipped coordinates: the square at the top";
    EXPECT_EQ(target.pixelColor(300, 100), QColor(Qt::white)) << "the paper";
    EXPECT_EQ(image->renderedImage(400, 200).size(), QSize(400, 200));

    image->setIgnoresPaperColor(true);
    const QImage bare = image->renderedImage(400, 200);
    EXPECT_EQ(qAlpha(bare.pixel(300, 100)), 0) << "no paper";
    EXPECT_EQ(bare.pixelColor(10, 10).rgb(), QColor(Qt::red).rgb());

    // A new file at the path, with another time and size, is read again.
    QFile::remove(path);
    writePDF(path, Qt::green);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("\n% another size\n");
    file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime);
    file.close();
    EXPECT_EQ(image->renderedImage(400, 200).pixelColor(10, 10).rgb(), QColor(Qt::green).rgb());
}

// poppler is linked by the module PDFImage opens with the first PDF, not by
// the library every start maps.
TEST(PDFImage, TheLibraryDoesNotLinkPoppler)
{
    const QStringList needed = neededLibrariesOf(reinterpret_cast<const void*>(&PDFImage::imageWithData));
    ASSERT_TRUE(needed.contains(QStringLiteral("libQt6Core.so.6"))) << needed.join(u' ').toStdString();
    EXPECT_FALSE(needed.join(u' ').contains(QStringLiteral("poppler"))) << needed.join(u' ').toStdString();
}
