/*
 * Keeps five separate lists of booked items on top of a person. The public methods hold no logic
 * of their own: they pass the call on to the matching RecordList, together with this employee for
 * changes, so the rules for adding, removing and back references sit in one place.
 */
#pragma once

#include "daybrookLogic/Person.h"
#include "daybrookLogic/ToManyList.h"

// Declarations are enough here, since the lists hold pointers. They also keep this header free of
// the item headers.
class Event;
class Expense;
class Task;
class TravelTime;
class WorkTime;

// A person of the time-tracking records, with the items booked for them.
// The lists (RecordList) exist only once given (by key); until then adding
// and removing do nothing. An item refers back to its employee weakly.
class Employee : public Person {
public:
    // An empty optional means the list was never given; an optional with an empty vector is a list
    // that exists and can be added to.
    template <class T> using OptionalList = std::optional<std::vector<std::shared_ptr<T>>>;

    QString className() const override;
    const platform::KeyTableBase& keyTable() const override;

    // The result refers to a list that addToEvents() and removeFromEvents() may change, so take a
    // copy before calling them in a loop over it. The same holds for the other four lists.
    const OptionalList<Event>& events() const { return m_events.get(); }
    void setEvents(const OptionalList<Event>& events) { m_events.set(*this, events); }
    void addToEvents(const std::shared_ptr<Event>& event) { m_events.add(*this, event); }
    void removeFromEvents(const std::shared_ptr<Event>& event) { m_events.remove(*this, event); }

    const OptionalList<Task>& tasks() const { return m_tasks.get(); }
    void setTasks(const OptionalList<Task>& tasks) { m_tasks.set(*this, tasks); }
    void addToTasks(const std::shared_ptr<Task>& task) { m_tasks.add(*this, task); }
    void removeFromTasks(const std::shared_ptr<Task>& task) { m_tasks.remove(*this, task); }

    const OptionalList<TravelTime>& travelTimes() const { return m_travelTimes.get(); }
    void setTravelTimes(const OptionalList<TravelTime>& travelTimes) { m_travelTimes.set(*this, travelTimes); }
    void addToTravelTimes(const std::shared_ptr<TravelTime>& travelTime) { m_travelTimes.add(*this, travelTime); }
    void removeFromTravelTimes(const std::shared_ptr<TravelTime>& travelTime) { m_travelTimes.remove(*this, travelTime); }

    const OptionalList<Expense>& expenses() const { return m_expenses.get(); }
    void setExpenses(const OptionalList<Expense>& expenses) { m_expenses.set(*this, expenses); }
    void addToExpenses(const std::shared_ptr<Expense>& expense) { m_expenses.add(*this, expense); }
    void removeFromExpenses(const std::shared_ptr<Expense>& expense) { m_expenses.remove(*this, expense); }

    const OptionalList<WorkTime>& workTimes() const { return m_workTimes.get(); }
    void setWorkTimes(const OptionalList<WorkTime>& workTimes) { m_workTimes.set(*this, workTimes); }
    void addToWorkTimes(const std::shared_ptr<WorkTime>& workTime) { m_workTimes.add(*this, workTime); }
    void removeFromWorkTimes(const std::shared_ptr<WorkTime>& workTime) { m_workTimes.remove(*this, workTime); }

protected:
    std::shared_ptr<Person> newInstance() const override;

private:
    // A further list needs a member here, its four methods above and its key in
    // Employee::keyTable().
    RecordList<Event> m_events;
    RecordList<Task> m_tasks;
    RecordList<TravelTime> m_travelTimes;
    RecordList<Expense> m_expenses;
    RecordList<WorkTime> m_workTimes;
};
