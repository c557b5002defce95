/*
 * Builds the record in steps and leaves out what the calendar lacks: without a unique id it has no
 * node or uid, without a category node no title or url.
 */
#include "daybrook/interchange/DyCalendarSyncSupport.h"

#include "DyDOMModel/DyDocumentLocation.h"
#include "DyXMLParser/StringDyXMLURLStringExtensions.h"
#include "daybrook/interchange/DySyncDataSource.h"
#include "daybrook/model/StringDyStringIDParsing.h"

QVariantMap DyCalendarSyncSupport::dictFromCalendar(const DyCalendar& calendar)
{
    QVariantMap record{{QStringLiteral("com.norwent.syncservices.RecordEntityName"), QString::fromLatin1(DySyncDataSource::kCalendarEntity)}};
    const QString uniqueID = calendar.uniqueID();
    if (!uniqueID.isEmpty()) {
        const QString uid = StringDyStringIDParsing::uidPart(uniqueID);
        // A unique id "x:abc" gives the uid "abc" and a list with the one node
        // "com.norwent.syncservices:abc".
        record.insert(QStringLiteral("com.norwent.daybrook.node"), QVariantList{kRecordPrefix + uid});
        record.insert(QStringLiteral("com.norwent.daybrook.Calendar.uid"), uid);
    }
    const DyXMLNodeRef& node = calendar.category();
    if (!node)
        return record;
    const QString name = node->attributeValueForName(QStringLiteral("name"));
    if (!name.isEmpty())
        record.insert(QStringLiteral("title"), StringDyXMLURLStringExtensions::unpercentEscapeString(name));
    // The href only decides whether the calendar has an address at all; the value written is the
    // used location, and only when its url is valid.
    if (!node->attributeValueForName(QStringLiteral("href")).isEmpty()) {
        const DyDocumentLocation used = calendar.usedLocation();
        if (used.url().isValid())
            record.insert(QStringLiteral("url"), used.key());
    }
    return record;
}
