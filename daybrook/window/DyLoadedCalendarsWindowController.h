#pragma once

#include "daybrook/model/DyCalendarLoadList.h"
#include "daybrook/window/DyLoadedCalendarsSupport.h"

#include "platform/ui/OutlineView.h"
#include "platform/ui/Responder.h"
#include "platform/ui/WindowDelegate.h"

#include <QHash>
#include <QString>
#include <QUrl>
#include <memory>
#include <optional>
#include <vector>

class DyDocumentCalendars;
namespace platform {
class Notification;
class Window;
} // namespace platform

// The outline of what the calendar manager loads and holds: every load of
// every document with the files or URLs it reads and their status, then every
// open document with the calendars it uses ("<name> (<documents>)" when more
// than one uses a calendar) and, for a loaded one, the bytes read. In missing
// mode only the URLs that failed or were cancelled are listed (the window of
// missing calendars). Notices of the loader refresh it while it is visible,
// on the main thread whatever thread posts them. Columns "name" and "status".
class DyLoadedCalendarsWindowController : public platform::Responder,
                                          public DyLoadedCalendarsSupport,
                                          public platform::OutlineDataSource,
                                          public platform::OutlineViewDelegate,
                                          public platform::WindowDelegate {
public:
    // One row of the outline: a load of a document, one of its URLs, a
    // document or one of its calendars. Rows are kept by what they stand for,
    // so that an expanded row stays expanded across refreshes.
    class Row;

    static std::shared_ptr<DyLoadedCalendarsWindowController> sharedCalendarController();

    DyLoadedCalendarsWindowController();
    ~DyLoadedCalendarsWindowController() override;
    QString className() const override { return QStringLiteral("DyLoadedCalendarsWindowController"); }

    // ---- DyLoadedCalendarsSupport
    void showWindow(platform::Object* sender) override;
    bool isVisible() const override;
    void orderOut() override;
    // Reads the manager's lists anew while the window is visible.
    void update() override;

    // Fixed for the life of a controller; set before the window loads.
    bool displayMissing() const { return m_displayMissing; }
    void setDisplayMissing(bool flag) { m_displayMissing = flag; }
    // The loads listed: the manager's failed ones in missing mode, else all.
    virtual std::optional<DyLoadList> displayURLs() const;
    // The text a row stands for, without percent escapes or a link's login;
    // nothing for others.
    QString uriForItem(const platform::ObjectRef& item) const;
    std::optional<std::vector<platform::ObjectRef>> itemsMatchingURL(const QUrl& url);
    void expandItemsMatchingURL(const QUrl& url);

    platform::Window* window();
    platform::OutlineView* outlineView();

    // ---- Outline.
    int outlineViewNumberOfChildrenOfItem(platform::OutlineView* outline, const platform::ObjectRef& item) override;
    platform::ObjectRef outlineViewChildOfItem(platform::OutlineView* outline, int index, const platform::ObjectRef& item) override;
    bool outlineViewIsItemExpandable(platform::OutlineView* outline, const platform::ObjectRef& item) override;
    QVariant outlineViewObjectValue(platform::OutlineView* outline, platform::TableColumn* column,
                                    const platform::ObjectRef& item) override;

    // Closing by its close button records "ShowLoadedCalendars" as off.
    bool windowShouldClose(platform::Window* window) override;

    // ---- Notices (each does nothing while the window is hidden).
    void URLWillStartLoading(const platform::Notification& notification);
    void URLDidFinishLoading(const platform::Notification& notification);
    void URLDidFailOrCancel(const platform::Notification& notification);
    void URLLoaded(const platform::Notification& notification);
    void updateNotification(const platform::Notification& notification);

protected:
    // Where a subclass adds its own parts before the notices are observed.
    virtual void windowDidLoad() {}
    // What a row stands for: its calendar (of a URL or a document) and the
    // document that loads or holds it; nothing for other rows.
    DyCalendarRef calendarForItem(const platform::ObjectRef& item) const;
    DyCalendarDocumentRef documentForItem(const platform::ObjectRef& item) const;

private:
    void loadWindow();
    void observe();
    // The top-level rows as they are now.
    void rebuildRows();
    std::shared_ptr<Row> rowFor(const QString& key);
    // Runs work on the main thread when the window is visible there.
    void whenVisible(std::function<void()> work);

    bool m_displayMissing = false;
    std::shared_ptr<platform::Window> m_window;
    std::shared_ptr<platform::OutlineView> m_outlineView;
    std::vector<std::shared_ptr<Row>> m_topRows;
    QHash<QString, std::shared_ptr<Row>> m_rows;
    std::shared_ptr<platform::Object> m_observer;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
