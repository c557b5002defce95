#pragma once

#include "daybrook/model/CalendarModel.h"
#include "daybrook/model/DyCalendarDocument.h"
#include "daybrook/model/DyCalendarURLLoading.h"
#include "platform/ui/Document.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <memory>
#include <optional>

class DyCalendarWindowControllerSupport;
class DyXMLQualifier;
class Event;

// The document of one opened calendar: a calendar package, an iCalendar file
// or a vCalendar file, local or at a remote URL. It owns the calendar model
// that holds the calendar's data and shown range, binds the model to its
// calendar in the registry, hands the data the loader fetched to the model,
// keeps its file name in one normal form (the calendar's document path, with
// symbolic links resolved) and is the one way into the calendar's items for
// views, lists, the inspector and interchange.
//
// The document parses and formats nothing itself: reading, converting and
// committing are the model's. Its windows are made by the main window's
// controller class, by name (DyCalendarWindowControllerSupport). Main thread
// only.
class CalendarDocument : public platform::Document,
                         public DyCalendarDocument,
                         public DyCalendarURLLoading,
                         public DyEventFetching {
public:
    using EventRef = std::shared_ptr<Event>;
    using EventList = std::vector<EventRef>;

    CalendarDocument();
    ~CalendarDocument() override;
    QString className() const override { return QStringLiteral("CalendarDocument"); }

    // ================= Types, reading and loaded data
    // The type of the selected calendar's extension ("ics", "vcs", "xml"),
    // else the type the document recorded.
    QString fileType() const override;
    // "ics", "vcs" and "calendar" (any case) set their type; any other
    // extension leaves it.
    void setFileTypeForFileName(const QString& path);
    // The type of the calendar selected in the first window's source list
    // (by its "href"); fileType without one.
    QString selectedFileType() const;
    // No backup copies of iCalendar and vCal files.
    bool keepBackupFile() const;

    // Makes the model for the URL's calendar (the registry's equal calendar
    // preferred) and selects the URL; reads nothing: the loader brings the
    // data later. False when no model can be made.
    bool initWithContentsOfURL(const QUrl& url, const QString& type) override;
    // The same, with the calendar marked loaded (a revert or a read of the platform).
    bool readFromURL(const QUrl& url, const QString& type) override;
    bool readFromFile(const QString& path, const QString& type) override;

    // DyCalendarURLLoading: each ends in setData.
    void URLDidFinishLoadingData(const QUrl& url, const QByteArray& data, const QUrl& alternateURL) override;
    void URLResourceDidCancelLoading(const QUrl& url, const QUrl& alternateURL) override;
    void URLResourceDidFailLoadingWithReason(const QUrl& url, const QString& reason, const QUrl& alternateURL) override;
    // The loaded bytes of the calendar at url (none: the load failed or was
    // cancelled; then a local copy at the file URL alternateURL is read
    // instead) go to the model; the document takes the local copy's name.
    void setData(const QByteArray& data, const QUrl& url, const QUrl& alternateURL);

    // Stores the name's document path (symbolic links resolved; a URL's
    // percent escapes decoded once) and sets the type from it; the current
    // name again changes nothing.
    void setFileName(const QString& name) override;

    // ================= Windows, calendar binding, names and page set-up
    // A window controller of the main window's class (a plain window while
    // no such class is registered), given the next ordinal.
    void makeWindowControllers() override;
    // The menu action for a further window on the same calendar.
    void newCalendarWindow(platform::Object* sender);
    // The calendar window with ordinal 0, else the first calendar window.
    DyCalendarWindowControllerSupport* firstWindowController() const;
    // The window leaves: told, its layout saved, its hour scale dropped.
    void removeWindowController(platform::WindowController* controller) override;
    void saveLayout();
    // Shows the windows, binds the calendar and starts loading it.
    void showWindows() override;
    // The category selected in the first window; nothing without a window.
    DyXMLNodeRef category() const;

    // DyCalendarDocument
    CalendarModel* calendarModel() const override { return m_calendarModel.get(); }
    const std::shared_ptr<CalendarModel>& sharedCalendarModel() const { return m_calendarModel; }
    void setCalendarModel(const std::shared_ptr<CalendarModel>& model) { m_calendarModel = model; }
    DyCalendarRef calendar() const override;
    DyCalendarList calendars() const override;
    // Binds the calendar: a calendar of the same URL (or of none) takes over
    // the old one's node or URL, load status and loaded data; it is
    // registered for this document and becomes the model's.
    void setCalendar(const DyCalendarRef& calendar) override;
    void loadCalendars();
    void reloadCalendars();
    void setPathForDocumentRegisteredWithPath(const QString& path, const QString& oldPath);

    // The selected item's calendar's name, else the first window's calendar
    // name, else the file's.
    QString displayName() const override;
    // The model's document path, else the file name: the name under which
    // the registry and the document controller find the document.
    QString documentRepositoryName() const override;
    QString documentStaticRepositoryName() const;
    // The registry key of the selected calendar.
    QString absoluteString() const;
    QString calendarLayoutKey() const;

    // The main window's layout and the size of its calendar view.
    CalendarLayout* calendarLayout() const;
    platform::Size documentSize() const;
    // Made on first use: the defaults, clipped both ways, landscape when the
    // main window is wider than high, with the margins of setPrintInfo.
    const platform::PrintInfo& printInfo() override;
    // Keeps the settings with the margins of their paper: from the domain
    // "com.norwent.print.custompapers" by the paper's name, 72 points for
    // each one missing there.
    void setPrintInfo(const platform::PrintInfo& info) override;
    platform::Size paperSize();
    void setPaperSize(const platform::Size& size);
    void newGroup(platform::Object* sender);

    // ================= Items, selection, search and pasteboard data
    // DyEventFetching: the model's lists; empty lists when it has none.
    std::optional<DyXMLNodeList> events() override;
    std::optional<DyXMLNodeList> todos() override;
    std::optional<DyXMLNodeList> notes() override;
    std::optional<DyXMLNodeList> eventsForFetchSpecification(
        const std::shared_ptr<DyXMLFetchSpecification>& specification) override;
    std::optional<DyXMLNodeList> itemsForFetchSpecification(const std::shared_ptr<DyXMLFetchSpecification>& specification)
    {
        return eventsForFetchSpecification(specification);
    }
    std::optional<EventList> repeatedEventsFromDate(const platform::CalendarDate& from,
                                                    const platform::CalendarDate& to) override;
    std::optional<EventList> repeatedItemsFromDate(const platform::CalendarDate& from, const platform::CalendarDate& to)
    {
        return repeatedEventsFromDate(from, to);
    }
    // The entity's elements in the document's own calendar.
    std::optional<DyXMLNodeList> itemsForEntity(const QString& entity,
                                                const std::shared_ptr<DyXMLQualifier>& qualifier = nullptr);
    EventRef searchEventWithIdentifier(const QString& uid, const DyCalendarRef& calendar);

    EventRef selectedEvent() const;
    platform::CalendarDate selectedDate() const;
    // The model selects the item; the document takes its calendar's name.
    void setSelectedEvent(const EventRef& event);
    // The model selects the path's calendar; the document takes the path's name.
    void setSelectedDocumentPath(const QString& path);
    QString selectedFileName() const;
    QString selectedEventID() const;
    // The item's calendar is the document's or one it shows.
    bool documentContainsEvent(const EventRef& event) const;

    // Items whose summary, note or an attachment's summary holds the text
    // (ignoring case): events, then to-dos, then notes, each once; nothing
    // for no text or no match.
    std::optional<DyXMLNodeList> itemsWithSearchString(const QString& text);
    static void searchItems(const std::optional<DyXMLNodeList>& items, const QString& text, DyXMLNodeList& result);
    void searchString(const QString& text);

    // CopyPasteSupport: one calendar document whose root "events" holds the
    // items' elements in the order given, whatever their kinds.
    static QString calendarDocumentStringForEvents(const EventList& events);
    static QByteArray calendarDocumentDataForEvents(const EventList& events);

private:
    std::shared_ptr<CalendarDocument> self();
    // A calendar for the URL or the category, the registry's equal one preferred.
    static DyCalendarRef registeredCalendar(const DyCalendarRef& calendar);
    bool installModelForURL(const QUrl& url, bool markLoaded);

    std::shared_ptr<CalendarModel> m_calendarModel;
    unsigned m_sheetCount = 0;
    bool m_hasPrintInfo = false;
};

using CalendarDocumentRef = std::shared_ptr<CalendarDocument>;
