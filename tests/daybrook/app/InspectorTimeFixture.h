#pragma once

#include "CalendarWindowFixture.h"

#include "tests/platform/ui/UITestSupport.h"

#include "Datefold/ClockView.h"
#include "Datefold/DyDateField.h"
#include "Datefold/DyTimeField.h"
#include "DyXMLControl/DyXMLGenericRecord.h"
#include "daybrook/inspector/InspectorController.h"
#include "daybrook/inspector/InspectorDetailController.h"
#include "daybrook/inspector/InspectorTimeController.h"
#include "daybrookLogic/Event.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UndoManager.h"
#include "platform/ui/Application.h"
#include "platform/ui/FieldEditor.h"
#include "platform/ui/Event.h"
#include "platform/ui/PopUpButton.h"
#include "platform/ui/Stepper.h"
#include "platform/ui/Window.h"
#include "support/Alerts.h"
#include "support/EventLoop.h"

#include <optional>

// The real inspector over a calendar window of the real controller, whose
// document "Work" holds the test's items, read and shown in Europe/Berlin;
// now is 10 March 2027, 15:45 (a Wednesday).
class InspectorTimeFixture : public CalendarWindowFixture {
public:
    void setUpItems(const QString& events, const QString& todos = QString())
    {
        m_zone.emplace("Europe/Berlin");
        setUpWindow(events, todos);
        m_controller->window()->makeKeyAndOrderFront();
        m_controller->window()->makeMainWindow();
        m_inspector = std::make_shared<InspectorController>();
        auto& center = platform::NotificationCenter::defaultCenter();
        for (const char* name : {"DateSelected", "EventSelected"})
            center.addObserver(m_inspector, QString::fromLatin1(name), QVariant(),
                               [this](const platform::Notification& n) {
                                   // What is posted for the calendar window.
                                   if (n.objectDictionary().contains(QStringLiteral("Window")))
                                       m_posted += n.name;
                               });
    }
    void TearDown() override
    {
        platform::NotificationCenter::defaultCenter().removeObserver(m_inspector.get());
        for (QMessageBox* alert : openAlerts())
            alert->done(0);
        if (m_inspector && m_inspector->isWindowLoaded())
            m_inspector->window()->close();
        m_inspector.reset();
        CalendarWindowFixture::TearDown();
        m_zone.reset();
    }

    // The document's item or to-do of the uid (with a recurid: the replacement item).
    std::shared_ptr<Event> item(const QString& uid, bool replacement = false) const
    {
        for (const auto& elements : {m_document->events(), m_document->todos()})
            for (const DyXMLNodeRef& element : elements.value_or(DyXMLNodeList())) {
                const auto record = std::dynamic_pointer_cast<DyXMLGenericRecord>(element);
                const auto event = record ? std::dynamic_pointer_cast<Event>(record->boundUserObject()) : nullptr;
                if (event && event->uid() == uid && event->storedRecurid().isValid() == replacement)
                    return event;
            }
        return nullptr;
    }
    std::shared_ptr<Event> item(const char* uid) const { return item(QString::fromLatin1(uid)); }

    // The Details page of the panel inspecting the item; its time pane.
    InspectorTimeController& show(const std::shared_ptr<Event>& event)
    {
        // The window shows the item's day, as when the user clicks it there.
        if (event && event->startTime().isValid())
            m_controller->setSelectedDate(event->startTime());
        m_controller->setSelectedEvent(event);
        m_inspector->showWindow(nullptr);
        m_inspector->showInspectorByIdentifier(QStringLiteral("Details"));
        platform::NotificationCenter::defaultCenter().postNotificationName(
            QStringLiteral("EventSelected"), QVariantMap{{QStringLiteral("Event"), platform::toVariant(event)}});
        auto* details = dynamic_cast<InspectorDetailController*>(m_inspector->currentInspector());
        EXPECT_TRUE(details);
        auto* pane = details ? dynamic_cast<InspectorTimeController*>(details->timeController()) : nullptr;
        EXPECT_TRUE(pane);
        m_pane = pane;
        refresh();
        m_posted.clear();
        return *pane;
    }
    // The refresh the panel makes at its next update.
    void refresh() { m_inspector->windowDidUpdate(m_inspector->window()); }
    platform::Window& panel() const { return *m_inspector->window(); }

    // Dates as the tests write them: in their own zone.
    static QString text(const platform::CalendarDate& date, const char* format = "%Y-%m-%d %H:%M")
    {
        return date.isValid() ? date.descriptionWithCalendarFormat(QString::fromLatin1(format)) : QStringLiteral("none");
    }
    // "start – end" as stored (each in its own zone and form).
    static QString span(const std::shared_ptr<Event>& event)
    {
        if (!event)
            return QStringLiteral("no item");
        const auto stored = [](const platform::CalendarDate& date) {
            return date.isValid() ? date.description() : QStringLiteral("none");
        };
        return stored(event->storedStartTime()) + QStringLiteral(" - ") + stored(event->storedEndTime());
    }
    static platform::CalendarDate value(const platform::TextField* field)
    {
        return platform::fromVariant<platform::CalendarDate>(field->objectValue());
    }
    // The four fields: "start date start time / end date end time".
    QString fields() const
    {
        return text(value(m_pane->startDateField), "%Y-%m-%d") + u' ' + text(value(m_pane->startTimeField), "%H:%M") + " / "
            + text(value(m_pane->endDateField), "%Y-%m-%d") + u' ' + text(value(m_pane->endTimeField), "%H:%M");
    }

    // The user picks the duration menu's item with the tag.
    void choose(int tag)
    {
        const int index = m_pane->durationType->indexOfItemWithTag(tag);
        ASSERT_GE(index, 0);
        m_pane->durationType->chooseItemAtIndex(index);
        refresh();
    }
    // The field takes the focus (its first part selected).
    void focus(platform::TextField* field)
    {
        ASSERT_TRUE(panel().makeFirstResponder(field));
        ASSERT_TRUE(field->currentEditor());
    }
    // A time typed part by part as the user types it ("14:30": 14 into the
    // hours, 30 into the minutes), then Return.
    void type(platform::TextField* field, const QString& time)
    {
        focus(field);
        field->currentEditor()->setSelectedRange(platform::TextRange{0, 2});
        uitest::typeText(panel(), time.left(2));
        field->currentEditor()->setSelectedRange(platform::TextRange{3, 2});
        uitest::typeText(panel(), time.mid(3, 2));
        uitest::pressKey(panel(), QStringLiteral("\r"));
        refresh();
    }
    // An arrow key with the caret at the place in the field.
    void arrow(platform::TextField* field, qsizetype caret, bool up)
    {
        focus(field);
        field->currentEditor()->setSelectedRange(platform::TextRange{caret, 0});
        uitest::pressKey(panel(), up ? platform::UpArrowFunctionKey : platform::DownArrowFunctionKey);
        refresh();
    }

    std::optional<platform::DefaultTimeZoneScope> m_zone;
    std::shared_ptr<InspectorController> m_inspector;
    InspectorTimeController* m_pane = nullptr;
    QStringList m_posted;
};
