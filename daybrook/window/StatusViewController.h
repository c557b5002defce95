#pragma once

#include "daybrook/views/DyStatusViewController.h"

#include <QUrl>
#include <QVariant>
#include <QVariantMap>
#include <memory>

namespace platform {
struct Notification;
class View;
} // namespace platform

class StatusViewBox;

// The status bar of a calendar window: the loading of its document's
// calendars (status word and address, the wheel spinning while a calendar
// loads and standing still when it ended, the line cleared 3 seconds after a
// calendar loaded), failures to load, the time span and summary of the item
// selected in the window, and the progress other parts announce. Posts that
// concern other windows are ignored. Every text is plain text; addresses
// are shown without their user information.
//
// The window's controller makes it (statusViewController), shows the box
// by adding it to a view and hides it with hide. The box registers the
// observers while it is in a window. Main thread: progress posted on a
// worker is handed over to the main thread first.
class StatusViewController : public DyStatusViewController {
public:
    static inline const QString kNibName = QStringLiteral("StatusViewController");
    // After a calendar of the window finished loading.
    static constexpr double kClearDelay = 3.0;

    // Made and built from its interface, hidden; nothing (and a log line)
    // when the interface cannot be built.
    static std::shared_ptr<StatusViewController> statusViewController();

    QString className() const override { return QStringLiteral("StatusViewController"); }

    // ---- Outlets.
    const std::shared_ptr<StatusViewBox>& contentView() const { return m_contentView; }
    void setContentView(const std::shared_ptr<StatusViewBox>& box) { m_contentView = box; }
    const std::shared_ptr<platform::View>& nibView() const { return m_nibView; }
    void setNibView(const std::shared_ptr<platform::View>& view) { m_nibView = view; }

    // Diagnosis only.
    void validate() const;
    bool validateToolbarItem() const;

    // The inherited layout, then hidden: the bar starts out of the tree and empty.
    void awakeFromNib() override;
    StatusViewBox* statusViewBox() const { return m_contentView.get(); }
    // The inherited hide, an empty line, and the box out of the tree (kept).
    void hide(platform::Object* sender) override;
    bool isVisible() const;

    // The loading line: "<status>... <address>" (a file's path, a URL
    // without user information, the folder for an entity document).
    void updateURL(const QUrl& url, const QVariantMap& entry, bool showProgress, bool animate);

    // The line of work the window does itself: the wheel turns until
    // endWork, and at most limitSeconds (then the line clears); after the
    // end the line stays kClearDelay seconds with the wheel gone.
    void beginWork(const QUrl& url, const QVariantMap& entry, double limitSeconds);
    void endWork();

    // ---- Handlers of the observed notifications.
    void URLWillStartLoading(const platform::Notification& notification);
    void URLResourceDidBecomeAvailable(const platform::Notification& notification);
    void URLDidFinishLoading(const platform::Notification& notification);
    void URLDidCancelLoading(const platform::Notification& notification);
    void URLDidFailedLoading(const platform::Notification& notification);
    void calendarLoadFailed(const platform::Notification& notification);
    void URLLoaded(const platform::Notification& notification);
    void eventSelected(const platform::Notification& notification);
    void startProgress(const platform::Notification& notification);
    void endProgress(const platform::Notification& notification);

    // Whether the object (a window, or something with a window) shows the
    // same document as the bar's window, or is that window.
    bool isSameDocument(const QVariant& object) const;
    bool isSameWindow(const QVariant& object) const;
    // Whether the load record's document is shown in the bar's window.
    bool isOwnLoad(const QVariantMap& record) const;

    // Called by the box: the observations of the table, once each.
    void addObservers();
    void removeObservers();

private:
    platform::Window* barWindow() const;
    void loadingNotification(const platform::Notification& notification, bool animate);
    void progressNotification(const platform::Notification& notification, bool animate);

    std::shared_ptr<StatusViewBox> m_contentView;
    std::shared_ptr<platform::View> m_nibView;
};
