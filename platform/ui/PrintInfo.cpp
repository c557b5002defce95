/*
 * Holds the paper, orientation, margins and scaling for printing, and converts them to and from
 * Qt's page layout. Sizes and margins are in points. The paper size is stored as turned by the
 * orientation, while the margins stay tied to the edges of the upright sheet, so both conversions
 * rotate them for landscape. Setters that can fail answer false and leave the object as it was;
 * those that change several values work on a copy and assign it at the end.
 */
#include "platform/ui/PrintInfo.h"

#include <QLocale>
#include <QPageSize>
#include <QPrinter>
#include <algorithm>
#include <optional>

namespace platform {

namespace {

// Tries Qt's standard sizes in turn for one with this key; an unknown key gives nothing.
std::optional<QPageSize> pageSizeWithKey(const QString& key)
{
    for (int id = 0; id <= QPageSize::LastPageSize; ++id) {
        const QPageSize size(static_cast<QPageSize::PageSizeId>(id));
        if (size.isValid() && size.key() == key)
            return size;
    }
    return std::nullopt;
}

} // namespace

PrintInfo::PrintInfo()
{
    // Only the US imperial system gets Letter; the UK one gets A4 like the metric system.
    const QPageSize paper(QLocale().measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter : QPageSize::A4);
    setPaperName(paper.key());
}

PrintInfo& PrintInfo::sharedPrintInfo()
{
    // Made on first use and handed out by reference, so a change by one caller is seen by all.
    static PrintInfo shared;
    return shared;
}

bool PrintInfo::setPaperName(const QString& name)
{
    const std::optional<QPageSize> paper = pageSizeWithKey(name);
    if (!paper)
        return false;
    m_paperName = name;
    const QSizeF points = paper->definitionSize().isEmpty() ? QSizeF() : paper->size(QPageSize::Point);
    const double shorter = std::min(points.width(), points.height());
    const double longer = std::max(points.width(), points.height());
    // The current orientation is kept: A4, 595 by 842 points, is stored as 842 by 595 in
    // landscape.
    m_paperSize = m_orientation == LandscapeOrientation ? Size(longer, shorter) : Size(shorter, longer);
    return true;
}

QString PrintInfo::localizedPaperName() const
{
    const std::optional<QPageSize> paper = pageSizeWithKey(m_paperName);
    // A name outside Qt's table, such as the key of a custom size, is shown as it is.
    return paper ? paper->name() : m_paperName;
}

void PrintInfo::setOrientation(Orientation orientation)
{
    if (orientation == m_orientation)
        return;
    m_orientation = orientation;
    // Swapping is right only because equal orientations returned above; a second swap would turn
    // the sheet back.
    m_paperSize = Size(m_paperSize.height, m_paperSize.width);
}

// The upright sheet's width runs between the left and right margins, its
// height between the top and bottom ones.
bool PrintInfo::setMargin(double& field, double margin, double opposite, bool acrossWidth)
{
    // Taking the shorter or longer side gives the upright extent whatever the orientation. On A4,
    // a left margin of 72 against a right one of 72 leaves 595 - 72 - 72 = 451 points to compare
    // with the minimum.
    const double extent = acrossWidth ? std::min(m_paperSize.width, m_paperSize.height)
                                      : std::max(m_paperSize.width, m_paperSize.height);
    if (margin < 0 || extent - margin - opposite < MinimumPrintableExtent)
        return false;
    field = margin;
    return true;
}

bool PrintInfo::setLeftMargin(double margin) { return setMargin(m_leftMargin, margin, m_rightMargin, true); }
bool PrintInfo::setRightMargin(double margin) { return setMargin(m_rightMargin, margin, m_leftMargin, true); }
bool PrintInfo::setTopMargin(double margin) { return setMargin(m_topMargin, margin, m_bottomMargin, false); }
bool PrintInfo::setBottomMargin(double margin) { return setMargin(m_bottomMargin, margin, m_topMargin, false); }

bool PrintInfo::setMargins(double left, double right, double top, double bottom)
{
    PrintInfo changed = *this;
    // Both pairs made small first, so that neither is judged against an old opposite.
    changed.m_leftMargin = changed.m_rightMargin = changed.m_topMargin = changed.m_bottomMargin = 0;
    // The first margin of each pair is judged against zero and the second against the first, so
    // the sum is checked by the second call.
    if (!changed.setLeftMargin(left) || !changed.setRightMargin(right) || !changed.setTopMargin(top)
        || !changed.setBottomMargin(bottom))
        return false;
    *this = changed;
    return true;
}

bool PrintInfo::setScalingFactor(double factor)
{
    // Written as a negation so that NaN is refused along with zero and negative factors.
    if (!(factor > 0))
        return false;
    m_scalingFactor = factor;
    return true;
}

QPageLayout PrintInfo::pageLayout() const
{
    const std::optional<QPageSize> named = pageSizeWithKey(m_paperName);
    const double shorter = std::min(m_paperSize.width, m_paperSize.height);
    const double longer = std::max(m_paperSize.width, m_paperSize.height);
    const QSizeF upright(shorter, longer);
    // The named size is used only if it still matches the stored dimensions. Otherwise a custom
    // size is made, and ExactMatch keeps Qt from putting a nearby standard size in its place.
    const QPageSize paper = named && named->size(QPageSize::Point) == upright
                                ? *named
                                : QPageSize(upright, QPageSize::Point, QString(), QPageSize::ExactMatch);
    // Turned to landscape, the upright sheet's top edge lies on the left.
    const QMarginsF margins = m_orientation == LandscapeOrientation
                                  ? QMarginsF(m_topMargin, m_rightMargin, m_bottomMargin, m_leftMargin)
                                  : QMarginsF(m_leftMargin, m_topMargin, m_rightMargin, m_bottomMargin);
    // Qt expects the upright page size and turns it itself, so the turned m_paperSize must not be
    // passed here.
    return QPageLayout(paper, m_orientation == LandscapeOrientation ? QPageLayout::Landscape : QPageLayout::Portrait,
                       margins, QPageLayout::Point);
}

bool PrintInfo::setPageLayout(const QPageLayout& layout)
{
    if (!layout.isValid())
        return false;
    // Starting from a copy keeps the scaling factor, which a QPageLayout does not carry.
    PrintInfo next = *this;
    next.m_orientation = layout.orientation() == QPageLayout::Landscape ? LandscapeOrientation : PortraitOrientation;
    const QSizeF upright = layout.pageSize().size(QPageSize::Point);
    next.m_paperName = layout.pageSize().key();
    const double shorter = std::min(upright.width(), upright.height());
    const double longer = std::max(upright.width(), upright.height());
    next.m_paperSize = next.m_orientation == LandscapeOrientation ? Size(longer, shorter) : Size(shorter, longer);
    const QMarginsF m = layout.margins(QPageLayout::Point);
    // Old margins are cleared so that the new ones are not judged against them.
    next.m_leftMargin = next.m_rightMargin = next.m_topMargin = next.m_bottomMargin = 0;
    const bool landscape = next.m_orientation == LandscapeOrientation;
    // The reverse of the turn in pageLayout. Margins of left 10, right 20, top 30 and bottom 40
    // leave there in landscape as left 30, top 20, right 40 and bottom 10, and come back here as
    // the same four values. Change both places together.
    if (!next.setLeftMargin(landscape ? m.bottom() : m.left()) || !next.setRightMargin(landscape ? m.top() : m.right())
        || !next.setTopMargin(landscape ? m.left() : m.top()) || !next.setBottomMargin(landscape ? m.right() : m.bottom()))
        return false;
    *this = next;
    return true;
}

PrintInfo PrintInfo::fromPrinter(const QPrinter& printer)
{
    PrintInfo info;
    // If the printer's layout is refused, the result keeps the constructor's defaults.
    info.setPageLayout(printer.pageLayout());
    return info;
}

// Passes on paper, orientation and margins; the scaling factor is not part of the layout and must
// be applied separately.
void PrintInfo::applyToPrinter(QPrinter& printer) const
{
    printer.setPageLayout(pageLayout());
}

Rect PrintInfo::imageablePageBounds() const
{
    return Rect(m_leftMargin, m_bottomMargin, std::max(0.0, m_paperSize.width - m_leftMargin - m_rightMargin),
                std::max(0.0, m_paperSize.height - m_topMargin - m_bottomMargin));
}

} // namespace platform
