/*
 * Prints a calendar by pointing one set of subviews at different dates page after page, rather
 * than building views for each page. rectForPage does that work: it turns the page number into a
 * date, then updates the container, the model, the title and the mini calendar to match. The page
 * count is worked out separately by setPagesToPrint, which needs the container and its layout in
 * place first. Drawing relies on the state the last rectForPage call left behind, while the
 * template and footer come from drawPage and the print settings from the running operation, if
 * there is one.
 */
#include "daybrook/printing/DyCalPrintView.h"

#include "DyFoundation/MonthUtilities.h"
#include "DyFoundation/WeekUtilities.h"
#include "daybrook/model/CalendarRanges.h"
#include "daybrook/model/CalendarLayout.h"
#include "daybrook/model/CalendarModel.h"
#include "daybrook/printing/DyEventListView.h"
#include "daybrook/printing/DyMiniCalView.h"
#include "daybrook/printing/DyPrintTitleView.h"
#include "daybrook/views/DyCalContainer.h"
#include "platform/core/Log.h"
#include "platform/core/StringsTable.h"
#include "platform/pdf/PDFImage.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/PrintOperation.h"
#include "platform/ui/QtFont.h"
#include "platform/ui/StringDrawing.h"

#include <algorithm>

using platform::CalendarDate;

DyCalPrintView::DyCalPrintView(const Rect& frame) : View(frame)
{
    setAutoresizesSubviews(true);
    setAutoresizingMask(platform::ViewWidthSizable | platform::ViewHeightSizable);
}

DyCalPrintView::~DyCalPrintView() = default;

// The flag is set on the shared image itself, so other holders of the same image see it too. A
// null image removes the template.
void DyCalPrintView::setPrintTemplate(const std::shared_ptr<platform::PDFImage>& image)
{
    m_printTemplate = image;
    // Printed over, never under, its paper.
    if (m_printTemplate)
        m_printTemplate->setIgnoresPaperColor(true);
}

void DyCalPrintView::setPagesToPrint(unsigned n)
{
    // The container has to be set, with its layout, before this call; otherwise n is stored
    // undivided and is not recalculated later.
    auto* container = dynamic_cast<DyCalContainer*>(m_printContainer);
    if (!container || !container->calendarLayout()) {
        m_pagesToPrint = n;
        return;
    }
    const CalendarLayout& layout = *container->calendarLayout();
    // A grid smaller than the theme's default still shows one unit a page.
    const long defaultCells = long(layout.defaultCols()) * layout.defaultRows();
    // Both divisions are on whole numbers, the first rounding down and the second up. With a
    // default grid of 7 cells and a layout of 14, a page holds 2 units, so n = 5 gives (5 + 1) / 2
    // = 3 pages. A layout of 10 cells still counts as 1 unit. For n = 0 the result is 0, which the
    // last line raises to 1.
    const long unitsPerPage = defaultCells > 0 ? std::max(1L, long(layout.cols()) * layout.rows() / defaultCells) : 1;
    const long pages = (long(n) + unitsPerPage - 1) / unitsPerPage;
    m_pagesToPrint = unsigned(std::max(1L, pages));
}

unsigned DyCalPrintView::pagesToPrint() const
{
    if (const auto* list = dynamic_cast<const DyEventListView*>(m_printContainer))
        return list->pagesToPrint();
    return std::max(1u, m_pagesToPrint);
}

std::optional<std::pair<int, int>> DyCalPrintView::knowsPageRange()
{
    // The range is inclusive and counts from 1, which is why rectForPage subtracts 1 before
    // stepping through dates.
    return std::make_pair(1, int(pagesToPrint()));
}

DyCalPrintView::Rect DyCalPrintView::rectForPage(int page)
{
    if (auto* list = dynamic_cast<DyEventListView*>(m_printContainer)) {
        // The list takes the page number as it is, counted from 1; only negative numbers are
        // raised to 0 before the conversion to unsigned.
        list->setCurrentPage(unsigned(std::max(0, page)));
        list->setNeedsDisplay(true);
        return bounds();
    }
    auto* container = dynamic_cast<DyCalContainer*>(m_printContainer);
    if (!container || !container->calendarLayout())
        return bounds();
    const int p = page - 1;
    const CalendarLayout& layout = *container->calendarLayout();
    const QString& theme = layout.layoutTheme();
    const std::shared_ptr<CalendarModel>& model = container->calendarModel();
    const int cols = layout.colsForTheme(theme);
    const int rows = layout.rowsForTheme(theme);

    // Each page is reached from the start of the print range, not from the page before, so pages
    // may be asked for in any order or repeatedly. Month pages step by months, Week and Day pages
    // by the days in the theme's grid, and other themes by years. With 7 columns and 1 row, page 3
    // has p = 2 and begins 14 days after the start.
    const CalendarDate& start = m_printRange.start;
    CalendarDate date;
    if (theme == QLatin1String("Month"))
        date = start.dateByAddingYears(0, p, 0, 0, 0, 0);
    else if (theme == QLatin1String("Week") || theme == QLatin1String("Day"))
        date = start.dateByAddingYears(0, 0, cols * rows * p, 0, 0, 0);
    else
        date = start.dateByAddingYears(p, 0, 0, 0, 0, 0);

    const DyCalendarViewRange range = CalendarRanges::rangeForDate(date, layout, theme);
    container->setCalendarRange(range);
    if (model) {
        if (theme == QLatin1String("Year")) {
            model->buildYearModelForDate(range.start);
        } else if (theme == QLatin1String("Month")) {
            // The days built and the range shown can differ: without weekday alignment the build
            // runs from the first week's start to the last week's end, reaching into the
            // neighbouring months. The range is therefore set to the month's own first and last
            // day afterwards, on the model and on the container, replacing the one the container
            // got above.
            const CalendarDate first = MonthUtilities::firstOfMonth(date);
            const CalendarDate last = MonthUtilities::lastOfMonth(date);
            // Without weekday alignment the page shows whole weeks.
            if (layout.alignWeekday())
                model->buildDayModelsFromDate(first, last);
            else
                model->buildDayModelsFromDate(WeekUtilities::firstOfWeek(first), WeekUtilities::lastOfWeek(last));
            model->setDateRangeFrom(first, last);
            container->setDateRangeFrom(first, last);
        } else {
            model->buildDayModelsFromDate(range.start, range.end);
        }
        // Has to follow the build, because the text is taken from the range the model holds by
        // now. Without a model the title keeps its old text.
        if (m_titleView)
            m_titleView->setStringValue(CalendarRanges::descriptionForCalendarType(theme, model->calendarRange()));
    }
    // Selects the stepped date itself, not the start of the range computed from it.
    if (m_miniCalView)
        m_miniCalView->setSelectedDate(date);
    container->setNeedsRelayout(true);
    container->setNeedsDisplay(true);
    return bounds();
}

std::optional<DyCalPrintView::Point> DyCalPrintView::locationOfPrintRect(const Rect&, const platform::PrintInfo& info)
{
    if (info.orientation() == platform::PrintInfo::LandscapeOrientation)
        return Point(info.topMargin(), info.leftMargin());
    return Point(info.leftMargin(), info.bottomMargin());
}

void DyCalPrintView::drawPageBorderWithSize(const Size& paper, BorderLayer layer)
{
    // Outside a print operation there is no current page, so the sheet is treated as page 1.
    const platform::PrintOperation* operation = platform::PrintOperation::currentOperation();
    drawPage(operation ? operation->currentPage() : 1, Rect(Point(), paper), layer);
}

void DyCalPrintView::drawPage(int page, const Rect& r, BorderLayer layer)
{
    platform::GraphicsContext& context = platform::GraphicsContext::current();
    // This branch returns before the screen test below, so the template is drawn on screen as well
    // as on paper; only the footer is limited to paper.
    if (layer == BorderLayer::BeneathContent) {
        if (m_printTemplate)
            m_printTemplate->drawInRect(r);
        return;
    }
    if (context.isDrawingToScreen())
        return;
    const platform::PrintOperation* operation = platform::PrintOperation::currentOperation();
    const platform::PrintInfo& info = operation ? operation->printInfo() : m_printInfo;
    const bool landscape = info.orientation() == platform::PrintInfo::LandscapeOrientation;
    // In landscape the top and bottom margins take the place of the left and right ones as the
    // footer's side insets.
    const double m1 = landscape ? info.topMargin() : info.leftMargin();
    const double m2 = landscape ? info.bottomMargin() : info.rightMargin();

    platform::TextAttributes pageAttributes;
    pageAttributes.font = platform::QtFont::systemFontOfSize(9);
    // The localized text keeps printf placeholders, which are rewritten into Qt's numbered ones
    // before the numbers go in. A translation has to contain "%d/%d" exactly, or the replacement
    // finds nothing to change.
    const QString pageText = platform::StringsTable::localizedString(QStringLiteral("Page %d/%d"))
                                 .replace(QStringLiteral("%d/%d"), QStringLiteral("%1/%2"))
                                 .arg(page)
                                 .arg(pagesToPrint());
    const Size size = platform::StringDrawing::sizeWithAttributes(pageText, pageAttributes);
    // The measured text height moves the line towards the bottom edge: on a sheet 842 points high
    // starting at 0, with text 11 points high, y is 842 - (42.52 - 11) = 810.48. Both footer texts
    // use this y, although the left one has a smaller font.
    const double y = r.y() + r.height() - (FooterDistance - size.height);
    platform::StringDrawing::drawAtPoint(pageText, Point(r.x() + r.width() - m2 - size.width, y), pageAttributes);

    platform::TextAttributes lineAttributes;
    lineAttributes.font = platform::QtFont::systemFontOfSize(7);
    platform::StringDrawing::drawAtPoint(platform::StringsTable::localizedString(QStringLiteral("Printed with daybrook")),
                                         Point(r.x() + m1, y), lineAttributes);
}

DyCalPrintView::Rect DyCalPrintView::templateRect() const
{
    if (!m_printTemplate)
        return Rect();
    const Size image = m_printTemplate->size();
    const Rect f = frame();
    // The result is in the superview's coordinates, as the frame is. A template larger than the
    // frame gets a negative offset and sticks out equally on both sides: 600 points in a frame of
    // 500 starts 50 points before it.
    return Rect(f.x() + (f.width() - image.width) * 0.5, f.y() + (f.height() - image.height) * 0.5, image.width, image.height);
}

DyCalPrintView::Rect DyCalPrintView::printAreaInScaledPaperCoordinates() const
{
    const platform::PrintOperation* operation = platform::PrintOperation::currentOperation();
    const platform::PrintInfo& info = operation ? operation->printInfo() : m_printInfo;
    // The factor must not be 0. Paper 600 points wide with side margins of 50 at a factor of 0.5
    // gives x = 100 and a width of 1000.
    const double s = info.scalingFactor();
    const Size paper = info.paperSize();
    return Rect(info.leftMargin() / s, info.bottomMargin() / s, (paper.width - info.leftMargin() - info.rightMargin()) / s,
                (paper.height - info.topMargin() - info.bottomMargin()) / s);
}

std::optional<QByteArray> DyCalPrintView::dataWithPDFInsideRect(const Rect& rect)
{
    // The operation writes into this local array through the pointer, so the array must outlive
    // the run. A run that succeeds but leaves no bytes counts as a failure too.
    QByteArray data;
    const auto operation = platform::PrintOperation::PDFOperationWithView(*this, rect, &data);
    if (!operation->runOperation() || data.isEmpty()) {
        platform::log(QStringLiteral("The print view's page could not be made as PDF: %1").arg(operation->failureReason()));
        return std::nullopt;
    }
    return data;
}

void DyCalPrintView::refreshTitle()
{
    // With a printed event list the cast gives null and the title is left alone.
    auto* container = dynamic_cast<DyCalContainer*>(m_printContainer);
    if (!m_titleView || !container || !container->calendarModel() || !container->calendarLayout())
        return;
    m_titleView->setStringValue(CalendarRanges::descriptionForCalendarType(container->calendarLayout()->layoutTheme(),
                                                                         container->calendarModel()->calendarRange()));
}

// Paints nothing itself; setting the title again here picks up a range the model was given without
// a rectForPage call.
void DyCalPrintView::drawRect(const Rect&)
{
    refreshTitle();
}
