/*
 * Checks the table in which calendars are ticked, on its own and as part of the export panel. The
 * table takes its rows from a delegate and reports ticks back to it; the tests play the user by
 * calling the controller's set-value method directly, then read the selection back as names. In
 * the export test the manager owns the table, and its type menu sets the save panel's file
 * extension. That manager is a shared instance, so the state of one export is still there when the
 * next begins.
 */
#include "tests/platform/ui/UITestSupport.h"

#include "DyDOMModel/DyXMLElement.h"
#include "daybrook/model/CategoryExtensions.h"
#include "daybrook/views/DyCalendarTableController.h"
#include "daybrook/views/ExportManager.h"
#include "platform/ui/Color.h"
#include "platform/ui/PopUpButton.h"
#include "platform/ui/SavePanel.h"
#include "platform/ui/TableColumn.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

// The name doubles as the uid, so two calendars made here are distinct only if their names differ.
DyCalendarRef calendarNamed(const QString& name, const QString& color)
{
    auto element = DyXMLElement::elementWithTagName(CategoryExtensions::kCategoryTag);
    element->setStringValueForAttributeWithName(name, QStringLiteral("uid"));
    element->setStringValueForAttributeWithName(name, QStringLiteral("name"));
    element->setStringValueForAttributeWithName(color, QStringLiteral("color"));
    return DyCalendar::calendarWithCategory(element);
}

// The calendars of the rows, and the changes the table reported.
struct Calendars : DyCalendarTableDelegate {
    DyCalendarList list{calendarNamed(QStringLiteral("Home"), QStringLiteral("#d02020")),
                        calendarNamed(QStringLiteral("Work"), QStringLiteral("#2040d0")),
                        calendarNamed(QStringLiteral("Sport"), QStringLiteral("#20a040"))};
    QStringList heard;
    DyCalendarList calendars() const override { return list; }
    void selectionForCalendar(const DyCalendarRef& calendar, bool state, int row) override
    {
        // The state is written as a number: unticking Work in row 1 gives "Work 0 1".
        heard += QStringLiteral("%1 %2 %3").arg(calendar->localizedName()).arg(state).arg(row);
    }
};

QStringList names(const DyCalendarList& calendars)
{
    QStringList shown;
    for (const auto& calendar : calendars)
        shown += calendar->localizedName();
    return shown;
}

} // namespace

TEST(DyCalendarTableController, SelectionTicksTheOfferedCalendarsOnly)
{
    Calendars owner;
    // Made after owner and so destroyed before it; the controller is given a plain pointer to its
    // delegate.
    DyCalendarTableController controller;
    controller.setDelegate(&owner);
    platform::TableView& table = *controller.tableView();
    ASSERT_EQ(table.numberOfRows(), 3);
    const DyCalendarRef stranger = calendarNamed(QStringLiteral("Elsewhere"), QStringLiteral("#000000"));
    struct Case {
        const char* what;
        DyCalendarList selection;
        QStringList ticked;
    };
    const std::vector<Case> cases{
        {"nothing", {}, {}},
        {"a calendar not offered", {stranger}, {}},
        {"two of them and a stranger", {owner.list[2], stranger, owner.list[0]}, {QStringLiteral("Home"), QStringLiteral("Sport")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each call replaces the ticks of the case before. The selection reads back in row order,
        // not in the order given: Sport, Elsewhere, Home becomes Home, Sport, and the calendar
        // without a row is dropped.
        controller.setSelection(c.selection);
        EXPECT_EQ(names(controller.selection()), c.ticked);
    }

    // Ticks set through the table's "display" column reach the delegate; unticking all leaves none.
    platform::TableColumn* display = table.tableColumnWithIdentifier(DyCalendarTableController::DisplayColumn);
    ASSERT_TRUE(display);
    // The last case left Home and Sport ticked, so ticking Work completes the three.
    controller.tableViewSetObjectValue(&table, 1, display, 1);
    EXPECT_EQ(names(controller.selection()), (QStringList{QStringLiteral("Home"), QStringLiteral("Work"), QStringLiteral("Sport")}));
    EXPECT_EQ(controller.tableViewObjectValueForTableColumn(&table, display, 1).toInt(), 1);
    for (int row = 0; row < 3; ++row)
        controller.tableViewSetObjectValue(&table, 0, display, row);
    EXPECT_TRUE(controller.selection().empty());
    // Four entries for the four ticks changed through the table: the setSelection() calls before
    // them are not reported.
    EXPECT_EQ(owner.heard, (QStringList{QStringLiteral("Work 1 1"), QStringLiteral("Home 0 0"), QStringLiteral("Work 0 1"),
                                        QStringLiteral("Sport 0 2")}));
    // The names are not editable.
    platform::TableColumn* calendar = table.tableColumnWithIdentifier(DyCalendarTableController::CalendarColumn);
    controller.tableViewSetObjectValue(&table, QStringLiteral("Renamed"), calendar, 0);
    EXPECT_EQ(controller.tableViewObjectValueForTableColumn(&table, calendar, 0).toString(), QStringLiteral("Home"));
}

TEST(DyCalendarTableController, EachNameIsDrawnOnItsCalendarsColour)
{
    Calendars owner;
    DyCalendarTableController controller;
    controller.setDelegate(&owner);
    // Only Work is ticked, yet all three rows are checked below, as the colour must not depend on
    // the tick.
    controller.setSelection({owner.list[1]});
    platform::TableView& table = *controller.tableView();
    const QImage image = table.renderToImage();
    uitest::savePNG(image, QStringLiteral("calendar-table"));
    const int column = table.columnWithIdentifier(DyCalendarTableController::CalendarColumn);
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        const platform::Rect frame = table.frameOfCellAtColumn(column, row);
        // Behind the name, right of the icon (as high as the row): the colour, a little lightened.
        const platform::RGBColor rgb = *owner.list[size_t(row)]->color();
        // Four fifths of the colour and one fifth of white, divided by 10 in whole numbers and
        // then scaled to the range 0 to 1. The red of Home is 0xd0, or 208: (1664 + 510) / 10
        // gives 217, and 217 / 255.0 is about 0.85.
        const auto lightened = [](int component) { return (component * 8 + 255 * 2) / 10 / 255.0; };
        const platform::Color color(lightened(rgb.red), lightened(rgb.green), lightened(rgb.blue));
        // Adding the row height steps over the icon, and 4 more pixels keep the sample clear of
        // its edge.
        EXPECT_TRUE(uitest::pixelIs(image, int(frame.minX() + frame.height()) + 4, int(frame.midY()), color, 24));
    }
}

TEST(ExportManager, TheExportTypeSetsTheExtensionAndTheTickedCalendarsAreExported)
{
    Calendars owner;
    platform::SavePanel panel;
    panel.setRequiredFileType(QStringLiteral("ics"));
    ExportManager& manager = *ExportManager::sharedInstance();
    // The caller owns the returned widget, hence the unique_ptr. It is declared after the panel,
    // so it is destroyed first.
    std::unique_ptr<QWidget> accessory(manager.exportCalendars(owner.list, {owner.list[1]}, &panel));
    ASSERT_TRUE(accessory);
    EXPECT_EQ(names(manager.calendars()), (QStringList{QStringLiteral("Home"), QStringLiteral("Work"), QStringLiteral("Sport")}));
    EXPECT_EQ(names(manager.selectedCalendars()), QStringList{QStringLiteral("Work")});
    EXPECT_EQ(manager.exportType(), QStringLiteral("iCalendar files"));

    const auto type = manager.exportTypePopUp();
    ASSERT_TRUE(type);
    // Found by tag, so the test does not depend on the order of the menu. The choice reaches the
    // panel at once, and choosing the first type again below shows that it works both ways.
    type->chooseItemAtIndex(type->indexOfItemWithTag(ExportManager::kHTMLTag));
    EXPECT_EQ(panel.requiredFileType(), QStringLiteral("html"));
    EXPECT_EQ(manager.exportType(), QStringLiteral("HTML"));
    type->chooseItemAtIndex(type->indexOfItemWithTag(ExportManager::kICalendarTag));
    EXPECT_EQ(panel.requiredFileType(), QStringLiteral("ics"));
    EXPECT_EQ(manager.exportType(), QStringLiteral("iCalendar files"));

    platform::TableView& table = *manager.tableController().tableView();
    platform::TableColumn* display = table.tableColumnWithIdentifier(DyCalendarTableController::DisplayColumn);
    // Work was the only tick, so clearing row 1 leaves an empty selection. The manager's selection
    // follows the table directly, with no step between to confirm it.
    manager.tableController().tableViewSetObjectValue(&table, 0, display, 1);
    EXPECT_TRUE(manager.selectedCalendars().empty());
    manager.tableController().tableViewSetObjectValue(&table, 1, display, 2);
    EXPECT_EQ(names(manager.selectedCalendars()), QStringList{QStringLiteral("Sport")});

    // A later export starts from its own selection.
    std::unique_ptr<QWidget> again(manager.exportCalendars(owner.list, {}, &panel));
    EXPECT_TRUE(manager.selectedCalendars().empty());
}
