/*
 * Builds the alarm list's window and moves its parts when the movie comes and goes. The
 * constructor nests a table container and a pop-up in one background view and wires both to the
 * alarm controller, which supplies the rows and receives the pop-up's action. The movie view is
 * made at once but stays without a superview until playMovie(), and that missing superview is the
 * only record of whether the window is narrow or wide. Both movie methods test it, so repeated
 * calls neither widen nor narrow the window twice.
 */
#include "daybrook/app/DyAlarmWindow.h"

#include "daybrook/app/DyAlarmWindowController.h"
#include "daybrook/views/DyEventTableController.h"
#include "daybrook/views/DyEventTableView.h"
#include "platform/core/StringsTable.h"
#include "platform/ui/MovieView.h"
#include "platform/ui/PopUpButton.h"
#include "platform/ui/TableColumn.h"
#include "platform/ui/View.h"

using platform::Rect;
using platform::StringsTable::localizedString;

namespace {

constexpr double kPopUpHeight = 26;
constexpr double kMargin = 8;

} // namespace

const std::vector<int>& DyAlarmWindow::displayTypes()
{
    // The order must match the titles added to the pop-up in the constructor, because a type and
    // its title are linked by index alone.
    static const std::vector<int> types{DyAlarmWindowController::DisplayCurrent, DyAlarmWindowController::DisplayWaiting,
                                        DyAlarmWindowController::DisplayInactive, DyAlarmWindowController::DisplayAll};
    return types;
}

DyAlarmWindow::DyAlarmWindow(DyAlarmWindowController& controller, const QString& moviePath)
    : DyMetalicStyleWindow(Rect(200, 300, kContentWidth, kContentHeight), platform::TitledWindowMask | platform::ClosableWindowMask),
      m_controller(controller)
{
    setTitle(localizedString(QStringLiteral("Alarms")));
    // 240 - 26 - 2 * 8 leaves 198 for the list, with a margin above and below the pop-up.
    const double listHeight = kContentHeight - kPopUpHeight - 2 * kMargin;
    m_backgroundView = std::make_shared<platform::View>(Rect(0, 0, kContentWidth, kContentHeight));
    m_backgroundView->setAutoresizingMask(platform::ViewWidthSizable | platform::ViewHeightSizable);
    setContentView(m_backgroundView);

    m_tableContainer = std::make_shared<platform::View>(Rect(0, 0, kContentWidth, listHeight));
    m_tableContainer->setAutoresizingMask(platform::ViewWidthSizable | platform::ViewHeightSizable);
    m_backgroundView->addSubview(m_tableContainer);

    // The list: its table controller asks the alarm controller for the rows
    // and hands it every column but the item's.
    m_tableView = std::make_shared<DyEventTableView>(m_tableContainer->bounds());
    m_tableView->setAutoresizingMask(platform::ViewWidthSizable | platform::ViewHeightSizable);
    m_tableView->setHeaderVisible(false);
    m_tableView->setAllowsMultipleSelection(true);
    m_tableView->setRowHeight(kRowHeight);
    for (const auto& [identifier, width] : {std::pair{"event", 0.0}, {"time", kTimeColumnWidth}, {"dismiss", kButtonColumnWidth},
                                           {"snooze", kButtonColumnWidth}, {"reveal", kButtonColumnWidth}}) {
        // Width 0 marks the item column: it starts at 40 and has no maximum, so it can take the
        // spare width. The others have equal minimum and maximum and stay fixed.
        auto column = std::make_shared<platform::TableColumn>(QString::fromLatin1(identifier));
        column->setMinWidth(width > 0 ? width : 40);
        column->setWidth(width > 0 ? width : 40);
        if (width > 0)
            column->setMaxWidth(width);
        m_tableView->addTableColumn(column);
    }
    m_tableView->setColumnAutoresizingStyle(platform::TableView::ColumnAutoresizing::FirstColumnOnly);
    m_tableContainer->addSubview(m_tableView);
    m_tableController = std::make_shared<DyEventTableController>();
    m_tableController->setDelegate(&controller);
    m_tableController->setControllerView(m_tableView);
    m_tableController->awakeFromNib();

    m_displayTypePopUp = std::make_shared<platform::PopUpButton>(
        Rect(kMargin, kContentHeight - kPopUpHeight - kMargin, 200, kPopUpHeight));
    m_displayTypePopUp->setAutoresizingMask(platform::ViewMinYMargin);
    for (const char* title : {"Current Alarms", "Upcoming Alarms", "Past Alarms", "All Alarms"})
        m_displayTypePopUp->addItemWithTitle(localizedString(QString::fromLatin1(title)));
    m_displayTypePopUp->setAction(QStringLiteral("displayTypeAction:"), &controller);
    m_backgroundView->addSubview(m_displayTypePopUp);

    // The movie waits outside the window until an alarm is shown: the
    // window starts narrow.
    m_movieView = std::make_shared<platform::MovieView>(Rect(0, listHeight - kMovieWidth, kMovieWidth, kMovieWidth));
    if (!moviePath.isEmpty())
        m_movieView->setMovieFile(moviePath);
}

DyAlarmWindow::~DyAlarmWindow() = default;

void DyAlarmWindow::selectDisplayType(int type)
{
    const auto& types = displayTypes();
    const auto found = std::find(types.begin(), types.end(), type);
    // An unknown type leaves the present selection as it is.
    if (found != types.end())
        m_displayTypePopUp->selectItemAtIndex(int(found - types.begin()));
}

int DyAlarmWindow::selectedDisplayType() const
{
    const int index = m_displayTypePopUp->indexOfSelectedItem();
    // No selection gives a negative index, which is answered with the current alarms.
    return index >= 0 && index < int(displayTypes().size()) ? displayTypes()[size_t(index)] : DyAlarmWindowController::DisplayCurrent;
}

void DyAlarmWindow::reloadData() { m_tableController->update(nullptr); }

bool DyAlarmWindow::isMovieShown() const { return m_movieView->superview() != nullptr; }

void DyAlarmWindow::playMovie()
{
    if (!isMovieShown()) {
        Rect frame = this->frame();
        frame.size.width += kMovieWidth;
        // The table moves while the window is still narrow: at a content width of 420 it goes to x
        // 128 and width 292. Widening the window by 128 then stretches it back to 420 through its
        // autoresizing mask.
        Rect table = m_tableContainer->frame();
        table.origin.x += kMovieWidth;
        table.size.width -= kMovieWidth;
        m_tableContainer->setFrame(table);
        m_backgroundView->addSubview(m_movieView);
        setFrame(frame, isVisible(), isVisible());
        Rect movie = m_movieView->frame();
        movie.origin.x = 0;
        m_movieView->setFrame(movie);
    }
    // Also restarts a movie that is in place but has stopped.
    if (isMovieShown() && !m_movieView->isPlaying())
        m_movieView->start();
}

void DyAlarmWindow::stopMovie()
{
    if (m_movieView->isPlaying())
        m_movieView->stop();
    // Without this return a second call would narrow the window by another 128.
    if (!isMovieShown())
        return;
    Rect frame = this->frame();
    frame.size.width -= kMovieWidth;
    m_movieView->removeFromSuperview();
    // The reverse of playMovie(): the table first grows from 420 to 548 at x 0, and narrowing the
    // window takes the 128 away again.
    Rect table = m_tableContainer->frame();
    table.origin.x -= kMovieWidth;
    table.size.width += kMovieWidth;
    m_tableContainer->setFrame(table);
    // The movie's place: the background's top-left corner.
    const Rect background = m_backgroundView->bounds();
    m_movieView->setFrameOrigin({background.origin.x, background.origin.y + background.size.height - kMovieWidth});
    setFrame(frame, isVisible(), isVisible());
}
