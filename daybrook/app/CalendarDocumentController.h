#pragma once

#include "daybrook/model/DyDocumentControllerSupport.h"
#include "platform/core/CalendarDate.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Timer.h"
#include "platform/ui/DocumentController.h"

#include <QString>
#include <QUrl>
#include <memory>
#include <optional>
#include <vector>

class CalendarDocument;
class CalendarModel;
class Event;

// The application's document controller: opens each calendar once (by its
// package, an entity file inside it or its URL), chooses the type by
// extension, hands remote calendars that the calendar tree does not know to
// the subscription window, makes the first untitled document from the
// tree's default calendar and later ones as new calendars of the front
// window, autosaves edited local documents, refreshes every document after
// a preference change or a change of day, answers the calendar models that
// show an item, and announces closed calendars ("DyCalendarClosed").
//
// install() makes it the platform's shared document controller and the
// model's DyDocumentControllerSupport. Main thread only.
class CalendarDocumentController : public platform::DocumentController {
public:
    using ModelList = std::vector<std::shared_ptr<CalendarModel>>;
    using EventRef = std::shared_ptr<Event>;

    static inline const QString kOpenCalendarWithCategory = QStringLiteral("OpenCalendarWithCategory");
    // The delay before the subscription window takes a URL.
    static constexpr double kSubscriptionDelay = 0.1;

    CalendarDocumentController();
    ~CalendarDocumentController() override;
    QString className() const override { return QStringLiteral("CalendarDocumentController"); }

    // A new controller installed as the shared document controller of the
    // platform and of the calendar model; observes "OpenCalendarWithCategory"
    // and starts the autosave timer.
    static std::shared_ptr<CalendarDocumentController> install();
    // Lets the installed controller and its documents go (at the end of
    // the program, while the application object still lives); the calendar
    // controller forgets what it loaded.
    static void uninstall();
    // The installed one, or nothing.
    static std::shared_ptr<CalendarDocumentController> sharedCalendarDocumentController();

    // The URL as matched and opened: port and query kept, user information
    // and fragment dropped, the path escaped once; a file URL in the
    // platform's one form.
    static QUrl normalizedURL(const QUrl& url);

    void openCalendarWithCategory(const platform::Notification& notification);
    platform::DocumentRef openDocumentWithContentsOfURL(const QUrl& url, bool display) override;
    // The package of a path (an entity file's package), links resolved; the
    // opened document registers its reminders.
    platform::DocumentRef openDocumentWithContentsOfFile(const QString& path, bool display) override;
    platform::DocumentRef makeDocumentWithContentsOfURL(const QUrl& url, const QString& type) override;
    platform::DocumentRef makeDocumentWithContentsOfFile(const QString& path, const QString& type) override;
    // With no document open, the tree's default calendar; else a new
    // calendar in the front window's source list (and its document).
    platform::DocumentRef openUntitledDocumentOfType(const QString& type, bool display) override;
    platform::DocumentRef makeUntitledDocumentOfType(const QString& type) override;
    void newiCalendar(platform::Object* sender);
    // The main window's document; without one the first document.
    platform::DocumentRef currentDocument() const override;
    // "CalendarPath" for iCalendar and vCal documents.
    QString currentDirectory() const override;
    // Announces the closing ("DyCalendarClosed" with the document's URL)
    // while the document is still listed.
    void removeDocument(platform::Document* document) override;

    // --- Models across documents: each answers nothing rather than an empty list.
    std::optional<ModelList> calendarModels() const { return calendarModelsForEvent(nullptr, nullptr); }
    std::optional<ModelList> calendarModelsExcludeDocument(const platform::Document* document) const
    {
        return calendarModelsForEvent(nullptr, document);
    }
    std::optional<ModelList> calendarModelsForEvent(const EventRef& event) const
    {
        return calendarModelsForEvent(event, nullptr);
    }
    // The models of the documents (but `exclude`) that show the item (any
    // item when none is given), each once, in list order.
    std::optional<ModelList> calendarModelsForEvent(const EventRef& event, const platform::Document* exclude) const;
    // For each item in order, the model of every document (but `exclude`)
    // that shows it (a model may come more than once); the models of all
    // other documents for no items.
    std::optional<ModelList> calendarModelsForEvents(const std::vector<EventRef>& events,
                                                     const platform::Document* exclude) const;

    // --- Autosave: "AutosaveValue" minutes; 0, none or a negative value is off.
    void configureAutosave();
    void fireAutosave();
    void releaseAutosaveTimer();
    const platform::TimerRef& autosaveTimer() const { return m_autosaveTimer; }

    // --- Refreshing
    void updateDisplay(bool display);
    void updateDocument(CalendarDocument& document, bool display);
    void update() { updateDisplay(false); }
    // Every model takes the day again (when given) and its shown range,
    // then every document refreshes its timers and views.
    void updateModelsForDate(const std::optional<platform::CalendarDate>& date);
    void updateModels() { updateModelsForDate(std::nullopt); }

    // The open calendar documents, in list order.
    std::vector<std::shared_ptr<CalendarDocument>> calendarDocuments() const;

private:
    class Support;
    void subscribeLater(const QUrl& url);

    platform::TimerRef m_autosaveTimer;
    std::vector<platform::TimerRef> m_subscriptions;
};
