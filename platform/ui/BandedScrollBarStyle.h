#pragma once

#include <QProxyStyle>

namespace platform {

// The application's style with scroll bars drawn in bands of a few rows.
// Qt's raster engine hands a fill or a line of many rows to its shared
// worker threads and waits for them; on a busy machine those threads wait
// for a processor and a table's frame waits with them, for far longer than
// drawing the bar takes. A band stays below that size and is drawn on the
// calling thread, into a picture of its rows laid over the painter's device
// (which may differ from the bar drawn whole by a step of rounding in a
// colour where translucent parts overlap).
class BandedScrollBarStyle : public QProxyStyle {
public:
    // Rows of a band: Qt draws fewer than about 96 rows on the calling thread.
    static constexpr int BandRows = 64;

    // Over a style of its own, made by the name of the application's style.
    BandedScrollBarStyle();

    // One style for all scroll bars of the application, made when first asked
    // for and deleted with the application; nothing without a QApplication.
    static BandedScrollBarStyle* shared();

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
};

} // namespace platform
