#pragma once

#include "CalendarWindowFixture.h"

#include "tests/platform/ui/UITestSupport.h"

#include "Datefold/DyDateField.h"
#include "Datefold/DyTimeField.h"
#include "daybrook/inspector/InspectorAlarmController.h"
#include "daybrook/inspector/InspectorAlarmDisplayController.h"
#include "daybrook/inspector/InspectorAlarmSoundController.h"
#include "daybrook/inspector/InspectorController.h"
#include "daybrook/model/DyAlarmControllerSupport.h"
#include "daybrookLogic/Event.h"
#include "daybrookLogic/Reminder.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UndoManager.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/PopUpButton.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

#include <QTimeZone>

// The alarm scheduler as the documents hand items to it: each hand-over of
// an item is written down with the item's reminders.
class RecordingAlarmScheduler : public DyAlarmControllerSupport {
public:
    void updateTimerWithUserInfo(const QVariantMap& userInfo) override
    {
        const auto item = platform::fromVariant<std::shared_ptr<Event>>(userInfo.value(QStringLiteral("event")));
        handed << (item ? QString::number(item->reminders().size()) : QStringLiteral("none"));
    }
    void updateAndRemoveTimerForEvent(const platform::ObjectRef&) override {}
    void update() override {}
    void removeAllActiveTimers() override {}

    QStringList handed;
};

// The real inspector over a calendar window of the real controller: the
// item A-1 of the document "Work" (today, 10 March 2027, 17:00-18:00 in the
// local zone; the clock stands at 15:45) shown on the reminders page, and
// A-2 the next morning. The user's reminder defaults are the program's
// registered ones.
class InspectorAlarmFixture : public CalendarWindowFixture {
protected:
    void SetUp() override
    {
        auto& defaults = platform::UserDefaults::standard();
        const qlonglong fifteen = 15;
        const qlonglong minutes = 1;
        defaults.registerDefaults({{QStringLiteral("AlarmDisplay"), true},
                                   {QStringLiteral("AlarmDisplayValue"), fifteen},
                                   {QStringLiteral("AlarmDisplayType"), minutes},
                                   {QStringLiteral("AlarmSound"), false},
                                   {QStringLiteral("AlarmSoundValue"), fifteen},
                                   {QStringLiteral("AlarmSoundType"), minutes}});
        for (const char* key : {"AlarmDisplay", "AlarmDisplayValue", "AlarmDisplayType", "AlarmDisplayAction", "AlarmSound",
                                "AlarmSoundValue", "AlarmSoundType", "AlarmSoundAction"})
            defaults.removeObjectForKey(QString::fromLatin1(key));
        DyAlarmControllerSupport::setSharedAlarmController(m_scheduler);
        setUpWindow(QStringLiteral("<Appointment startTime=\"2027-03-10 17:00:00\" endTime=\"2027-03-10 18:00:00\" uid=\"A-1\">"
                                   "<summary>Planning</summary></Appointment>\n"
                                   "<Appointment startTime=\"2027-03-11 09:00:00\" endTime=\"2027-03-11 10:00:00\" uid=\"A-2\">"
                                   "<summary>Review</summary></Appointment>\n"));
        m_item = item(QStringLiteral("A-1"));
        ASSERT_TRUE(m_item);
        m_controller->window()->makeKeyAndOrderFront();
        m_controller->window()->makeMainWindow();
        m_controller->setSelectedEvent(m_item);
        m_inspector = std::make_shared<InspectorController>();
        m_inspector->showWindow(nullptr);
        m_inspector->showInspectorByTag(2);
        m_page = dynamic_cast<InspectorAlarmController*>(m_inspector->currentInspector());
        ASSERT_TRUE(m_page);
        platform::NotificationCenter::defaultCenter().addObserver(
            m_observer, QStringLiteral("EventChanged"), QVariant(), [this](const platform::Notification& n) {
                m_changes << n.objectDictionary().value(QStringLiteral("Key")).toString();
            });
    }
    void TearDown() override
    {
        platform::NotificationCenter::defaultCenter().removeObserver(m_observer.get());
        if (m_inspector && m_inspector->isWindowLoaded())
            m_inspector->window()->close();
        m_inspector.reset();
        DyAlarmControllerSupport::setSharedAlarmController(nullptr);
        CalendarWindowFixture::TearDown();
    }

    // The item gets the reminders (each "action unit value", the value may
    // be left out) and the locked flag, outside any undo, and the page shows it.
    void give(const QStringList& reminders, bool locked = false)
    {
        Event::ReminderList list;
        for (const QString& text : reminders) {
            const QStringList parts = text.split(u' ');
            auto made = std::make_shared<Reminder>();
            made->setAction(parts.value(0));
            made->setUnit(parts.value(1));
            made->setValue(parts.mid(2).join(u' '));
            list.push_back(made);
        }
        m_item->setReminders(list);
        if (locked)
            m_item->lock();
        else
            m_item->unlock();
        m_document->undoManager()->removeAllActions();
        m_inspector->setEvent(m_item);
        m_changes.clear();
        m_scheduler->handed.clear();
    }
    // "action unit value" of each of the item's reminders.
    QStringList stored() const
    {
        QStringList texts;
        for (const auto& reminder : m_item->reminders())
            texts << (reminder->action() + u' ' + reminder->unit() + u' ' + reminder->value()).trimmed();
        return texts;
    }
    static QString dateText(const platform::TextField* field)
    {
        const QVariant value = field->objectValue();
        return value.canConvert<platform::CalendarDate>()
                   ? value.value<platform::CalendarDate>().descriptionWithCalendarFormat(QStringLiteral("%Y-%m-%d %H:%M"))
                   : QStringLiteral("none");
    }
    // Types into the field and ends the editing as Return does.
    static void type(platform::TextField* field, const QString& text)
    {
        field->setStringValue(text);
        field->sendAction();
    }
    static QString written(const platform::CalendarDate& date)
    {
        return date.descriptionWithCalendarFormat(InspectorAlarmInstanceController::kAbsoluteFormat);
    }
    static platform::CalendarDate local(int year, int month, int day, int hour, int minute)
    {
        return platform::CalendarDate::dateWithYear(year, month, day, hour, minute, 0);
    }

    InspectorAlarmDisplayController& display() const { return *dynamic_cast<InspectorAlarmDisplayController*>(m_page->displayController()); }
    InspectorAlarmSoundController& sound() const { return *dynamic_cast<InspectorAlarmSoundController*>(m_page->soundController()); }
    platform::UndoManager& undo() const { return *m_document->undoManager(); }

    std::shared_ptr<RecordingAlarmScheduler> m_scheduler = std::make_shared<RecordingAlarmScheduler>();
    std::shared_ptr<Event> m_item;
    std::shared_ptr<InspectorController> m_inspector;
    InspectorAlarmController* m_page = nullptr;
    std::shared_ptr<int> m_observer = std::make_shared<int>();
    QStringList m_changes;
};
