#pragma once

#include "DyDOMModel/DyXMLDocument.h"
#include "DyDOMModel/DyXMLElement.h"
#include "DyXMLControl/DyXMLDocumentConverter.h"
#include "DyXMLControl/DyXMLEditingContext.h"
#include "daybrook/model/DyCalendar.h"
#include "platform/core/ClassRegistry.h"

#include <QStringList>

// Stand-ins for the interchange layer's converters, registered by their
// class names when a test program that includes this header loads.
namespace converterdoubles {

// The uids of the items of an entity document as it would be written (an
// item's values reach its element when the document is written).
inline QStringList uidsOf(const DyXMLDocument& document, const QString& entity)
{
    QStringList uids;
    const auto written = DyXMLDocument::documentWithString(document.description());
    if (const auto section = written ? written->elementWithName(entity) : nullptr)
        for (const DyXMLNodeRef& child : section->childEnumerator())
            if (child && child->isElementNode())
                uids.append(child->attributeValueForName(QStringLiteral("uid")));
    return uids;
}

// The iCalendar converter's stand-in. Its text: "EVENT:<uid>" and
// "TODO:<uid>" lines, an optional "MESSAGE:<text>" line, and "NONOTES" when
// the notes document cannot be made. Written back: "BEGIN:VCALENDAR", the
// writing context's calendar name, one line per item, "END:VCALENDAR".
class ICalendarDouble : public DyXMLDocumentConverter {
public:
    bool canInitWithURL(const QUrl& url) const override
    {
        const QString extension = url.path().section(QLatin1Char('.'), -1);
        return extension == u"ics" || extension == u"vcs";
    }
    bool canConvertToType(const QString& type) const override
    {
        return type == u"iCalendar files" || type == u"vCal files";
    }
    std::optional<QByteArray> dataForDocuments(const DocumentList& documents, const QString&,
                                               const QVariantMap& contextInfo) const override
    {
        if (documents.empty())
            return std::nullopt;
        QByteArray text = "BEGIN:VCALENDAR\n";
        if (const auto calendar = contextInfo.value(QStringLiteral("Calendar")).value<DyCalendarRef>())
            text += "X-CALENDAR:" + calendar->localizedName().toUtf8() + "\n";
        for (const auto& document : documents) {
            for (const QString& uid : uidsOf(*document, QStringLiteral("events")))
                text += "EVENT:" + uid.toUtf8() + "\n";
            for (const QString& uid : uidsOf(*document, QStringLiteral("todos")))
                text += "TODO:" + uid.toUtf8() + "\n";
        }
        return text + "END:VCALENDAR\n";
    }
    std::optional<ConvertedCalendar> convertedDocumentsByEntity() override
    {
        QString events, todos, message;
        bool notes = true;
        for (const QString& line : QString::fromUtf8(data()).split(QLatin1Char('\n'))) {
            if (line.startsWith(u"EVENT:"))
                events += QStringLiteral("<Appointment uid=\"%1\" startTime=\"2006-05-02 10:00:00\"/>").arg(line.mid(6));
            else if (line.startsWith(u"TODO:"))
                todos += QStringLiteral("<ToDo uid=\"%1\"/>").arg(line.mid(5));
            else if (line.startsWith(u"MESSAGE:"))
                message = line.mid(8);
            else if (line == u"NONOTES")
                notes = false;
        }
        ConvertedCalendar converted;
        auto document = [](const QString& entity, const QString& items) {
            return DyXMLDocument::documentWithString(
                QStringLiteral("%1<%2>%3</%2>\n").arg(DyXMLEditingContext::documentHeader(), entity, items));
        };
        converted.documents.insert(QStringLiteral("events"), document(QStringLiteral("events"), events));
        converted.documents.insert(QStringLiteral("todos"), document(QStringLiteral("todos"), todos));
        converted.documents.insert(QStringLiteral("notes"), notes ? document(QStringLiteral("notes"), QString()) : nullptr);
        converted.configDict = QVariantMap{{QStringLiteral("X-WR-CALNAME"), QStringLiteral("Converted")},
                                           {QStringLiteral("message"), message}};
        return converted;
    }
};

// The HTML converter's stand-in: a row per item; the page puts the rows
// into the context's title.
class HTMLDouble : public DyXMLDocumentConverter {
public:
    bool canConvertToType(const QString& type) const override { return type == u"HTML"; }
    // The rows in UTF-8, or in Latin-1 for any other encoding of the context.
    std::optional<QByteArray> dataForDocuments(const DocumentList& documents, const QString&,
                                               const QVariantMap& contextInfo) const override
    {
        QString rows;
        for (const auto& document : documents)
            for (const QString& uid : uidsOf(*document, QStringLiteral("events")))
                rows += QStringLiteral("<tr>%1 \u00e9</tr>").arg(uid);
        const int encoding = contextInfo.value(QStringLiteral("Encoding")).toInt();
        return encoding == 0 || encoding == 4 ? rows.toUtf8() : rows.toLatin1();
    }
    QString finishConvertedString(const QString& text, const QVariantMap& contextInfo) const override
    {
        return QStringLiteral("<h1>%1</h1>%2").arg(contextInfo.value(QStringLiteral("Title")).toString(), text);
    }
};

inline const platform::ClassRegistration<DyXMLDocumentConverter, ICalendarDouble> iCalendarDouble("DyiCalendarConverter");
inline const platform::ClassRegistration<DyXMLDocumentConverter, HTMLDouble> htmlDouble("DyHTMLCalendarConverter");

} // namespace converterdoubles

using converterdoubles::HTMLDouble;
using converterdoubles::ICalendarDouble;
using converterdoubles::uidsOf;
