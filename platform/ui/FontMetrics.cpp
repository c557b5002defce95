#include "platform/ui/FontMetrics.h"

#include "platform/core/PerThread.h"
#include "platform/ui/TextKey.h"

#include <QFontMetricsF>
#include <QImage>
#include <vector>

namespace platform {

namespace {

// Qt's metrics, measured for the 72-dpi reference device; the metrics of
// the last font are kept, as text is mostly measured font by font. Each
// thread measures with metrics and a cache of its own (Qt's fonts are per
// thread), so text may be laid out on worker threads side by side: the same
// fonts measure the same on any thread.
class QtFontMetrics : public FontMetrics {
public:
    double widthOfString(const QString& text, const QFont& font) const override
    {
        Measuring& m = measuring();
        return m.widths.value(text, font, [&] { return m.metrics(font).horizontalAdvance(text); });
    }
    double ascent(const QFont& font) const override { return measuring().lines(font).ascent; }
    double descent(const QFont& font) const override { return measuring().lines(font).descent; }
    double leading(const QFont& font) const override { return measuring().lines(font).leading; }
    double xHeight(const QFont& font) const override { return measuring().lines(font).xHeight; }

private:
    // What every line asks of its font, taken once: Qt answers each
    // question under a lock all threads share.
    struct LineMetrics {
        double ascent = 0;
        double descent = 0;
        double leading = 0;
        double xHeight = 0;
    };

    struct Measuring {
        explicit Measuring(qsizetype limit) : widths(limit) {}

        const QFontMetricsF& metrics(const QFont& f)
        {
            if (!last || !(font == f)) {
                font = f;
                last.emplace(f, referenceDevice());
            }
            return *last;
        }
        // Of the last few fonts (a line of a few styles asks of each in turn).
        const LineMetrics& lines(const QFont& f)
        {
            for (const auto& [known, m] : recentLines)
                if (known == f)
                    return m;
            const QFontMetricsF& q = metrics(f);
            if (recentLines.size() >= 8)
                recentLines.erase(recentLines.begin());
            recentLines.emplace_back(f, LineMetrics{q.ascent(), q.descent(), std::max(0.0, q.leading()), q.xHeight()});
            return recentLines.back().second;
        }

        QFont font;
        std::optional<QFontMetricsF> last;
        std::vector<std::pair<QFont, LineMetrics>> recentLines;
        TextCache<double> widths;
    };

    // Qt's widths do not change with the metrics installed: one cache a
    // thread serves them all.
    static Measuring& measuring()
    {
        static PerThread<Measuring> measuring([](bool mainThread) { return new Measuring(mainThread ? 8192 : 2048); });
        return measuring.local();
    }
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
