#pragma once

#include <daybrook/interchange/StringVContentParsingExtension.h>
#include <daybrook/interchange/VContentRecord.h>

#include <DyDOMModel/DyXMLDocument.h>
#include <DyDOMModel/DyXMLElement.h>
#include <DyXMLControl/DyXMLEditingContext.h>
#include <DyXMLControl/DyXMLGenericRecord.h>
#include <daybrookLogic/Appointment.h>
#include <daybrookLogic/Event.h>
#include <daybrook/model/Event+EventItemExtensions.h>

#include <support/QtPrinters.h>
#include <support/TestDates.h>

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <ostream>
#include <vector>

// Item records placed in documents of their entity, as the calendar keeps
// them, and bound to their domain objects. The documents live as long as
// the holder.
struct BoundItems {
    std::vector<std::shared_ptr<DyXMLDocument>> documents;
    std::vector<std::shared_ptr<DyXMLGenericRecord>> records;
    std::vector<std::shared_ptr<Event>> events;
};

inline BoundItems bindRecords(const std::vector<VContentRecord>& items)
{
    BoundItems bound;
    const std::pair<const char*, const char*> entities[] = {{"Appointment", "events"}, {"ToDo", "todos"}, {"Note", "notes"}};
    std::map<QString, std::shared_ptr<DyXMLDocument>> byKind;
    for (const auto& [kind, entity] : entities) {
        auto document = DyXMLEditingContext::documentWithElements(std::nullopt, QString::fromLatin1(entity));
        byKind[QString::fromLatin1(kind)] = document;
        bound.documents.push_back(document);
    }
    for (const VContentRecord& item : items) {
        const auto document = byKind[item.name()];
        EXPECT_TRUE(document) << item.name().toStdString();
        if (!document)
            continue;
        std::shared_ptr<DyXMLElement> section;
        for (const char* name : {"events", "todos", "notes"})
            if (!section)
                section = document->elementWithName(QString::fromLatin1(name));
        auto node = std::dynamic_pointer_cast<DyXMLGenericRecord>(item.appendToNode(*document, section));
        EXPECT_TRUE(node) << item.xmlString().toStdString();
        if (!node)
            continue;
        node->valueForKey(QStringLiteral("uid")); // binds the domain object
        bound.records.push_back(node);
        bound.events.push_back(std::dynamic_pointer_cast<Event>(node->userObjectRef()));
    }
    return bound;
}

// The records of V-content bytes, bound.
inline BoundItems readItems(const QByteArray& data, QVariantMap* configuration = nullptr)
{
    return bindRecords(StringVContentParsingExtension::vContentWithData(data, configuration));
}

// An appointment between two dates of dateOf's forms, with a summary.
inline std::shared_ptr<Appointment> appointmentWithSummary(const QString& start, const QString& end, const QString& summary)
{
    auto event = std::make_shared<Appointment>();
    event->setStartTime(dateOf(start));
    event->setEndTime(dateOf(end));
    event->setSummary(platform::AttributedString(summary));
    return event;
}

// The texts of exports about the item's own start and end: its date, and
// its time span.
inline QString exportDateText(const Event& event)
{
    return EventItemExtensions::eventDateDescription(event, 2, platform::CalendarDate());
}
inline QString exportTimeText(const Event& event)
{
    return EventItemExtensions::eventDurationDescription(event, 2, platform::CalendarDate());
}
