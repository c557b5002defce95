#pragma once

#include "DyFoundation/DyCalendarViewRange.h"
#include "platform/ui/PrintInfo.h"
#include "platform/ui/PrintPagination.h"
#include "platform/ui/View.h"

#include <QByteArray>
#include <memory>
#include <optional>

namespace platform {
class PDFImage;
}
class DyMiniCalView;
class DyPrintTitleView;

// One printed page of a calendar: the page's parts as subviews (the
// container of day views or the printed event list, the title, the mini
// month calendars and the legend), the whole bounds printed as every page.
// Before each page is drawn the view moves its container onto the range, or
// the list page, that the page shows, so a page depends only on its number.
// On paper each page lies over the template and carries a footer with its
// number. Main thread only.
class DyCalPrintView : public platform::View, public platform::PrintPagination {
public:
    using Rect = platform::Rect;
    using Size = platform::Size;
    using Point = platform::Point;

    explicit DyCalPrintView(const Rect& frame = Rect());
    ~DyCalPrintView() override;

    QString className() const override { return QStringLiteral("DyCalPrintView"); }
    bool isFlipped() const override { return true; }
    bool acceptsFirstResponder() const override { return false; }

    // The parts, also subviews (held by the view tree, not here).
    void setTitleView(DyPrintTitleView* view) { m_titleView = view; }
    DyPrintTitleView* titleView() const { return m_titleView; }
    void setPrintContainer(platform::View* view) { m_printContainer = view; }
    platform::View* printContainer() const { return m_printContainer; }
    void setMiniCalendar(DyMiniCalView* view) { m_miniCalView = view; }
    DyMiniCalView* miniCalendar() const { return m_miniCalView; }

    // The template every page lies over, drawn without its paper; may be none.
    void setPrintTemplate(const std::shared_ptr<platform::PDFImage>& image);
    const std::shared_ptr<platform::PDFImage>& printTemplate() const { return m_printTemplate; }
    void setPrintInfo(const platform::PrintInfo& info) { m_printInfo = info; }
    const platform::PrintInfo& printInfo() const { return m_printInfo; }
    void setPrintRange(const DyCalendarViewRange& range) { m_printRange = range; }
    const DyCalendarViewRange& printRange() const { return m_printRange; }
    // The scale the page is printed at; 1 when the stored one is not above 0.
    void setScaleValue(float scale) { m_scale = scale; }
    float scaleValue() const { return m_scale > 0 ? m_scale : 1.0f; }

    // The pages for n views of the theme's default size: for a container of
    // day views n divided by the units one page holds (its grid over the
    // theme's default grid, at least 1), rounded up, at least 1; for any
    // other container n itself.
    void setPagesToPrint(unsigned n);
    // The list's own page count for a printed list, else the stored count (0 read as 1).
    unsigned pagesToPrint() const;

    // ---- Pagination (every page is the whole bounds).
    std::optional<std::pair<int, int>> knowsPageRange() override;
    Rect rectForPage(int page) override;
    // At the left and bottom margins in portrait; at the top margin (x) and
    // the left one (y) in landscape.
    std::optional<Point> locationOfPrintRect(const Rect& rect, const platform::PrintInfo& info) override;
    void drawPageBorderWithSize(const Size& paper, BorderLayer layer) override;

    // The decoration of a page in the current graphics context, over the
    // sheet r: beneath the content the template; above it, on paper only,
    // "Page n/m" at the right and "Printed with daybrook" at the left, 1.5 cm
    // above the sheet's bottom edge. The preview asks for the template with
    // its own sheet.
    void drawPage(int page, const Rect& borderRect, BorderLayer layer);
    // The template's size centred in the frame.
    Rect templateRect() const;
    // The current operation's printable area divided by its scaling factor.
    Rect printAreaInScaledPaperCoordinates() const;

    // The rect of the view as one PDF page, made with a writer of its own on
    // the calling thread; nothing when the writing fails.
    std::optional<QByteArray> dataWithPDFInsideRect(const Rect& rect);

    // Shows the title of the range the container holds now.
    void drawRect(const Rect& rect) override;

    // The footer's distance from the sheet's bottom edge: 1.5 cm.
    static constexpr double FooterDistance = 42.519684;

private:
    void refreshTitle();

    DyPrintTitleView* m_titleView = nullptr;
    platform::View* m_printContainer = nullptr;
    std::shared_ptr<platform::PDFImage> m_printTemplate;
    platform::PrintInfo m_printInfo;
    DyMiniCalView* m_miniCalView = nullptr;
    DyCalendarViewRange m_printRange;
    unsigned m_pagesToPrint = 0;
    float m_scale = 1;
};
