/*
 * Asks for the icons of a text file, a folder and a path that does not exist, and expects a 32 by
 * 32 image with something drawn on it for each. The last steps resize one returned image and ask
 * again, to show that callers do not share it.
 */
#include "platform/ui/Image.h"
#include "platform/ui/WorkspaceIcons.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// A single pixel that is not fully transparent is enough; an image without pixels counts as blank.
bool hasVisiblePixels(const Image& image)
{
    const QImage& pixels = image.pixels();
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x)
            if (pixels.pixelColor(x, y).alpha() > 0)
                return true;
    return false;
}

TEST(WorkspaceIcons, FilesFoldersAndMissingPathsHaveAnIconOfTheirOwn)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("notes.txt"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("text");
    f.close();

    // The .ics file is never created, so its icon cannot depend on reading the file.
    for (const QString& path : {file, dir.path(), dir.filePath(QStringLiteral("missing.ics"))}) {
        const auto icon = Workspace::iconForFile(path);
        ASSERT_TRUE(icon) << path.toStdString();
        EXPECT_EQ(icon->size(), Size(32, 32));
        EXPECT_TRUE(hasVisiblePixels(*icon)) << path.toStdString();
    }
    // Each call makes a new image, so a caller may resize its own.
    const auto a = Workspace::iconForFile(file);
    a->setSize(Size(16, 16));
    EXPECT_EQ(Workspace::iconForFile(file)->size(), Size(32, 32));
}

} // namespace
