#pragma once

#include "daybrook/model/DyCalendar.h"
#include "daybrook/model/DyRemoteDocument.h"
#include "daybrook/window/DySubscribeWindowSupport.h"
#include "daybrook/views/DyEventViewDelegate.h"
#include "daybrook/window/EventFilterController.h"

#include "platform/ui/Responder.h"

#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <memory>

class BookmarkController;
class DyEventTableController;
namespace platform {
class Button;
class Notification;
class ProgressIndicator;
class TextField;
class View;
class Window;
} // namespace platform

// The one panel through which the user subscribes to a remote calendar: it
// asks for the address, downloads the calendar through a remote document
// into the process's private folder, shows its items with a kind filter and
// proposes a name. "Accept" moves the download into the calendars folder and
// adds the subscription to the source list of the window the panel hangs on
// (or, opened as a window of its own, of the window controller that opened
// it). States: idle ("Subscribe"), loading (button off), previewing
// ("Accept", preview shown), empty ("Subscribe", preview hidden).
// Main thread only.
class SubscribeWindowController : public platform::Responder,
                                  public DySubscribeWindowSupport,
                                  public DyEventViewDelegate,
                                  public DyFilterDelegate {
public:
    static std::shared_ptr<SubscribeWindowController> sharedController();

    SubscribeWindowController();
    ~SubscribeWindowController() override;
    QString className() const override { return QStringLiteral("SubscribeWindowController"); }

    // ---- Opening.
    void subscribeWithURL(const QUrl& url) override;
    void subscribeForWindow(platform::Window* window) override { subscribeForWindowWithURL(window, QUrl()); }
    // With an address, the address field shows it and its download starts.
    void subscribeForWindowWithURL(platform::Window* window, const QUrl& url);
    void subscribeWithDictionary(const QVariantMap& dictionary) override;
    QUrl checkLocalURL(const QUrl& url) const override;
    QUrl checkLocalURLWithName(const QString& name) const override;

    // ---- Life cycle.
    void showWindow();
    void resetContext();
    void dismissAction(int returnCode);
    void lateDismiss(int returnCode);
    void close();

    // ---- The download ("Subscribe") and its results.
    void subscribe();
    virtual void documentLoaded(const platform::Notification& notification);
    virtual void URLDidFailedLoading(const platform::Notification& notification);

    // ---- The preview.
    void resetDisplayMode();
    QVariantMap fetchConfiguration() const;
    void setEvents(const std::optional<EventList>& events);
    std::optional<EventList> events() const;
    void update();
    bool isPreviewShown() const;

    // ---- Acceptance ("Accept").
    void subscribeToName();
    DyCalendarRef firstCalendar() const;
    QString supposedCalendarName() const;
    // The URL the download now lies at; nothing while a question is up or
    // when there is nothing to move.
    QUrl checkCalendar(const DyCalendarRef& calendar);
    void calendarExists(int returnCode, const QVariantMap& context);
    void fileExists(int returnCode, const QVariantMap& context);
    // Moves the download to the URL, the file it replaces kept as "<name>~.<ext>".
    bool setLocalURL(const QUrl& url, const DyCalendarRef& calendar);
    void subscribeCalendar(const DyCalendarRef& calendar);

    // ---- DyFilterDelegate
    DyCalendarList calendars() const override;
    CalendarModel* calendarModel() const override;
    void setFilteredEvents(const std::optional<EventList>& events) override { setEvents(events); }

    // ---- DyEventViewDelegate
    platform::ObjectRef eventAtIndex(int index) override;
    QVariant objectAtIndex(int index) override;
    int numberOfEventsInView(platform::View* view) override;
    bool postNotification() override { return false; }

    // ---- Parts (the window is made on first use).
    platform::Window* window();
    platform::Window* sheetWindow() const { return m_sheetWindow; }
    const std::shared_ptr<DyRemoteDocument>& currentDocument() const { return m_currentDocument; }
    platform::TextField& urlField();
    platform::TextField& nameField();
    platform::TextField& helpField();
    platform::Button& subscribeButton();
    platform::ProgressIndicator& documentProgress();
    DyEventTableController& eventController();
    EventFilterController& filterController();
    int calendarConflict() const { return m_calendarConflict; }
    int fileConflict() const { return m_fileConflict; }

private:
    void loadWindow();
    void observeLoads();
    void stopObservingLoads();
    void stopProgress();
    void setButton(bool accept);
    void didEndSheet();
    void showContentView();
    void hideContentView();
    void scheduleDismiss();
    BookmarkController* sourceList() const;
    void askAboutCalendar(const QString& name, const QVariantMap& context, bool addressQuestion);
    // The URL field shows a handed-over link without its login; what is
    // read back from it gets the login again while it names the same server.
    void showURL(const QUrl& url);
    QString typedURLText();

    std::shared_ptr<platform::Window> m_window;
    std::shared_ptr<platform::TextField> m_urlField;
    std::shared_ptr<platform::TextField> m_nameField;
    std::shared_ptr<platform::TextField> m_helpField;
    std::shared_ptr<platform::Button> m_subscribeButton;
    std::shared_ptr<platform::Button> m_cancelButton;
    std::shared_ptr<platform::ProgressIndicator> m_documentProgress;
    std::shared_ptr<platform::View> m_placeHolderView;
    std::shared_ptr<platform::View> m_contentView;
    std::shared_ptr<platform::View> m_tableView;
    std::shared_ptr<platform::View> m_filterMatrix;
    std::shared_ptr<DyEventTableController> m_eventController;
    std::shared_ptr<EventFilterController> m_filterController;
    // Observes the loader's notices for the panel, one observation at a time.
    std::shared_ptr<platform::Object> m_loadObserver;

    platform::Window* m_sheetWindow = nullptr;
    std::shared_ptr<DyRemoteDocument> m_currentDocument;
    QString m_helpString;
    QVariantMap m_userDict;
    // The window controller of a panel opened as a window (weak: it may close first).
    std::weak_ptr<platform::Object> m_windowController;
    bool m_accepting = false;
    bool m_loadFailed = false;
    QString m_failureMessage;
    // The whole text of the link last put in the URL field.
    QString m_shownURLText;
    int m_calendarConflict = 0;
    int m_fileConflict = 0;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
