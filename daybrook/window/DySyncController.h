#pragma once

#include "daybrook/interchange/DySyncDelegate.h"
#include "daybrook/interchange/DySyncDocument.h"
#include "daybrook/views/DyCalendarTableController.h"
#include "daybrook/views/DyEventViewDelegate.h"
#include "daybrook/window/DySyncWindowSupport.h"

#include "platform/core/UndoManager.h"
#include "platform/ui/Responder.h"
#include "platform/ui/WindowDelegate.h"

#include <QString>
#include <QVariantMap>
#include <memory>
#include <optional>

class DyEventTableController;
namespace platform {
class Button;
class Drawer;
class Notification;
class Panel;
class PopUpButton;
class ProgressIndicator;
class TableView;
class TextField;
class TextView;
class View;
class Window;
} // namespace platform

// The synchronisation window: shows the calendars and items of one side of a
// sync session (the calendars marked for syncing that this computer pushes,
// or those the last session pulled), starts a session with the loaded sync
// engine and follows it through the engine's callbacks, logging what it
// says in a drawer. When a session ends it posts "DySyncFinished" with the
// side's document, whose calendars the calendar tree then takes in.
//
// States: loading (first showing, sync off until the calendars to push are
// loaded and pushed), ready, syncing (sync and mode off, progress turning).
// One shared instance, installed while a sync engine is loaded. Main thread only.
class DySyncController : public platform::Responder,
                         public DySyncWindowSupport,
                         public DySyncDelegate,
                         public DyCalendarTableDelegate,
                         public DyEventViewDelegate,
                         public platform::WindowDelegate {
public:
    using EventList = DyRemoteDocument::EventList;

    static std::shared_ptr<DySyncController> sharedController();
    DySyncController();
    ~DySyncController() override;
    QString className() const override { return QStringLiteral("DySyncController"); }

    // --- Showing and closing
    void showWindow(platform::Object* sender) override;
    bool windowShouldClose(platform::Window* window) override;
    // The window's own history, emptied when a session starts: what was
    // done before names items the session replaces.
    platform::UndoManager* windowWillReturnUndoManager(platform::Window*) override { return &m_undoManager; }

    // --- Actions
    void syncNow();
    void setDisplayModeAction(platform::Object* sender);
    void showLog();
    void hideLog();
    void toggleLog();
    void showContentView();
    void toggleContentView();

    // --- The sides
    const std::shared_ptr<DySyncDocument>& pushDocument() const { return m_pushDocument; }
    const std::shared_ptr<DySyncDocument>& pullDocument() const { return m_pullDocument; }
    DySyncDocument* currentDocument() const;
    bool useCalendarsToPush() const { return m_displayType; }
    void setUseCalendarsToPush(bool push);
    static std::optional<DyCalendarList> calendarsToPush();
    // The calendars the calendar manager holds for the side shown.
    std::optional<DyCalendarList> calendarsToPull() const;
    void resetDisplayMode();
    void update();
    QVariantMap fetchConfiguration() const;
    const std::optional<EventList>& events() const { return m_events; }
    void setEvents(const std::optional<EventList>& events);
    QString summaryLine() const;

    // --- Notices
    void documentLoaded(const platform::Notification& notification);
    void categoriesChanged(const platform::Notification& notification);

    // --- DySyncDelegate
    void syncWillStartSession(const platform::ObjectRef& session) override;
    void syncWillPushDataForSession(const platform::ObjectRef&) override {}
    void syncWillPushChangesForSession(const platform::ObjectRef&) override {}
    void syncDidPushDataForSession(const platform::ObjectRef& session) override;
    void syncWillPullDataForSession(const platform::ObjectRef& session) override;
    void syncDidPullDataForSession(const platform::ObjectRef& session) override;
    void syncDidCleanup(const platform::ObjectRef& session) override;
    void logMessage(const QString& message) override { logMessageError(message, false); }
    void logMessageError(const QString& message, bool error) override;
    void syncDidFinishSyncingWithSuccess(const platform::ObjectRef& session, bool success, const QString& error) override;
    void syncAbortedSessionWithError(const QString& error) override;

    // --- DyCalendarTableDelegate
    DyCalendarList calendars() const override;
    void selectionForCalendar(const DyCalendarRef& calendar, bool state, int row) override;

    // --- DyEventViewDelegate
    platform::ObjectRef eventAtIndex(int index) override;
    QVariant objectAtIndex(int index) override;
    int numberOfEventsInView(platform::View* view) override;
    bool postNotification() override { return false; }

    // --- Parts (the window is made on first use)
    platform::Window* window();
    platform::TextField& countLabel();
    platform::Button& syncButton();
    platform::PopUpButton& displayModeButton();
    platform::PopUpButton& syncModeButton();
    platform::ProgressIndicator& syncProgress();
    platform::Drawer& logDrawer();
    platform::TextView& logView();
    DyCalendarTableController& calendarController();
    DyEventTableController& eventController();
    bool isContentShown() const;

private:
    void loadWindow();
    void setSyncing(bool syncing);
    // Hands the push side the calendars marked for syncing to load (true),
    // or, with none marked, pushes nothing at once (false).
    bool pushMarkedCalendars();
    // The items of the checked calendars of the side shown; none while no
    // calendar is checked.
    void showItemsOfCheckedCalendars();
    void observe();
    void stopObserving();
    void postFinished();
    // The side a running session syncs, whichever side is shown meanwhile;
    // the side shown while no session runs.
    DySyncDocument* sessionDocument() const;

    std::shared_ptr<platform::Panel> m_window;
    std::shared_ptr<platform::TextField> m_countLabel;
    std::shared_ptr<platform::View> m_placeHolderView;
    std::shared_ptr<platform::View> m_contentView;
    std::shared_ptr<platform::Drawer> m_logDrawer;
    std::shared_ptr<platform::TextView> m_logView;
    std::shared_ptr<DyCalendarTableController> m_calendarController;
    std::shared_ptr<DyEventTableController> m_eventController;
    std::shared_ptr<platform::View> m_eventTable;
    std::shared_ptr<platform::PopUpButton> m_displayModeButton;
    std::shared_ptr<platform::PopUpButton> m_syncModeButton;
    std::shared_ptr<platform::ProgressIndicator> m_syncProgress;
    std::shared_ptr<platform::Button> m_syncButton;
    std::shared_ptr<platform::Object> m_observer;

    platform::UndoManager m_undoManager;
    std::shared_ptr<DySyncDocument> m_pushDocument;
    std::shared_ptr<DySyncDocument> m_pullDocument;
    // Held from the start of a session to its end, so that closing the
    // window or switching sides does not change what the session finishes.
    std::shared_ptr<DySyncDocument> m_sessionDocument;
    std::optional<EventList> m_events;
    bool m_displayType = true;
};
