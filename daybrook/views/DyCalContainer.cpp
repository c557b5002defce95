/*
 * Arranges one view per day of the calendar model in a grid of rows and columns. A new model
 * either goes to the existing views, when the number of days is the same, or marks the container
 * for a rebuild. Drawing does the pending work in order: rebuild the views, lay them out, then
 * draw. The layout works out widths and heights from the selection and the item counts, and the
 * same grid is written out as an HTML table on export.
 */
#include "daybrook/views/DyCalContainer.h"

#include "Datefold/DyColorModel.h"
#include "DyFoundation/WeekUtilities.h"
#include "daybrook/model/CalendarModel.h"
#include "daybrook/views/SimpleClientView.h"
#include "platform/core/Assertion.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

using platform::Color;

namespace {

// Works for one layout: while it is true calculateViewFramesWillAnimate does not ask for
// animation, and layoutSubviews sets it back to false at its end.
const QString kSuspendViewAnimation = QStringLiteral("SuspendViewAnimation");

bool suspendViewAnimation()
{
    return platform::UserDefaults::standard().boolForKey(kSuspendViewAnimation);
}

int countIf(const std::vector<int>& columns, bool (*test)(int))
{
    return int(std::count_if(columns.begin(), columns.end(), test));
}

} // namespace

DyCalContainer::DyCalContainer(const Rect& frame) : CalendarSubview(frame)
{
    setAutoresizesSubviews(true);
}

DyCalContainer::~DyCalContainer() = default;

void DyCalContainer::removeAllSubviews()
{
    // Detaches the views first and then drops the list that holds them; toggleSubviews alone
    // leaves the list as it is, so the same views can be added again by the next layout.
    toggleSubviews();
    m_dayViews.reset();
}

void DyCalContainer::toggleSubviews()
{
    // Takes the last subview each time, since the list shrinks with each removal and an iterator
    // over it would not hold.
    while (!subviews().empty())
        subviews().back()->removeFromSuperviewWithoutNeedingDisplay();
}

bool DyCalContainer::shouldExpandView(const SimpleClientView& view)
{
    return calendarLayout() && calendarLayout()->autoCollapseViews() && view.isSelected();
}

// The four counts read the signs of one row's column states. For {0, 0, 3, -2, 5} they give 2
// collapsed, 1 expanded, 3 with events and 2 unselected with events.
int DyCalContainer::numberOfCollapsedColumns(const std::vector<int>& columns)
{
    return countIf(columns, [](int entry) { return entry == 0; });
}

int DyCalContainer::numberOfExpandedColumns(const std::vector<int>& columns)
{
    return countIf(columns, [](int entry) { return entry < 0; });
}

int DyCalContainer::numberOfEventColumns(const std::vector<int>& columns)
{
    return countIf(columns, [](int entry) { return entry != 0; });
}

int DyCalContainer::numberOfUnselectedEventColumns(const std::vector<int>& columns)
{
    return countIf(columns, [](int entry) { return entry > 0; });
}

// Also the number of blank cells before the first day when the layout aligns weekdays. Without a
// valid start date it is 0, so the grid starts in the first column.
int DyCalContainer::firstDayOfWeek() const
{
    return m_dateRange.start.isValid() ? WeekUtilities::localDayOfWeek(m_dateRange.start) : 0;
}

int DyCalContainer::effectiveRows() const
{
    const CalendarLayout* layout = calendarLayout().get();
    if (!layout)
        return 0;
    const int rows = layout->rows();
    const int cols = layout->cols();
    // A layout of one row keeps it however many days there are; this also keeps the division below
    // from a column count of 0.
    if (rows <= 1 || cols <= 0)
        return rows;
    const int n = m_dayViews ? int(m_dayViews->size()) : 0;
    // A last row that is not full is a row too: every day gets a cell.
    const int cells = n + (layout->alignWeekday() ? firstDayOfWeek() : 0);
    // With 31 days, 7 columns and a first day of 5 there are 36 cells: 36 / 7 is 5 with 1 left
    // over, so 6 rows.
    return cells / cols + (cells % cols ? 1 : 0);
}

std::optional<DyViewFrameChanges> DyCalContainer::calculateViewFrames()
{
    bool doAnimation = false;
    return calculateViewFramesWillAnimate(&doAnimation);
}

// Walks the days twice when the layout collapses: first to note the state of each column, then to
// place the views. Views not yet in this container are placed and added at once; only those
// already in it whose frame differs come back as changes. An empty result thus means that no view
// has to move, while nullopt means that there was nothing to lay out. doAnimation must not be
// null.
std::optional<DyViewFrameChanges> DyCalContainer::calculateViewFramesWillAnimate(bool* doAnimation)
{
    *doAnimation = false;
    CalendarLayout* layout = calendarLayout().get();
    if (!m_dayViews || m_dayViews->empty() || !layout || layout->cols() <= 0)
        return std::nullopt;
    const DayViewList& views = *m_dayViews;
    const size_t n = views.size();
    const bool collapse = layout->autoCollapseViews();
    const bool collapseRows = collapse && layout->canCollapseRows();
    const int maxRows = effectiveRows();
    const int maxCols = layout->cols();
    const int firstDay = firstDayOfWeek();
    const bool align = layout->alignWeekday();
    const float W = float(frame().width());
    const float H = float(frame().height());
    // Cells get whole widths and heights, and the last column and last row take what rounding
    // leaves. For 1000 by 700 with 7 columns and 6 rows, cw is 142 and ch is 116, leaving 6 across
    // and 4 down.
    const float cw = std::floor(W / float(maxCols));
    const float ch = maxRows > 0 ? std::floor(H / float(maxRows)) : 0.0f;

    // Column states: 0 an empty day (or a cell before the first day or the
    // one after the last), the number of items of a day with items, minus
    // that number (at least −1) for the day that widens.
    std::vector<std::vector<int>> rows;
    Size collapsedSize;
    float m = 0;
    float c = 0;
    int expandedRow = -1;
    if (collapse) {
        size_t next = 0;
        for (int row = 0; row < maxRows && next < n; ++row) {
            std::vector<int> columns;
            int col = 0;
            // The blanks before the first day are stored too, so that an entry's index is its grid
            // column in the second pass.
            if (row == 0 && align)
                for (; col < firstDay; ++col)
                    columns.push_back(0);
            for (; col < maxCols; ++col) {
                columns.push_back(0);
                // The 0 pushed just before stays as the one cell after the last day, so a short
                // last row has fewer entries than maxCols and is read with a size check.
                if (next >= n)
                    break;
                SimpleClientView& view = *views[next++];
                int eventCount = view.dayModel() ? int(view.dayModel()->events().size()) : 0;
                if (shouldExpandView(view)) {
                    // At least 1 before the sign changes: a selected day without items becomes -1,
                    // as 0 would count it among the collapsed ones.
                    eventCount = -std::max(eventCount, 1);
                    // The first row with a selected day is the one that gets the height.
                    if (collapseRows && expandedRow == -1)
                        expandedRow = row;
                }
                if (eventCount != 0)
                    columns.back() = eventCount;
            }
            rows.push_back(std::move(columns));
        }
        // The first view speaks for them all here, so the day views are expected to share their
        // collapsed and minimum sizes.
        collapsedSize = views.front()->collapsedSize(Size(cw, ch));
        const Size minSize = views.front()->minSize();
        m = float(std::max(collapsedSize.width, minSize.width));
        c = float(collapsedSize.width);
    }

    DyViewFrameChanges viewFrames;
    float yPosition = 0;
    size_t next = 0;
    for (int r = 0; r < maxRows && next < n; ++r) {
        const int s = (r == 0 && align) ? firstDay : 0;
        float xPosition = cw * float(s);
        float f = 0;
        float h = 0;
        float e = 0;
        int fullSizeColumns = 0;
        int needPlaceForColumns = maxCols;
        int halfSizeColumns = 0;
        int collapsedColumns = 0;
        static const std::vector<int> none;
        const std::vector<int>& columns = collapse && size_t(r) < rows.size() ? rows[size_t(r)] : none;
        if (collapse) {
            fullSizeColumns = std::min(numberOfExpandedColumns(columns), 1);
            // A row with no items and no selected day counts as needing all columns, which leads
            // to equal widths below.
            needPlaceForColumns = numberOfEventColumns(columns);
            if (needPlaceForColumns == 0 || needPlaceForColumns > maxCols)
                needPlaceForColumns = maxCols;
            halfSizeColumns = std::min(numberOfUnselectedEventColumns(columns), maxCols);
            collapsedColumns = numberOfCollapsedColumns(columns);
            // The smaller part of the golden section, about 267 of 700. It is the least a widened
            // day starts from and the most a single day with items gets when no day is widened.
            const double golden = double(W) - double(W) / 1.618;
            if (fullSizeColumns > 0) {
                // A widened day starts from half the width with more than 3 columns, and from
                // about 432 of 700 with 2 or 3. With a single column base stays 0 and the golden
                // part stands in until f is worked out again below.
                double base = 0;
                if (maxCols > 3)
                    base = double(W) * 0.5;
                else if (maxCols > 1)
                    base = double(W) / 1.618;
                double full = std::min(std::floor(base / fullSizeColumns), std::floor(base));
                f = float(std::max(full, std::floor(golden)));
            }
            if (halfSizeColumns > 0) {
                // Days with items share what the widened and collapsed ones leave. With W = 700, c
                // = 20, one selected day, three with items and three empty, f starts at 350 and h
                // is floor(290 / 3) = 96.
                h = std::floor((W - f * float(fullSizeColumns) - float(collapsedColumns) * c) / float(halfSizeColumns));
                if (halfSizeColumns == 1 && fullSizeColumns == 0)
                    h = std::min(h, float(std::floor(golden)));
                if (h < c)
                    h = (h < m && m < c) ? m : c;
            } else {
                h = 0;
                // No other day has items, so the empty ones share the rest: with W = 700, f = 350
                // and six empty days, c becomes 58.
                if (fullSizeColumns == 1 && collapsedColumns > 0)
                    c = std::floor((W - f) / float(collapsedColumns));
            }
            // Gives spare room to the empty days when they outnumber the days with items and none
            // is widened, or when h is no more than m. One day with items among 7 columns at W =
            // 700 gets 267, and the six empty ones grow to 72 each.
            if (collapsedColumns > 0 && halfSizeColumns > 0
                && ((fullSizeColumns == 0 && halfSizeColumns < collapsedColumns) || h <= m)) {
                const float t = std::floor((W - f * float(fullSizeColumns) - h * float(halfSizeColumns)) / float(collapsedColumns));
                if (t > c)
                    c = t;
            }
            if (fullSizeColumns > 0)
                f = std::floor(W - h * float(halfSizeColumns) - float(collapsedColumns) * c);
            if (halfSizeColumns > 0 && maxCols > 1)
                e = std::floor(W - std::floor(h * float(halfSizeColumns) + f * float(fullSizeColumns) + float(collapsedColumns) * c));
        } else if (maxCols > 1) {
            e = std::max(0.0f, std::floor(W - float(maxCols) * cw));
        }

        float rowHeight = ch;
        float x = 0;
        if (collapseRows && expandedRow >= 0) {
            // The widened row gets all the height the collapsed ones leave: for H = 600, 6 rows
            // and a collapsed height of 40 that is 400. The y position then comes from adding up
            // the row heights, not from ch.
            rowHeight = r == expandedRow ? H - float(maxRows - 1) * float(collapsedSize.height) : float(collapsedSize.height);
        } else {
            yPosition = ch * float(r);
            if (r == maxRows - 1 && maxRows > 1)
                x = std::max(0.0f, std::floor(H - float(maxRows) * ch));
        }

        for (int col = s; col < maxCols && next < n; ++col) {
            const std::shared_ptr<SimpleClientView>& view = views[next++];
            const int expandCol = collapse && size_t(col) < columns.size() ? columns[size_t(col)] : 0;
            const float uniform = std::floor(W / float(maxCols));
            // Equal widths apply when the layout does not collapse, or when no day of the row is
            // widened and either all columns need their place or this view cannot collapse.
            // Otherwise the sign of the column state picks h, c or f.
            const bool uniformWidth = !collapse || (needPlaceForColumns == maxCols && fullSizeColumns == 0)
                                      || (needPlaceForColumns != maxCols && fullSizeColumns == 0 && !view->canCollapse());
            float w = uniformWidth ? uniform : (expandCol > 0 ? h : (expandCol == 0 ? c : f));
            if (col == maxCols - 1) {
                // Here e was worked out for collapsed widths, while the row has equal ones, so the
                // remainder is taken again from cw.
                if (collapse && uniformWidth && fullSizeColumns == 0 && !view->canCollapse())
                    e = std::floor(W - float(maxCols) * cw);
                if (e > 0)
                    w += e;
            }
            // Added once, at the first cell of the last row, and kept in rowHeight so that the
            // cells after it are as high.
            if (col == s && x > 0) {
                rowHeight += x;
                x = 0;
            }
            view->setDisplayDetails(view->willDisplayDetailsForRow(r, col));
            const Rect rect(xPosition, yPosition, w, rowHeight);
            // The frame is set before the view is added, so a new view enters at its final place
            // and is not reported as a change.
            if (view->superview() != this) {
                view->setFrame(rect);
                addSubview(view);
            } else if (view->frame() != rect) {
                // Goes into the change as the view with a running animation: the day view itself
                // if it has one, else its client view, else null.
                View* restart = nullptr;
                if (view->isAnimating())
                    restart = view.get();
                else if (auto* client = dynamic_cast<EventClientView*>(view->clientView()); client && client->isAnimating())
                    restart = client;
                viewFrames.push_back({view, rect, view->frame(), restart});
            }
            if (view->isSelected())
                *doAnimation = !suspendViewAnimation();
            xPosition += w;
        }
        yPosition += rowHeight;
    }
    return viewFrames;
}

void DyCalContainer::setFrameRectsForViews(const DyViewFrameChanges& changes, bool)
{
    // The second argument is not used: each view goes straight to its target frame and is marked
    // for drawing.
    for (const DyViewFrameChange& change : changes) {
        change.view->setFrame(change.destRect);
        change.view->setNeedsDisplay(true);
    }
}

void DyCalContainer::addClientView(SimpleClientView& view)
{
    view.setSelected(false);
}

void DyCalContainer::resetClientView(SimpleClientView& view)
{
    // A reused view must not carry the selection of its earlier day over to the new one.
    view.setSelected(false);
}

void DyCalContainer::colourView(SimpleClientView& view) const
{
    const std::shared_ptr<DayModel> day = view.dayModel();
    // Without a day or a model the view counts as out of focus. Focus is tested before the
    // weekday, so a Sunday outside the model's range is grey like its neighbours.
    const bool inFocus = day && m_calendarModel && m_calendarModel->containsInRangeForDate(day->date());
    view.setFocus(inFocus);
    if (!inFocus)
        view.setBackgroundColor(Color::lightGrayColor().highlightWithLevel(0.85));
    else if (day->date().dayOfWeek() == 0)
        view.setBackgroundColor(DyColorModel::sundayBackgroundColor());
    else
        view.setBackgroundColor(Color::whiteColor());
}

QString DyCalContainer::dayViewClassName() const
{
    return calendarLayout() ? calendarLayout()->calendarClassName() : QString();
}

// Needs a model with at least one day. The new views are linked and listed here but not added as
// subviews; the next layout does that, because their superview is not this container yet.
void DyCalContainer::rebuildViews()
{
    DY_ASSERT(m_calendarModel, QStringLiteral("No calendarModel defined! Use method: -setCalendarModel:(CalendarModel *)newModel"));
    DY_ASSERT(!m_calendarModel->days().empty(), QStringLiteral("no days in calendarModel"));
    const CalendarLayoutRef& layout = calendarLayout();
    const QString className = dayViewClassName();
    m_updatingViews = true;
    removeAllSubviews();
    DayViewList views;
    SimpleClientView* previous = nullptr;
    for (const auto& day : m_calendarModel->days()) {
        std::shared_ptr<SimpleClientView> view =
            platform::ClassRegistry<SimpleClientView, platform::Rect>::shared().create(className, frame());
        if (!view) {
            // Cleared before the failure is raised, since the line that clears it at the end may
            // not be reached.
            m_updatingViews = false;
            DY_ASSERT_FAILURE(QStringLiteral("no day view class %1").arg(className));
        }
        // Comes before colourView, which reads the day from the view.
        view->initWithDayModel(day, layout);
        colourView(*view);
        view->clearDirtyRect();
        // The links are plain pointers; the list kept by setDayViews is what holds the views they
        // point to.
        view->setPreviousView(previous);
        addClientView(*view);
        if (previous)
            previous->setNextView(view.get());
        views.push_back(view);
        previous = view.get();
    }
    setDayViews(views);
    m_updatingViews = false;
    // Clears the request that prepareDrawRect checks, or each draw would build all the views anew.
    setNeedsRelayout(false);
}

void DyCalContainer::setDayViews(const std::optional<DayViewList>& views)
{
    m_dayViews = views;
    setLayoutChanged(true);
}

void DyCalContainer::setDateRangeFrom(const platform::CalendarDate& start, const platform::CalendarDate& end)
{
    // Only valid dates are converted; an invalid one is stored as it is, and firstDayOfWeek then
    // gives 0.
    m_dateRange.start = start.isValid() ? start.ignoringTimeZone() : start;
    m_dateRange.end = end.isValid() ? end.ignoringTimeZone() : end;
}

void DyCalContainer::setSelectedDate(const platform::CalendarDate& date)
{
    m_dateRange.selected = date.isValid() ? date.ignoringTimeZone() : date;
}

void DyCalContainer::setCalendarRange(const DyCalendarViewRange& range)
{
    setDateRangeFrom(range.start, range.end);
    setSelectedDate(range.selected);
}

void DyCalContainer::assignDayModelsToViews()
{
    const size_t days = m_calendarModel ? m_calendarModel->days().size() : 0;
    const size_t views = m_dayViews ? m_dayViews->size() : 0;
    // Days and views are paired by index below, so the two counts have to agree.
    DY_ASSERT(days == views, QStringLiteral("Inconsistent number of days in model(%1) and views(%2)").arg(days).arg(views));
    m_updatingViews = true;
    for (size_t i = 0; i < views; ++i) {
        SimpleClientView& view = *(*m_dayViews)[i];
        // The day is set before colouring, so the colour and focus belong to the new day and not
        // to the one shown before.
        view.setDayModel(m_calendarModel->days()[i]);
        colourView(view);
        resetClientView(view);
    }
    m_updatingViews = false;
    setLayoutChanged(true);
}

void DyCalContainer::setCalendarModel(const std::shared_ptr<CalendarModel>& model)
{
    // Read before the model is replaced, to compare the old days with the new.
    const size_t oldCount = m_calendarModel ? m_calendarModel->days().size() : 0;
    const size_t newCount = model ? model->days().size() : 0;
    m_calendarModel = model;
    const size_t viewCount = m_dayViews ? m_dayViews->size() : 0;
    // Going from one month of 31 days to another keeps the views; going to one of 30 rebuilds
    // them. The comparison with viewCount catches a model whose views were not built yet. A kept
    // set is still laid out again, as its first weekday may differ.
    if (m_needsRelayout || oldCount != newCount || oldCount != viewCount)
        setNeedsRelayout(true);
    else
        assignDayModelsToViews();
}

std::shared_ptr<Event> DyCalContainer::selectedEvent() const
{
    return m_calendarModel ? m_calendarModel->selectedEvent() : nullptr;
}

void DyCalContainer::toggleOrientation()
{
    CalendarSubview::toggleOrientation();
    // Rebuilds and lays out at once instead of waiting for the next draw, so a model with days
    // must be set by then.
    rebuildViews();
    layoutSubviews();
}

void DyCalContainer::prepareDrawRect(const Rect&)
{
    // The rebuild comes first because it marks the layout as changed, so the new views get their
    // frames in the same pass.
    if (m_needsRelayout)
        rebuildViews();
    if (layoutChanged())
        layoutSubviews();
}

void DyCalContainer::drawRect(const Rect& rect)
{
    prepareDrawRect(rect);
    CalendarSubview::drawRect(rect);
}

bool DyCalContainer::canExportHTML() const
{
    if (!m_dayViews || m_dayViews->empty())
        return false;
    // The views are built from one class name, so the first answers for the rest.
    return m_dayViews->front()->canExportHTML();
}

QString DyCalContainer::HTMLRepresentationWithDictionary(const std::optional<QVariantMap>& dictionary) const
{
    const CalendarLayout* layout = calendarLayout().get();
    const int maxRows = effectiveRows();
    const int maxCols = layout ? layout->cols() : 0;
    const bool align = layout && layout->alignWeekday();
    const int firstDay = firstDayOfWeek();
    const size_t n = m_dayViews ? m_dayViews->size() : 0;

    // Theme and title are escaped, so a character such as < in them appears as text and does not
    // start a tag.
    QString html = QStringLiteral("\t<table align=\"center\" cellspacing=\"0\" cellpadding=\"0\" class=\"%1-container\">\n")
                       .arg((layout ? layout->layoutTheme() : QString()).toLower().toHtmlEscaped());
    if (dictionary && dictionary->contains(QStringLiteral("Title")))
        html += QStringLiteral("\t<tr><th colspan=\"%1\" class=\"calendar-title\" align=\"left\">%2</th></tr>")
                    .arg(maxCols)
                    .arg(dictionary->value(QStringLiteral("Title")).toString().toHtmlEscaped());
    // Blank cells before the first day borrow the size of the first day view, as they have no view
    // of their own.
    const Size filler = n ? (*m_dayViews)[0]->frame().size : Size();
    size_t next = 0;
    for (int row = 0; row < maxRows && next < n; ++row) {
        html += QStringLiteral("<tr valign=\"top\" class=\"tblr\">\n");
        for (int col = 0; col < maxCols && next < n; ++col) {
            if (row == 0 && align && col < firstDay) {
                html += QStringLiteral("<td width=\"%1\" height=\"%2\" class=\"tblce\">\n")
                            .arg(int(filler.width))
                            .arg(int(filler.height));
                // Leaves next alone, so the first day goes into its weekday column: with firstDay
                // 3 it follows three blank cells.
                continue;
            }
            const SimpleClientView& view = *(*m_dayViews)[next++];
            const auto* client = dynamic_cast<const CalendarClientView*>(view.clientView());
            // A day whose client view is missing or of another kind is written as in focus.
            const bool inFocus = !client || client->isInFocus();
            html += QStringLiteral("<td width=\"%1\" height=\"%2\" class=\"%3\">\n")
                        .arg(int(view.frame().width()))
                        .arg(int(view.frame().height()))
                        .arg(inFocus ? QStringLiteral("tblc") : QStringLiteral("tblcf"));
            html += view.HTMLRepresentationWithDictionary(dictionary);
            html += QStringLiteral("</td>\n");
        }
        html += QStringLiteral("</tr>\n");
    }
    html += QStringLiteral("\t</table>\n");
    return html;
}

bool DyCalContainer::isLayoutChanged() const
{
    const CalendarLayout* layout = calendarLayout().get();
    if (!layout || layout->cols() <= 0 || layout->rows() <= 0)
        return false;
    const Size cell(std::floor(float(frame().width()) / float(layout->cols())),
                    std::floor(float(frame().height()) / float(layout->rows())));
    // The first day view stands for the cells' present size; before there are views the
    // container's own size is compared. For 800 by 600 with 7 columns and 6 rows, a first view of
    // 114 by 100 means no change.
    const Size current = m_dayViews && !m_dayViews->empty() ? m_dayViews->front()->frame().size : frame().size;
    if (cell == current)
        return false;
    return needRelayoutForSize(cell);
}

void DyCalContainer::layoutSubviews()
{
    const CalendarLayout* layout = calendarLayout().get();
    if (layoutChanged() && m_dayViews && !m_dayViews->empty() && layout && layout->cols() > 0) {
        const int maxRows = effectiveRows();
        const int maxCols = layout->cols();
        bool doAnimation = false;
        // Frames worked out earlier are used as they are, and doAnimation then stays false.
        if (!m_viewFrames)
            m_viewFrames = calculateViewFramesWillAnimate(&doAnimation);
        if (m_viewFrames)
            setFrameRectsForViews(*m_viewFrames, doAnimation);
        if (platform::ScrollView* scroll = enclosingScrollView()) {
            // One scroll step moves by one column across or one row down.
            if (scroll->hasHorizontalScroller())
                scroll->setHorizontalLineScroll(frame().width() / maxCols);
            if (scroll->hasVerticalScroller() && maxRows > 0)
                scroll->setVerticalLineScroll(std::floor(frame().height() / maxRows));
        }
    }
    // The flags and kept frames are cleared even when there was nothing to lay out, so the next
    // change starts from a fresh calculation.
    m_updatingViews = false;
    setLayoutChanged(false);
    m_viewFrames.reset();
    if (suspendViewAnimation())
        platform::UserDefaults::standard().setVolatileObject(false, kSuspendViewAnimation);
}
