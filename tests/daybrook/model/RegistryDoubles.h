/*
 * Gives tests an in-memory document whose repository name is set at construction and whose one
 * calendar can be replaced.
 */
#pragma once

#include "daybrook/model/DyCalendarDocument.h"

// A document that shows calendars, named by its document path.
class TestDocument : public DyCalendarDocument {
public:
    explicit TestDocument(QString name) : m_name(std::move(name)) {}
    QString documentRepositoryName() const override { return m_name; }
    DyCalendarRef calendar() const override { return m_calendar; }
    void setCalendar(const DyCalendarRef& calendar) override { m_calendar = calendar; }
    // A null calendar yields an empty list, so callers never meet a null entry.
    DyCalendarList calendars() const override { return m_calendar ? DyCalendarList{m_calendar} : DyCalendarList(); }

private:
    QString m_name;
    DyCalendarRef m_calendar;
};
