#pragma once

#include "daybrookLogic/Person.h"

class Event;
class Expense;
class Task;
class TravelTime;
class WorkTime;

// A person of the time-tracking records, with the items booked for them.
// The lists exist only once given (by key); until then adding and removing
// do nothing.
class Employee : public Person {
public:
    template <class T> using OptionalList = std::optional<std::vector<std::shared_ptr<T>>>;

    QString className() const override;
    const platform::KeyTableBase& keyTable() const override;

    const OptionalList<Event>& events() const { return m_events; }
    void setEvents(const OptionalList<Event>& events);
    void addToEvents(const std::shared_ptr<Event>& event);
    void removeFromEvents(const std::shared_ptr<Event>& event);

    const OptionalList<Task>& tasks() const { return m_tasks; }
    void setTasks(const OptionalList<Task>& tasks);
    void addToTasks(const std::shared_ptr<Task>& task);
    void removeFromTasks(const std::shared_ptr<Task>& task);

    const OptionalList<TravelTime>& travelTimes() const { return m_travelTimes; }
    void setTravelTimes(const OptionalList<TravelTime>& travelTimes);
    void addToTravelTimes(const std::shared_ptr<TravelTime>& travelTime);
    void removeFromTravelTimes(const std::shared_ptr<TravelTime>& travelTime);

    const OptionalList<Expense>& expenses() const { return m_expenses; }
    void setExpenses(const OptionalList<Expense>& expenses);
    void addToExpenses(const std::shared_ptr<Expense>& expense);
    void removeFromExpenses(const std::shared_ptr<Expense>& expense);

    const OptionalList<WorkTime>& workTimes() const { return m_workTimes; }
    void setWorkTimes(const OptionalList<WorkTime>& workTimes);
    void addToWorkTimes(const std::shared_ptr<WorkTime>& workTime);
    void removeFromWorkTimes(const std::shared_ptr<WorkTime>& workTime);

protected:
    std::shared_ptr<Person> newInstance() const override;

private:
    OptionalList<Event> m_events;
    OptionalList<Task> m_tasks;
    OptionalList<TravelTime> m_travelTimes;
    OptionalList<Expense> m_expenses;
    OptionalList<WorkTime> m_workTimes;
};
