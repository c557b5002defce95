#pragma once

#include "platform/ui/Geometry.h"

#include <QPageLayout>
#include <QString>

class QPrinter;

namespace platform {

// Page set-up: the paper, its margins, the orientation and how a view that
// does not fit is paginated. A value; printing reads it. Sizes and margins
// are in points.
class PrintInfo {
public:
    enum Orientation { PortraitOrientation = 0, LandscapeOrientation = 1 };
    enum PaginationMode { AutoPagination = 0, FitPagination = 1, ClipPagination = 2 };

    // The print-operation defaults: the locale's paper (US Letter where the
    // locale measures in inches, else A4), portrait, margins of 72 points at
    // the sides and 90 at the top and bottom, automatic pagination.
    PrintInfo();

    // The settings shared by the application (made on first use from the
    // defaults); documents copy them.
    static PrintInfo& sharedPrintInfo();

    // The paper's key ("A4", "Letter" ...).
    const QString& paperName() const { return m_paperName; }
    // Takes a known paper's size for the orientation; an unknown name changes nothing.
    bool setPaperName(const QString& name);
    // The name people read ("A4", "Letter / ANSI A" ...).
    QString localizedPaperName() const;
    // The paper's size as it lies: wider than high in landscape.
    Size paperSize() const { return m_paperSize; }
    // A custom size; the paper name stays.
    void setPaperSize(const Size& size) { m_paperSize = size; }

    Orientation orientation() const { return m_orientation; }
    // Turns the paper when the orientation changes.
    void setOrientation(Orientation orientation);

    // The margins are named as on the sheet held upright (portrait): in
    // landscape the top margin lies on the left of the turned sheet, the
    // left one at its bottom. A margin below 0, or one that leaves less than
    // 72 points to print between it and its opposite, is refused (false,
    // nothing changes).
    double leftMargin() const { return m_leftMargin; }
    double rightMargin() const { return m_rightMargin; }
    double topMargin() const { return m_topMargin; }
    double bottomMargin() const { return m_bottomMargin; }
    bool setLeftMargin(double margin);
    bool setRightMargin(double margin);
    bool setTopMargin(double margin);
    bool setBottomMargin(double margin);
    // All four at once, by the same rule: all are taken, or (false) none.
    bool setMargins(double left, double right, double top, double bottom);
    // The margins' keys in print settings written as dictionaries (stored
    // settings, layout files), values in points.
    static inline const QString LeftMarginKey = QStringLiteral("NSPrintLeftMargin");
    static inline const QString RightMarginKey = QStringLiteral("NSPrintRightMargin");
    static inline const QString TopMarginKey = QStringLiteral("NSPrintTopMargin");
    static inline const QString BottomMarginKey = QStringLiteral("NSPrintBottomMargin");
    // The smallest width and height left to print.
    static constexpr double MinimumPrintableExtent = 72;

    // How much the content is enlarged on paper (1: as it is). A factor not
    // above 0 is refused.
    double scalingFactor() const { return m_scalingFactor; }
    bool setScalingFactor(double factor);

    PaginationMode horizontalPagination() const { return m_horizontalPagination; }
    PaginationMode verticalPagination() const { return m_verticalPagination; }
    void setHorizontalPagination(PaginationMode mode) { m_horizontalPagination = mode; }
    void setVerticalPagination(PaginationMode mode) { m_verticalPagination = mode; }
    bool isHorizontallyCentered() const { return m_horizontallyCentered; }
    bool isVerticallyCentered() const { return m_verticallyCentered; }
    void setHorizontallyCentered(bool flag) { m_horizontallyCentered = flag; }
    void setVerticallyCentered(bool flag) { m_verticallyCentered = flag; }

    // The part of the paper inside the margins (origin at the bottom left).
    Rect imageablePageBounds() const;

    // The page as Qt lays it out: the paper, its orientation and the margins
    // of the sheet as it lies, in points.
    QPageLayout pageLayout() const;
    // Takes the paper, orientation and margins of a Qt page layout; false
    // (nothing changes) for an invalid one or margins this refuses.
    bool setPageLayout(const QPageLayout& layout);
    // The printer's page set-up, and this one given to a printer.
    static PrintInfo fromPrinter(const QPrinter& printer);
    void applyToPrinter(QPrinter& printer) const;

    friend bool operator==(const PrintInfo&, const PrintInfo&) = default;

private:
    bool setMargin(double& field, double margin, double opposite, bool acrossWidth);

    QString m_paperName;
    Size m_paperSize;
    Orientation m_orientation = PortraitOrientation;
    double m_leftMargin = 72;
    double m_rightMargin = 72;
    double m_topMargin = 90;
    double m_bottomMargin = 90;
    PaginationMode m_horizontalPagination = AutoPagination;
    PaginationMode m_verticalPagination = AutoPagination;
    bool m_horizontallyCentered = true;
    bool m_verticallyCentered = true;
    double m_scalingFactor = 1;
};

} // namespace platform
