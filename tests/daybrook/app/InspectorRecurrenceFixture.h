#pragma once

#include "CalendarWindowFixture.h"

#include "tests/platform/ui/UITestSupport.h"

#include "Datefold/DyDateField.h"
#include "DyXMLControl/DyXMLGenericRecord.h"
#include "daybrook/inspector/InspectorController.h"
#include "daybrook/inspector/InspectorNoSubviewController.h"
#include "daybrook/inspector/InspectorRRuleMonthController.h"
#include "daybrook/inspector/InspectorRRuleWeekController.h"
#include "daybrook/inspector/InspectorRRuleYearController.h"
#include "daybrook/inspector/InspectorRecurrenceController.h"
#include "daybrook/model/CalendarModel.h"
#include "daybrook/model/DayModel.h"
#include "daybrookLogic/Event.h"
#include "daybrookLogic/Recurrence.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UndoManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Event.h"
#include "platform/ui/Matrix.h"
#include "platform/ui/PopUpButton.h"
#include "platform/ui/TextField.h"

#include <QCoreApplication>

// The calendar "Work" (now is Wednesday 10 March 2027, 15:45) with:
// MO a Monday item of last Monday; TH a Thursday item; S a weekly series on
// Mondays from 1 March with two changed occurrences (8 and 15 March); days
// for the monthly and yearly rules (D31 the 31st, F29 Friday the 29th, T8
// Tuesday the 8th, SU3 the third Sunday of May); L a locked weekly series;
// the to-dos ND without start and DUE due next Wednesday. The inspector
// shows its Repeat page over the calendar window.
class InspectorRecurrenceTest : public CalendarWindowFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        CalendarWindowController::registerClass();
        m_file = writeCalendar(
            QStringLiteral("Work"),
            QStringLiteral(
                "<Appointment startTime=\"2027-03-08 09:00:00\" endTime=\"2027-03-08 10:00:00\" uid=\"MO\"><summary>Monday</summary></Appointment>\n"
                "<Appointment startTime=\"2027-03-11 09:00:00\" endTime=\"2027-03-11 10:00:00\" uid=\"TH\"/>\n"
                "<Appointment startTime=\"2027-03-01 08:00:00\" endTime=\"2027-03-01 08:30:00\" uid=\"S\">"
                "<recurrence frequence=\"weekly\" interval=\"1\" byDay=\"mo\"/></Appointment>\n"
                "<Appointment startTime=\"2027-03-08 14:00:00\" endTime=\"2027-03-08 14:30:00\" recurid=\"2027-03-08 08:00:00\" uid=\"S\"/>\n"
                "<Appointment startTime=\"2027-03-15 14:00:00\" endTime=\"2027-03-15 14:30:00\" recurid=\"2027-03-15 08:00:00\" uid=\"S\"/>\n"
                "<Appointment startTime=\"2027-03-31 09:00:00\" endTime=\"2027-03-31 10:00:00\" uid=\"D31\"/>\n"
                "<Appointment startTime=\"2027-01-29 09:00:00\" endTime=\"2027-01-29 10:00:00\" uid=\"F29\"/>\n"
                "<Appointment startTime=\"2027-06-08 09:00:00\" endTime=\"2027-06-08 10:00:00\" uid=\"T8\"/>\n"
                "<Appointment startTime=\"2027-05-16 09:00:00\" endTime=\"2027-05-16 10:00:00\" uid=\"SU3\"/>\n"
                "<Appointment startTime=\"2027-03-12 09:00:00\" endTime=\"2027-03-12 10:00:00\" uid=\"L\" locked=\"true\">"
                "<recurrence frequence=\"monthly\" interval=\"2\" count=\"4\" byRange=\"byMonthDay:12\"/></Appointment>\n"),
            QStringLiteral("<ToDo uid=\"ND\"><summary>No start</summary></ToDo>\n"
                           "<ToDo startTime=\"2027-03-01 08:00:00\" expirationTime=\"2027-03-17 12:00:00\" uid=\"DUE\"/>\n"));
        writeTree(QStringLiteral("<Category uid=\"W\" name=\"Work\" display=\"true\" href=\"file://@DIR@/Work.calendar\"/>\n"));
        m_document = open(m_file);
        ASSERT_TRUE(m_document);
        m_controller = dynamic_cast<CalendarWindowController*>(m_document->windowControllers().front().get());
        ASSERT_TRUE(m_controller);
        // The days of the items, as the pages that show them have built them.
        m_document->calendarModel()->dayModelsFromDate(at(2027, 1, 1, 0), at(2027, 7, 1, 0));
        m_controller->window()->makeKeyAndOrderFront();
        m_controller->window()->makeMainWindow();
        m_inspector = std::make_shared<InspectorController>();
        m_inspector->showWindow(nullptr);
        m_inspector->showInspectorByTag(1);
        platform::NotificationCenter::defaultCenter().addObserver(
            m_inspector, QStringLiteral("EventChanged"), QVariant(), [this](const platform::Notification&) { ++m_changes; });
    }
    void TearDown() override
    {
        if (m_inspector) {
            platform::NotificationCenter::defaultCenter().removeObserver(m_inspector.get());
            if (m_inspector->isWindowLoaded())
                m_inspector->window()->close();
        }
        m_inspector.reset();
        m_second.reset();
        if (m_document && m_document->calendarModel())
            m_document->calendarModel()->setChanged(false);
        CalendarWindowFixture::TearDown();
    }

    std::shared_ptr<Event> item(const char* uid) const
    {
        for (const auto& list : {m_document->events(), m_document->todos()})
            for (const DyXMLNodeRef& element : list.value_or(DyXMLNodeList())) {
                const auto record = std::dynamic_pointer_cast<DyXMLGenericRecord>(element);
                const auto event = record ? std::dynamic_pointer_cast<Event>(record->boundUserObject()) : nullptr;
                if (event && event->uid() == QLatin1String(uid) && !event->recurid().isValid())
                    return event;
            }
        return nullptr;
    }
    // The inspector shows the item (the Repeat page, or the message in its place).
    InspectorRecurrenceController* inspect(const char* uid)
    {
        m_inspector->setEvent(item(uid));
        m_changes = 0;
        return pane();
    }
    InspectorRecurrenceController* pane() const
    {
        return dynamic_cast<InspectorRecurrenceController*>(m_inspector->currentInspector());
    }
    platform::Window& panel() const { return *m_inspector->window(); }
    platform::UndoManager& undo() const { return *m_document->undoManager(); }

    // The stored rule in short: "weekly/1 count - until - byDay th byRange -", or "none".
    static QString rule(const std::shared_ptr<Event>& event)
    {
        const std::shared_ptr<Recurrence> r = event ? event->recurrence() : nullptr;
        if (!r)
            return QStringLiteral("none");
        const auto orDash = [](const QString& text) { return text.isEmpty() ? QStringLiteral("-") : text; };
        return QStringLiteral("%1/%2 count %3 until %4 byDay %5 byRange %6")
            .arg(r->frequence(), r->interval() ? QString::number(*r->interval()) : QStringLiteral("-"),
                 r->count() ? QString::number(*r->count()) : QStringLiteral("-"),
                 orDash(r->until().isValid() ? r->until().descriptionWithCalendarFormat(QStringLiteral("%Y-%m-%d %H:%M:%S"))
                                             : QString()),
                 orDash(r->byDay()), orDash(r->byRange()));
    }
    QString rule(const char* uid) const { return rule(item(uid)); }

    // ---- Input through the panel's queue.
    // The pop-up item with the tag, as the user chooses it.
    static void choose(platform::PopUpButton* button, int tag)
    {
        ASSERT_TRUE(button);
        const int index = button->indexOfItemWithTag(tag);
        ASSERT_GE(index, 0) << tag;
        button->chooseItemAtIndex(index);
        QCoreApplication::processEvents();
    }
    // A click in the middle of the matrix cell with the tag.
    void clickCell(platform::Matrix* matrix, int tag)
    {
        ASSERT_TRUE(matrix);
        const platform::CellRef cell = matrix->cellWithTag(tag);
        ASSERT_TRUE(cell) << tag;
        int row = 0;
        int column = 0;
        ASSERT_TRUE(matrix->getRowColumnOfCell(cell.get(), &row, &column));
        const platform::Rect frame = matrix->convertRectToView(matrix->cellFrameAtRow(row, column), nullptr);
        uitest::click(panel(), platform::Point(frame.midX(), frame.midY()));
        QCoreApplication::processEvents();
    }
    // Types the text over the field's text and presses Return.
    void type(platform::TextField* field, const QString& text)
    {
        ASSERT_TRUE(field);
        ASSERT_TRUE(panel().makeFirstResponder(field));
        uitest::pressKey(panel(), QStringLiteral("a"), platform::CommandKeyMask);
        if (text.isEmpty())
            uitest::pressKey(panel(), platform::DeleteCharacter);
        else
            uitest::typeText(panel(), text);
        uitest::pressKey(panel(), u'\r');
        QCoreApplication::processEvents();
    }
    static void click(platform::Button* button)
    {
        ASSERT_TRUE(button);
        button->performClick();
        QCoreApplication::processEvents();
    }
    static QList<int> onTags(const platform::Matrix* matrix)
    {
        QList<int> tags;
        for (const platform::CellRef& cell : matrix->cells())
            if (cell->state() == 1)
                tags.append(cell->tag());
        return tags;
    }

    // The uids a document's day models file from the first to the last day, days apart by "|".
    static QString days(const CalendarDocument& document, const platform::CalendarDate& from, const platform::CalendarDate& to)
    {
        QStringList days;
        for (const auto& day : document.calendarModel()->dayModelsFromDate(from, to)) {
            QStringList uids;
            for (const auto& event : day->events())
                uids += event->uid();
            days += uids.isEmpty() ? QStringLiteral("-") : uids.join(u' ');
        }
        return days.join(QStringLiteral(" | "));
    }

    QString m_file;
    std::shared_ptr<InspectorController> m_inspector;
    CalendarDocumentRef m_second;
    int m_changes = 0;
};
