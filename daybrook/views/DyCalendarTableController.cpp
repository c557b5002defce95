/*
 * Feeds a two-column table from the delegate's calendars, which are asked for anew on each use and
 * not cached. The ticks are kept apart from them, as one flag per row number, so the flags fit
 * only the list order they were set for; after the list changes, setSelection() matches them to it
 * again. A click on a check box arrives through tableViewSetObjectValue(), is stored as a flag and
 * is then passed on to the delegate.
 */
#include "daybrook/views/DyCalendarTableController.h"

#include "daybrook/views/ImageAndTextCell.h"
#include "platform/ui/ButtonCell.h"
#include "platform/ui/Color.h"
#include "platform/ui/QtFont.h"
#include "platform/ui/TableColumn.h"

#include <algorithm>

DyCalendarTableController::DyCalendarTableController() = default;

DyCalendarTableController::~DyCalendarTableController()
{
    // A table that outlives its controller asks it nothing any more.
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
}

const std::shared_ptr<platform::TableView>& DyCalendarTableController::tableView()
{
    // The table exists only from the first call on; ticks set earlier are kept in m_selection and
    // show once it is made.
    if (!m_tableView)
        awakeFromNib();
    return m_tableView;
}

void DyCalendarTableController::awakeFromNib()
{
    m_tableView = std::make_shared<platform::TableView>(platform::Rect(0, 0, 260, 120));
    const auto display = std::make_shared<platform::TableColumn>(DisplayColumn);
    const auto box = std::make_shared<platform::ButtonCell>(QString());
    box->setButtonType(platform::ButtonType::Switch);
    box->setControlSize(platform::ControlSize::Small);
    box->setFont(platform::QtFont::systemFontOfSize(10));
    display->setDataCell(box);
    display->setEditable(true);
    display->setWidth(20);
    const auto calendar = std::make_shared<platform::TableColumn>(CalendarColumn);
    const auto name = std::make_shared<ImageAndTextCell>();
    name->setEditable(false);
    name->setFont(platform::QtFont::systemFontOfSize(11));
    name->setDrawShadow(true);
    calendar->setDataCell(name);
    calendar->setEditable(false);
    calendar->setWidth(230);
    m_tableView->addTableColumn(display);
    m_tableView->addTableColumn(calendar);
    m_tableView->setHeaderVisible(false);
    // The table gets plain pointers to this controller, which is why the destructor takes them
    // back.
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
}

DyCalendarList DyCalendarTableController::calendars() const
{
    return m_delegate ? m_delegate->calendars() : DyCalendarList();
}

void DyCalendarTableController::setSelection(const DyCalendarList& selected)
{
    const DyCalendarList all = calendars();
    // One flag per current row, all cleared first. With rows A, B, C and the list {C, A} the flags
    // become true, false, true, and selection() then returns A, C.
    m_selection.assign(all.size(), false);
    for (size_t row = 0; row < all.size(); ++row)
        m_selection[row] = std::any_of(selected.begin(), selected.end(), [&](const DyCalendarRef& calendar) {
            // The same object or an equal one counts as a match; a null entry on either side
            // matches nothing.
            return calendar && all[row] && (calendar == all[row] || calendar->isEqual(all[row].get()));
        });
    update();
}

DyCalendarList DyCalendarTableController::selection() const
{
    const DyCalendarList all = calendars();
    DyCalendarList ticked;
    // There may be fewer flags than rows, for instance before the first setSelection(); rows
    // without a flag count as unticked.
    for (size_t row = 0; row < all.size() && row < m_selection.size(); ++row)
        if (m_selection[row])
            ticked.push_back(all[row]);
    return ticked;
}

void DyCalendarTableController::selectionForCalendar(const DyCalendarRef& calendar, bool state, int row)
{
    if (row < 0)
        return;
    // Grows the flags just far enough: row 3 with no flags yet gives four, of which rows 0 to 2
    // are unticked.
    if (size_t(row) >= m_selection.size())
        m_selection.resize(size_t(row) + 1, false);
    // Stored before the delegate is told, so a delegate that calls selection() from its handler
    // sees the new state.
    m_selection[size_t(row)] = state;
    if (m_delegate)
        m_delegate->selectionForCalendar(calendar, state, row);
}

void DyCalendarTableController::update()
{
    // Without a table there is nothing to reload, and asking tableView() here would build one.
    if (m_tableView)
        m_tableView->reloadData();
}

int DyCalendarTableController::numberOfRowsInTableView(platform::TableView*) { return int(calendars().size()); }

QVariant DyCalendarTableController::tableViewObjectValueForTableColumn(platform::TableView*, platform::TableColumn* column,
                                                                       int row)
{
    const DyCalendarList all = calendars();
    if (row < 0 || size_t(row) >= all.size() || !all[size_t(row)])
        return {};
    // The check box takes 1 or 0; a row beyond the flags shows as unticked.
    if (column->identifier() == DisplayColumn)
        return size_t(row) < m_selection.size() && m_selection[size_t(row)] ? 1 : 0;
    if (column->identifier() == CalendarColumn)
        return all[size_t(row)]->localizedName();
    return {};
}

void DyCalendarTableController::tableViewSetObjectValue(platform::TableView*, const QVariant& value,
                                                        platform::TableColumn* column, int row)
{
    const DyCalendarList all = calendars();
    if (column->identifier() == DisplayColumn && row >= 0 && size_t(row) < all.size())
        selectionForCalendar(all[size_t(row)], value.toInt() != 0, row);
}

void DyCalendarTableController::tableViewWillDisplayCell(platform::TableView*, platform::Cell* cell,
                                                         platform::TableColumn* column, int row)
{
    auto* nameCell = dynamic_cast<ImageAndTextCell*>(cell);
    const DyCalendarList all = calendars();
    if (!nameCell || column->identifier() != CalendarColumn || row < 0 || size_t(row) >= all.size())
        return;
    const DyCalendarRef& calendar = all[size_t(row)];
    nameCell->setImageForCalendar(calendar);
    const auto color = calendar ? calendar->color() : std::nullopt;
    // Set for every valid row, even to no colour, because the column is given a single cell that
    // could otherwise keep the colour of the row drawn before.
    nameCell->setBackgroundColor(color ? std::optional<platform::Color>(platform::Color::fromRGBColor(*color))
                                       : std::nullopt);
}
