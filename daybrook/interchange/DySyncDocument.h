#pragma once

#include "daybrook/interchange/DySyncDataSource.h"
#include "daybrook/model/DyRemoteDocument.h"

#include <QString>
#include <QVariantMap>
#include <memory>
#include <optional>

class DySyncDelegate;
class DyXMLDocument;

// One side of a sync session: a remote document whose calendars are the
// session's, with the record store the engine works on. The push side
// ("SyncSession") loads the calendars marked for syncing and turns them into
// records; after the engine has pulled, the side that took part turns the
// records back into calendars and items and writes the new calendars into
// its place in the private temporary folder, from where the calendar tree
// takes them in.
//
// The record mapping (the converter part) keeps the item texts as the
// calendar file writes them, so a date keeps its form: a day stays a day,
// a time in a zone keeps its zone.
class DySyncDocument : public DyRemoteDocument {
public:
    QString className() const override { return QStringLiteral("DySyncDocument"); }
    static QString classExtension() { return QStringLiteral("calendar"); }

    const std::shared_ptr<DySyncDataSource>& dataSource() const { return m_dataSource; }
    void setDataSource(std::shared_ptr<DySyncDataSource> source) { m_dataSource = std::move(source); }

    // --- The calendars: those handed over to load until the list is
    // dropped (prepareToSync, push, pull), then those made from records.
    DyCalendarList calendars() const override;

    // --- Hooks of the remote document
    QString extension() const override { return classExtension(); }
    void willInitWithIdentifier(const QString& identifier) override;
    // Empties the store; the calendars handed over count again.
    void willResetDocument() override;
    // Drops the calendar list; from now on the session's own.
    void willClearDocument() override;
    // Takes the tree's address and sync mark for a calendar the tree knows,
    // and keeps a loaded calendar loaded.
    void willPrepareLoad(const DyCalendarRef& calendar, const DyXMLNodeRef& registeredCategory) override;

    // --- The session
    // Drops the calendar list and tells the store.
    void prepareToSync(DySyncDelegate* delegate);
    // Fills the store from the loaded calendars.
    void finalizePushData();
    // Makes calendars and items from the store and writes the new calendars.
    // A calendar that cannot be written is left out of the calendar list, so
    // that nobody takes in a calendar without a file.
    void finalizePullData();

    // --- The record mapping
    // A pushed item record of a stored item element.
    static QVariantMap userDictFromEvent(const DyXMLNode& element);
    // A new item element of the type ("Appointment", "ToDo") filled from a
    // pulled record; nothing for another type. A value of the wrong kind is
    // left out with a log line.
    static DyXMLNodeRef userRecord(const QVariantMap& record, const QString& type);
    // The category node of a pulled calendar: the remote defaults, then
    // "sync" "yes" and the subscription keys.
    static void willSetItem(DyXMLNode& node, const QVariantMap& record, const QString& identifier);
    static DyCalendarRef calendarFromDict(const QVariantMap& record, const QString& identifier);
    // The calendar document path of a key: its place with the extension "calendar".
    static QString calendarPathForKey(const QString& key);
    static bool hasDocumentsForPath(const QString& path);

    QString documentPathForCalendar(const DyCalendar& calendar) const;
    QString documentPathForCalendarRecord(const QVariantMap& record, const QString& identifier) const;
    QString documentPathForEventRecord(const QVariantMap& record, const QString& identifier) const;
    std::shared_ptr<DyXMLDocument> documentForCalendar(const DyCalendar& calendar, const QString& entity) const;
    // The entity document where a record, taken without its identifier, lands.
    std::shared_ptr<DyXMLDocument> documentForCalendarRecord(const QVariantMap& record, const QString& entity) const;
    std::shared_ptr<DyXMLDocument> documentForEventRecord(const QVariantMap& record, const QString& entity) const;
    bool hasDocumentForCalendar(const DyCalendar& calendar) const;
    void checkDocumentForCalendarRecord(const QVariantMap& record, const QString& identifier);
    bool addCalendarFromDict(const QVariantMap& record, const QString& identifier);
    bool addElementFromDict(const QVariantMap& record, const QString& identifier, const QString& type, const QString& entity);
    bool addRecord(const QVariantMap& record, const QString& type, const QString& identifier, const QString& entity);
    void setupCalendarsFromSession();
    void setupEventsFromSession();
    // One log line for every calendar of the session with documents: its
    // address and what its entity documents hold.
    void logCalendarsFromSession() const;
    // A calendar for every calendar record, loaded and under the session
    // calendar, without documents or registration; nothing when there is none.
    std::optional<DyCalendarList> calendarsInSession();
    // A group node over a calendar record: its title, the session place of
    // the identifier, marked for syncing.
    static DyCalendarRef groupFromDict(const QVariantMap& record, const QString& identifier);
    // Sets the text of the first descendant element named key, or appends
    // such a child holding the text.
    static void addStringValue(const QString& text, const QString& key, DyXMLNode& element);

private:
    std::optional<QVariantMap> calendarRecord(const QString& identifier) const;
    void appendCalendar(const DyCalendarRef& calendar);

    std::shared_ptr<DySyncDataSource> m_dataSource;
    // The calendars made from records, once the loaded list was dropped.
    std::optional<DyCalendarList> m_sessionCalendars;
    bool m_usesSessionCalendars = false;
};
