#pragma once

#include <QFont>
#include <QString>
#include <memory>

class QPaintDevice;

namespace platform {

// Text measurement. All text layout of the drawing layer measures through
// the shared metrics, so tests can install fixed metrics and get geometry
// that does not depend on the installed fonts.
class FontMetrics {
public:
    virtual ~FontMetrics();

    virtual double widthOfString(const QString& text, const QFont& font) const = 0;
    virtual double ascent(const QFont& font) const = 0;
    virtual double descent(const QFont& font) const = 0;
    virtual double leading(const QFont& font) const { return 0; }
    // The height of the lower-case letters.
    virtual double xHeight(const QFont& font) const = 0;
    // The default line height: ascent, descent and leading.
    double lineHeight(const QFont& font) const { return ascent(font) + descent(font) + leading(font); }
    // The font's descender: how far it reaches below the baseline, as a
    // negative number.
    double descender(const QFont& font) const { return -descent(font); }

    // The metrics in use; Qt's font metrics unless others were installed.
    static const FontMetrics& shared();
    // Installs metrics (nullptr: Qt's again); answers those installed before.
    // Text is also laid out on worker threads: metrics must answer on any
    // thread. Installed while no text is laid out.
    static std::shared_ptr<const FontMetrics> setShared(std::shared_ptr<const FontMetrics> metrics);
    // A number that changes whenever metrics are installed, so that what was
    // measured before can be told from what the metrics in use measure.
    static quint64 generation();

    // The device daybrook measures and draws text for: 72 dots per inch, so a point is a pixel.
    static QPaintDevice* referenceDevice();
};

} // namespace platform
