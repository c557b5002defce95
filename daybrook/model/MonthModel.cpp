/*
 * Files day models in one map under the date's two-digit day text, and answers lookups, lists and
 * counts from that map. The key leaves out month and year, and nothing compares them with the
 * model's own: 3 May and 3 June both give "03". A caller must therefore pick the right month
 * before filing or looking up a day.
 */
#include "daybrook/model/MonthModel.h"

using platform::CalendarDate;

MonthModel::MonthModel(unsigned year, unsigned month)
    : m_year(year), m_month(month)
{
}

MonthModel::MonthModel(const CalendarDate& date)
    : MonthModel(unsigned(date.yearOfCommonEra()), unsigned(date.monthOfYear()))
{
}

QString MonthModel::className() const
{
    return QStringLiteral("MonthModel");
}

QString MonthModel::description() const
{
    return QStringLiteral("%1 numberOfEvents=%2").arg(Object::description()).arg(numberOfEvents());
}

QString MonthModel::keyForDate(const CalendarDate& date)
{
    return date.descriptionWithCalendarFormat(QStringLiteral("%Y/%m"));
}

QString MonthModel::dayKeyForDate(const CalendarDate& date)
{
    return date.descriptionWithCalendarFormat(QStringLiteral("%d"));
}

std::shared_ptr<DayModel> MonthModel::dayModelForDate(const CalendarDate& date) const
{
    const auto found = m_dayDict.find(dayKeyForDate(date));
    return found == m_dayDict.end() ? nullptr : found->second;
}

void MonthModel::setDayModel(const std::shared_ptr<DayModel>& model, const CalendarDate& date)
{
    // A null model unfiles the day instead of being stored, so the map holds no null and the loops
    // below can call through its values unchecked.
    if (model)
        m_dayDict[dayKeyForDate(date)] = model;
    else
        m_dayDict.erase(dayKeyForDate(date));
}

MonthModel::DayModelList MonthModel::dayModels() const
{
    DayModelList models;
    // The map is sorted by key text, and the leading zero makes that day order: "02" comes before
    // "10".
    for (const auto& [key, model] : m_dayDict)
        models.push_back(model);
    return models;
}

std::optional<MonthModel::DayModelList> MonthModel::dayModelsForEvent(const Event& event) const
{
    DayModelList models;
    for (const auto& [key, model] : m_dayDict)
        if (model->containsEvent(event))
            models.push_back(model);
    // A returned list thus has at least one day.
    if (models.empty())
        return std::nullopt;
    return models;
}

std::size_t MonthModel::numberOfEvents() const
{
    std::size_t count = 0;
    for (const auto& [key, model] : m_dayDict)
        count += model->events().size();
    return count;
}

void MonthModel::removeEventsForDocument(const DyXMLDocument& document)
{
    // Days emptied here stay filed.
    for (const auto& [key, model] : m_dayDict)
        model->removeEventsForDocument(document);
}

// ================= MonthModelCreation

std::shared_ptr<MonthModel> MonthModel::monthModelWithYear(unsigned year, unsigned month)
{
    return std::make_shared<MonthModel>(year, month);
}

std::shared_ptr<MonthModel> MonthModel::monthModelForDate(const CalendarDate& date)
{
    return std::make_shared<MonthModel>(date);
}
