#pragma once

#include "DyDOMModel/DyXMLNode.h"
#include "daybrook/model/DyCalendar.h"
#include "daybrook/model/DyCalendarDocument.h"
#include "daybrook/model/DyCalendarURLLoading.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <vector>

class CalendarModel;
class Event;

// A document without a file and without windows of its own that shows
// calendars no calendar file of the user stands behind: the preview of a
// calendar about to be subscribed to, and the calendars of a sync session. It
// holds one calendar of its own (whose category node is the document's
// group), optionally further calendars, a calendar model over them, and an
// identifier that names its place. Its calendars are registered with the
// calendar manager and loaded by the loader like those of any calendar
// document; the loaded data ends in its model.
//
// Places are in the process's private temporary folder, named by the
// identifier's uid part made one safe file name. Made in two steps (make,
// then initWithIdentifier), so that a subclass's hooks answer from the start.
// Main thread only.
class DyRemoteDocument : public DyCalendarDocument, public DyCalendarURLLoading {
public:
    using EventList = std::vector<std::shared_ptr<Event>>;

    DyRemoteDocument();
    ~DyRemoteDocument() override;
    QString className() const override { return QStringLiteral("DyRemoteDocument"); }

    // --- Class operations (of this class; a subclass answers its own
    // through the virtual forms below)
    // A new document of the class T, initialised with the identifier and
    // the calendar (nothing: one made from the identifier).
    template <class T = DyRemoteDocument>
    static std::shared_ptr<T> documentWithIdentifier(const QString& identifier, const DyCalendarRef& calendar = nullptr)
    {
        auto document = std::make_shared<T>();
        document->initWithIdentifier(identifier, calendar);
        return document;
    }
    static DyCalendarRef calendarWithIdentifier(const QString& identifier);
    // A calendar over a new "Category" node filled from the dictionary.
    static DyCalendarRef calendarFromDict(const QVariantMap& dictionary, const QString& identifier);
    // Fills a node from {"url": the calendar's address, "local": its local
    // copy, "title": its name} (each optional, URLs as QUrl or text).
    static void willSetItem(DyXMLNode& node, const QVariantMap& dictionary, const QString& identifier);
    // The place of a key: the file URL text of the key's uid part, made one
    // safe name, in the private temporary folder; nothing without that folder.
    static QString pathForKey(const QString& key);
    // The key of the entity's document inside the place of the key.
    static QString pathForKey(const QString& key, const QString& entity);
    static QString classExtension() { return QStringLiteral("ics"); }

    // --- Making. An empty identifier is the assertion failure "identifier required".
    void initWithIdentifier(const QString& identifier, const DyCalendarRef& calendar = nullptr);

    const QString& identifier() const { return m_identifier; }
    void setIdentifier(const QString& identifier) { m_identifier = identifier; }

    // --- DyCalendarDocument
    // The model's calendar while there is a model, else the one held.
    DyCalendarRef calendar() const override;
    // A calendar of the same address (or none) takes over the old one's
    // node, load status and loaded data; a new model is made over it.
    void setCalendar(const DyCalendarRef& calendar) override;
    // The further calendars (empty when none).
    DyCalendarList calendars() const override { return m_calendars.value_or(DyCalendarList()); }
    const std::optional<DyCalendarList>& shownCalendars() const { return m_calendars; }
    // Rebuilds the group's children from the calendars, registers a category
    // tree holding the group under the tree key, registers the calendars,
    // makes a new model over the repository name and starts loading.
    void setCalendars(const std::optional<DyCalendarList>& calendars);
    void registerCalendars(const std::optional<DyCalendarList>& calendars);
    CalendarModel* calendarModel() const override { return m_calendarModel.get(); }
    const std::shared_ptr<CalendarModel>& sharedCalendarModel() const { return m_calendarModel; }
    void setCalendarModel(const std::shared_ptr<CalendarModel>& model) { m_calendarModel = model; }
    // Kept for the document's users; never read here.
    const std::optional<EventList>& events() const { return m_events; }
    void setEvents(const std::optional<EventList>& events) { m_events = events; }

    // The place of the identifier with the extension appended.
    QString documentRepositoryName() const override;
    // The key under which the document's own category tree is registered.
    QString treeKey() const;
    // A remote document has no window controller.
    platform::ObjectRef firstWindowController() const { return nullptr; }
    // Releases the document's calendars from the calendar manager.
    void close();

    // --- Loading callbacks: the data goes to the model.
    void URLDidFinishLoadingData(const DyDocumentLocation& location, const QByteArray& data,
                                 const DyDocumentLocation& alternate) override;
    void URLResourceDidCancelLoading(const DyDocumentLocation& location, const DyDocumentLocation& alternate) override;
    void URLResourceDidFailLoadingWithReason(const DyDocumentLocation& location, const QString& reason,
                                             const DyDocumentLocation& alternate) override;
    // Bytes of the location (read from the file for a file location given
    // without bytes) to the model, typed by the location's extension.
    void setData(const QByteArray& data, const DyDocumentLocation& location, const DyDocumentLocation& alternate);

    // --- What a subclass changes
    // "ics" here.
    virtual QString extension() const { return classExtension(); }
    // The document's own calendar when none is given: calendarWithIdentifier here.
    virtual DyCalendarRef newCalendarWithIdentifier(const QString& identifier) const;
    // Hooks, called at fixed points.
    virtual void willInitWithIdentifier(const QString& identifier) {}
    virtual void willResetDocument() {}
    // Lets the further calendars go; never called here, subclasses do.
    virtual void willClearDocument() { m_calendars.reset(); }
    // Marks the calendar for refresh and shows its node; the registered
    // node of the tree is not used here.
    virtual void willPrepareLoad(const DyCalendarRef& calendar, const DyXMLNodeRef& registeredCategory);

private:
    std::shared_ptr<DyCalendarDocument> self();
    void replaceModel(const DyCalendarRef& calendar, const DyDocumentLocation& document);

    std::optional<DyCalendarList> m_calendars;
    QString m_identifier;
    DyCalendarRef m_calendar;
    std::optional<EventList> m_events;
    std::shared_ptr<CalendarModel> m_calendarModel;
};
