#pragma once

#include <DyDOMModel/DyXMLNode.h>
#include <DyXMLControl/DyXMLDocumentConverter.h>
#include <daybrook/model/DyCalendar.h>
#include <platform/core/Object.h>

#include <QByteArray>
#include <QHash>
#include <QString>
#include <memory>
#include <optional>

// Merges a local calendar into a copy of it read from a server (iCalendar
// data): items are matched by uid and recurrence id (a series shares its uid
// with the items that replace its occurrences); an item only the local
// calendar has is added, an item the local calendar holds with a higher
// sequence number takes the server's place (a local edit is published), and
// every other server item stays as it is, a server item without uid too
// (logged). The outcome goes to the delegate, when it is a DyMergeDelegate:
// mergeCompleteWithData with the merged copy written as iCalendar with the
// calendar's context, or mergeHasConflict. The local calendar is not changed.
class DyMergeController : public platform::Object {
public:
    enum State { MissingDocument = -1, NoDifference = 0, Differences = 1 };

    QString className() const override;

    // A new controller that has merged and told the delegate before it returns.
    static std::shared_ptr<DyMergeController> mergeCalendar(const DyCalendarRef& calendar, const QByteArray& data,
                                                            const std::shared_ptr<platform::Object>& delegate);
    void initWithCalendar(const DyCalendarRef& calendar, const QByteArray& data,
                          const std::shared_ptr<platform::Object>& delegate);

    // State 0, converts the data with the registered iCalendar converter,
    // merges, tells the delegate.
    void doMergeWith(const QByteArray& data);
    // Whether the merge could be done (the server copy has its documents and
    // the calendar a place); fills the merged items.
    bool mergeCalendarWithDictionary(const DyXMLDocumentConverter::ConvertedCalendar& server);

    int mergeState() const { return m_mergeState; }
    // The merged items, events, to-dos and notes in this order.
    const DyXMLNodeList& mergedItems() const { return m_merged; }

    // The index of records by the key of their uid (and recurrence id); when
    // two share one, the later wins. Records without uid are left out.
    static QHash<QString, DyXMLNodeRef> eventDictionary(const DyXMLNodeList& records);
    // The matching key of a record: its uid, and the moment of its recurrence
    // id when it has one; nothing without uid.
    static QString keyForRecord(const DyXMLNode& record);
    // The item elements of the entity's section of a calendar document.
    static DyXMLNodeList itemsOfEntity(const std::shared_ptr<DyXMLDocument>& document, const QString& entity);

private:
    DyCalendarRef m_calendar;
    std::shared_ptr<platform::Object> m_delegate;
    int m_mergeState = NoDifference;
    DyXMLNodeList m_merged;
};
