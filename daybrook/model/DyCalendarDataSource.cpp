/*
 * Builds one flat, sorted item list from a request dictionary: it asks the model once for each
 * entity whose status list is not empty, collects the stored items and lets the calendar model add
 * the occurrences of repeated ones. A working copy of the dictionary, with a few keys set, goes to
 * both the fetch and the repetition step, so they share one range. Nothing is kept between calls.
 */
#include "daybrook/model/DyCalendarDataSource.h"

#include "DyXMLControl/DyXMLGenericRecord.h"
#include "daybrook/model/CalendarModel.h"
#include "daybrook/model/DyDataSourceFetchExtensions.h"
#include "daybrook/model/EventSort.h"

using platform::CalendarDate;

DyCalendarDataSource::EventList DyCalendarDataSource::eventsFromModel(DyEventFetching& model, const QVariantMap& userInfo)
{
    const QVariant fromDate = userInfo.value(QStringLiteral("fromDate"));
    const QVariant toDate = userInfo.value(QStringLiteral("toDate"));
    const bool hasFrom = fromDate.value<CalendarDate>().isValid();
    const bool hasTo = toDate.value<CalendarDate>().isValid();
    // One valid date is enough to limit the list: with just fromDate and no theme, displayAll is
    // false. The theme * wins over both dates.
    const bool displayAll = (!hasFrom && !hasTo) || userInfo.value(QStringLiteral("durationTheme")).toString() == u"*";

    QVariantMap values = userInfo;
    values.insert(QStringLiteral("displayAll"), displayAll);
    if (hasFrom)
        values.insert(QStringLiteral("fromDate"), fromDate);
    if (hasTo)
        values.insert(QStringLiteral("toDate"), toDate);

    EventList list;
    for (const QString& entity : CalendarModel::entities()) {
        const QVariantList statuses = userInfo.value(entity).toList();
        if (statuses.isEmpty())
            continue;
        values.insert(QStringLiteral("filterArray"), statuses);
        const auto specification = DyXMLFetchSpecification::fetchSpecificationWithEntityName(
            entity, DyDataSourceFetchExtensions::verifyFetchSelector(), values);
        const auto elements = model.eventsForFetchSpecification(specification);
        if (!elements)
            continue;
        for (const DyXMLNodeRef& element : *elements) {
            const auto record = std::dynamic_pointer_cast<DyXMLGenericRecord>(element);
            if (auto item = record ? std::dynamic_pointer_cast<Event>(record->userObjectRef()) : nullptr)
                list.push_back(std::move(item));
        }
    }

    const auto calendarModel =
        std::dynamic_pointer_cast<CalendarModel>(userInfo.value(QStringLiteral("calendarModel")).value<platform::ObjectRef>());
    // The list is moved in and replaced by the answer, so an answer of nothing leaves it empty.
    if (hasFrom && hasTo && calendarModel)
        list = calendarModel->addRepeatedTo(std::move(list), values).value_or(EventList());

    EventSort::sortEvents(list, userInfo.value(QStringLiteral("sort")).toString() == u"ascending");
    return list;
}
