#pragma once

#include "daybrook/views/DyMetalicStyleWindow.h"

#include <memory>

class DyAlarmWindowController;
class DyEventTableController;
class DyEventTableView;

namespace platform {
class MovieView;
class PopUpButton;
class View;
} // namespace platform

// The alarm window: a pop-up that chooses which alarms are listed, the list
// (an item table with the columns "event", "time", "dismiss", "snooze" and
// "reveal", whose rows its table controller asks of the alarm controller)
// in its container, and the alarm movie beside the list while fired alarms
// are shown (the window widens by the movie's width, and narrows again when
// it goes). The item column takes what width the others leave. The window
// style follows the user's setting ("UseMetalicWindows").
class DyAlarmWindow : public DyMetalicStyleWindow {
public:
    static constexpr double kMovieWidth = 128;
    static constexpr double kContentWidth = 420;
    static constexpr double kContentHeight = 240;
    static constexpr double kRowHeight = 30;
    static constexpr double kTimeColumnWidth = 92;
    static constexpr double kButtonColumnWidth = 24;

    DyAlarmWindow(DyAlarmWindowController& controller, const QString& moviePath);
    ~DyAlarmWindow() override;
    QString className() const override { return QStringLiteral("DyAlarmWindow"); }

    bool canBecomeKeyWindow() const override { return true; }

    // Selects the pop-up item of the display type (sends nothing).
    void selectDisplayType(int type);
    int selectedDisplayType() const;
    // The list shows the controller's rows again.
    void reloadData();

    // Widens for the movie and plays it; narrows and stops it.
    void playMovie();
    void stopMovie();
    bool isMovieShown() const;
    platform::MovieView& movieView() const { return *m_movieView; }
    platform::PopUpButton& displayTypePopUpButton() const { return *m_displayTypePopUp; }
    platform::View& backgroundView() const { return *m_backgroundView; }
    platform::View& tableContainer() const { return *m_tableContainer; }
    DyEventTableView& tableView() const { return *m_tableView; }
    DyEventTableController& tableController() const { return *m_tableController; }

    // The display types in the pop-up's order.
    static const std::vector<int>& displayTypes();

private:
    DyAlarmWindowController& m_controller;
    std::shared_ptr<platform::View> m_backgroundView;
    std::shared_ptr<platform::View> m_tableContainer;
    std::shared_ptr<DyEventTableView> m_tableView;
    std::shared_ptr<DyEventTableController> m_tableController;
    std::shared_ptr<platform::MovieView> m_movieView;
    std::shared_ptr<platform::PopUpButton> m_displayTypePopUp;
};
