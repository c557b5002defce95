#include "platform/ui/FontMetrics.h"

#include "platform/ui/TextKey.h"

#include <QFontMetricsF>
#include <QImage>

namespace platform {

namespace {

// Qt's metrics, measured for the 72-dpi reference device; the metrics of
// the last font are kept, as text is mostly measured font by font.
class QtFontMetrics : public FontMetrics {
public:
    double widthOfString(const QString& text, const QFont& font) const override
    {
        return m_widths.value(text, font, [&] { return metrics(font).horizontalAdvance(text); });
    }
    double ascent(const QFont& font) const override { return metrics(font).ascent(); }
    double descent(const QFont& font) const override { return metrics(font).descent(); }
    double leading(const QFont& font) const override { return std::max(0.0, metrics(font).leading()); }
    double xHeight(const QFont& font) const override { return metrics(font).xHeight(); }

private:
    const QFontMetricsF& metrics(const QFont& font) const
    {
        if (!m_metrics || !(m_font == font)) {
            m_font = font;
            m_metrics.emplace(font, referenceDevice());
        }
        return *m_metrics;
    }

    mutable QFont m_font;
    mutable std::optional<QFontMetricsF> m_metrics;
    mutable TextCache<double> m_widths{8192};
};

std::shared_ptr<const FontMetrics>& installed()
{
    static std::shared_ptr<const FontMetrics> metrics = std::make_shared<QtFontMetrics>();
    return metrics;
}

quint64& generationSlot()
{
    static quint64 generation = 0;
    return generation;
}

} // namespace

FontMetrics::~FontMetrics() = default;

quint64 FontMetrics::generation()
{
    return generationSlot();
}

const FontMetrics& FontMetrics::shared()
{
    return *installed();
}

std::shared_ptr<const FontMetrics> FontMetrics::setShared(std::shared_ptr<const FontMetrics> metrics)
{
    ++generationSlot();
    auto previous = installed();
    installed() = metrics ? std::move(metrics) : std::make_shared<QtFontMetrics>();
    return previous;
}

QPaintDevice* FontMetrics::referenceDevice()
{
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        image.setDotsPerMeterX(2835);
        image.setDotsPerMeterY(2835);
        return image;
    }();
    return &device;
}

} // namespace platform
