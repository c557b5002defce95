#include "UITestSupport.h"

#include <QDir>

namespace uitest {

QString savePNG(const QImage& image, const QString& name)
{
    QString dir = qEnvironmentVariable("DAYBROOK_TEST_PNG_DIR");
    if (dir.isEmpty())
        dir = qEnvironmentVariable("XDG_CACHE_HOME") + QStringLiteral("/pictures");
    QDir().mkpath(dir);
    const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".png");
    image.save(path);
    return path;
}

::testing::AssertionResult pixelIs(const QImage& image, int x, int y, const platform::Color& color, int tolerance)
{
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") outside the image";
    const QColor actual = image.pixelColor(x, y);
    const QColor expected = color.toQt();
    const bool near = std::abs(actual.red() - expected.red()) <= tolerance && std::abs(actual.green() - expected.green()) <= tolerance
                      && std::abs(actual.blue() - expected.blue()) <= tolerance
                      && std::abs(actual.alpha() - expected.alpha()) <= tolerance;
    if (near)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << actual.name(QColor::HexArgb).toStdString()
                                         << ", expected " << expected.name(QColor::HexArgb).toStdString();
}

} // namespace uitest
