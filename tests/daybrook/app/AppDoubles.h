/*
 * Replaces the services the application reaches through shared instances with doubles that write
 * their calls as text into one AppCalls list. As the list is common to them, a test can compare
 * the order of calls across services with a single list of strings. InstalledDoubles puts the
 * doubles in place and its destructor takes them out again. The doubles keep a reference to
 * AppCalls, which must therefore outlive them.
 */
#pragma once

#include "daybrook/views/DyGoToDateSupport.h"
#include "daybrook/views/DyInspectorSupport.h"
#include "daybrook/window/DyMessageWindowSupport.h"
#include "daybrook/interchange/DyPlugInLoaderSupport.h"
#include "daybrook/views/DyPreferencesSupport.h"
#include "daybrook/interchange/DyUpdateCheckSupport.h"
#include "daybrook/model/DyAlarmControllerSupport.h"
#include "daybrook/model/DyDocumentControllerSupport.h"
#include "daybrook/model/DyDownloadSupport.h"
#include "daybrook/model/DyNetManagerSupport.h"
#include "platform/core/MainThread.h"

#include <QStringList>

// Doubles of the services the application calls, each recording its calls
// as text in one shared list, in order.
struct AppCalls {
    QStringList calls;
    // Stays true once a call has come from another thread, however many follow from the main
    // thread.
    bool offMainThread = false;
    void note(const QString& call)
    {
        offMainThread = offMainThread || !platform::isMainThread();
        calls += call;
    }
};

// Opening and making both answer with a null document, so code under test gets no document to work
// on.
class DocumentControllerDouble : public DyDocumentControllerSupport {
public:
    explicit DocumentControllerDouble(AppCalls& calls) : m_calls(calls) {}
    DyCalendarDocumentRef openDocumentWithContentsOfURL(const QUrl& url, bool display) override
    {
        m_calls.note(QStringLiteral("open %1 %2").arg(url.toString(QUrl::FullyEncoded)).arg(display));
        return nullptr;
    }
    DyCalendarDocumentRef makeDocumentWithContentsOfURL(const QUrl& url, const QString&) override
    {
        m_calls.note(QStringLiteral("make %1").arg(url.toString()));
        return nullptr;
    }
    void updateModelsForDate(const std::optional<platform::CalendarDate>& date) override
    {
        // Writes the date as year-month-day, or "none" when the caller passes no date.
        m_calls.note(QStringLiteral("update %1").arg(date ? date->descriptionWithCalendarFormat(QStringLiteral("%Y-%m-%d")) : QStringLiteral("none")));
    }

private:
    AppCalls& m_calls;
};

class NetManagerDouble : public DyNetManagerSupport {
public:
    explicit NetManagerDouble(AppCalls& calls) : m_calls(calls) {}
    // Records that something was sent but not what.
    void sendDictionary(const QVariantMap&) override { m_calls.note(QStringLiteral("send")); }
    void startService() override { m_calls.note(QStringLiteral("start service")); }
    void stopService() override { m_calls.note(QStringLiteral("stop service")); }

private:
    AppCalls& m_calls;
};

// Only closing the notices is recorded. The timer calls do nothing and leave no entry, so they
// cannot upset a comparison of the whole list.
class AppAlarmControllerDouble : public DyAlarmControllerSupport {
public:
    explicit AppAlarmControllerDouble(AppCalls& calls) : m_calls(calls) {}
    void updateTimerWithUserInfo(const QVariantMap&) override {}
    void updateAndRemoveTimerForEvent(const platform::ObjectRef&) override {}
    void update() override {}
    void removeAllActiveTimers() override {}
    void closeNotices() override { m_calls.note(QStringLiteral("close notices")); }

private:
    AppCalls& m_calls;
};

// Each setter adds an entry of its own, so one check for updates shows as version, address and
// check in the order they were called.
class UpdateCheckDouble : public DyUpdateCheckSupport {
public:
    explicit UpdateCheckDouble(AppCalls& calls) : m_calls(calls) {}
    void setCurrentVersion(int version) override { m_calls.note(QStringLiteral("update version %1").arg(version)); }
    void setVersionsURL(const QUrl& url) override { m_calls.note(QStringLiteral("update url %1").arg(url.toString())); }
    void showWindow() override { m_calls.note(QStringLiteral("update window")); }
    void checkForUpdateInBackground(bool background) override
    {
        m_calls.note(QStringLiteral("update check %1").arg(background ? "background" : "foreground"));
    }

private:
    AppCalls& m_calls;
};

class PlugInLoaderDouble : public DyPlugInLoaderSupport {
public:
    // A null download stands for plug-ins that bring no download manager.
    PlugInLoaderDouble(AppCalls& calls, std::shared_ptr<DyDownloadSupport> download)
        : m_calls(calls), m_download(std::move(download))
    {
    }
    void loadAllBundles() override
    {
        m_calls.note(QStringLiteral("load plug-ins"));
        // The manager appears only when the bundles are loaded, not when the doubles are
        // installed. Code that asks for it earlier does not find this one.
        if (m_download)
            DyDownloadSupport::setSharedDownloadManager(m_download);
    }

private:
    AppCalls& m_calls;
    std::shared_ptr<DyDownloadSupport> m_download;
};

// Turns down every download and never calls the delegate. Tests use it for its presence as the
// shared manager.
class DownloadDouble : public DyDownloadSupport {
public:
    bool startDownloadURL(const QUrl&, const QString&, DyDownloadDelegate*) override { return false; }
};

class MessageWindowDouble : public DyMessageWindowSupport {
public:
    explicit MessageWindowDouble(AppCalls& calls) : m_calls(calls) {}
    void showMessage(const QString& html, const QUrl& baseURL) override
    {
        // Both texts go into one arg call, which fills the places in a single pass. A "%1" inside
        // the message thus stays as it is, where chained calls would replace it.
        m_calls.note(QStringLiteral("message %1 %2").arg(html, baseURL.toString()));
    }
    void showMessage(const QString& html, const QString& title, const QUrl& url) override
    {
        // The title is recorded before the message, although the parameters come the other way
        // round.
        m_calls.note(QStringLiteral("message %1 %2 %3").arg(title, html, url.toString()));
    }

private:
    AppCalls& m_calls;
};

// One template serves the panels whose interface asks for no more than showWindow; the name tells
// their entries apart, as in "show inspector".
template <class Support> class PanelDouble : public Support {
public:
    PanelDouble(AppCalls& calls, QString name) : m_calls(calls), m_name(std::move(name)) {}
    void showWindow() override { m_calls.note(QStringLiteral("show ") + m_name); }

private:
    AppCalls& m_calls;
    QString m_name;
};

// Installs every double; uninstalls them when it goes.
struct InstalledDoubles {
    // The calls object must live longer than this one. The download double is only handed to the
    // plug-in loader here and is not yet the shared manager.
    explicit InstalledDoubles(AppCalls& calls, std::shared_ptr<DyDownloadSupport> download = nullptr)
    {
        DyDocumentControllerSupport::setSharedDocumentController(std::make_shared<DocumentControllerDouble>(calls));
        DyNetManagerSupport::setSharedManager(std::make_shared<NetManagerDouble>(calls));
        DyAlarmControllerSupport::setSharedAlarmController(std::make_shared<AppAlarmControllerDouble>(calls));
        DyUpdateCheckSupport::install(std::make_shared<UpdateCheckDouble>(calls));
        DyPlugInLoaderSupport::install(std::make_shared<PlugInLoaderDouble>(calls, std::move(download)));
        DyMessageWindowSupport::install(std::make_shared<MessageWindowDouble>(calls));
        DyInspectorSupport::install(std::make_shared<PanelDouble<DyInspectorSupport>>(calls, QStringLiteral("inspector")));
        DyPreferencesSupport::install(std::make_shared<PanelDouble<DyPreferencesSupport>>(calls, QStringLiteral("preferences")));
        DyGoToDateSupport::install(std::make_shared<PanelDouble<DyGoToDateSupport>>(calls, QStringLiteral("go to date")));
    }
    ~InstalledDoubles()
    {
        DyDocumentControllerSupport::setSharedDocumentController(nullptr);
        DyNetManagerSupport::setSharedManager(nullptr);
        DyAlarmControllerSupport::setSharedAlarmController(nullptr);
        DyUpdateCheckSupport::install(nullptr);
        DyPlugInLoaderSupport::install(nullptr);
        DyMessageWindowSupport::install(nullptr);
        DyInspectorSupport::install(nullptr);
        DyPreferencesSupport::install(nullptr);
        DyGoToDateSupport::install(nullptr);
        // The constructor did not set this one, but loadAllBundles may have, and it would
        // otherwise stay behind for the next test.
        DyDownloadSupport::setSharedDownloadManager(nullptr);
    }
};
