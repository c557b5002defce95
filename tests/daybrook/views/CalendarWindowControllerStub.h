#pragma once

// The questions a document asks of a calendar window's controller, each
// answered with nothing: test doubles override what their test looks at.
#include "daybrook/views/DyCalendarWindowControllerSupport.h"

class CalendarWindowControllerStub : public DyCalendarWindowControllerSupport {
public:
    void setSheetCount(unsigned) override {}
    unsigned sheetCount() const override { return 0; }
    QString calendarLayoutKey() const override { return QString(); }
    QString calendarName() const override { return QString(); }
    CalendarLayout* calendarLayout() const override { return nullptr; }
    platform::View* calendarView() const override { return nullptr; }
    DyXMLNodeRef selectedCategory() const override { return nullptr; }
    void newBookmark(platform::Object*) override {}
    void newCalendarOfType(const QString&, bool) override {}
    void saveLayout() override {}
    void updateViews(bool) override {}
    void willRemove() override {}
};
