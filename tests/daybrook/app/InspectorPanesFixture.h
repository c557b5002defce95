#pragma once

#include "CalendarWindowFixture.h"

#include "tests/platform/ui/UITestSupport.h"

#include "DyXMLControl/DyXMLGenericRecord.h"
#include "daybrook/inspector/InspectorController.h"
#include "daybrook/inspector/InspectorDetailController.h"
#include "daybrookLogic/Event.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UndoManager.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

// The real inspector with its own pane configuration over a calendar window
// of the real controller and its real document "Work": the appointments A-1
// (summary "Planning", note "Agenda", location "Hall") and A-2 (summary
// "Appointment", nothing else) today, the to-dos T-1 (today at 15:00), T-2
// (two days ago) and T-3 (without times), and the note N-1.
// Every "EventChanged" is written down by its key.
class InspectorPanesFixture : public CalendarWindowFixture {
public:
    void SetUp() override
    {
        setUpWindow(QStringLiteral("<Appointment startTime=\"2027-03-10 09:00:00\" endTime=\"2027-03-10 10:00:00\" "
                                   "uid=\"A-1\"><summary>Planning</summary><note>Agenda</note><location>Hall</location></Appointment>\n"
                                   "<Appointment startTime=\"2027-03-10 11:00:00\" endTime=\"2027-03-10 12:00:00\" "
                                   "uid=\"A-2\"><summary>Appointment</summary></Appointment>\n"),
                    QStringLiteral("<ToDo startTime=\"2027-03-10 15:00:00\" uid=\"T-1\"><summary>File</summary></ToDo>\n"
                                   "<ToDo startTime=\"2027-03-08 15:00:00\" uid=\"T-2\"><summary>Call</summary></ToDo>\n"
                                   "<ToDo uid=\"T-3\"><summary>Someday</summary></ToDo>\n"),
                    QStringLiteral("<Note startTime=\"2027-03-10 08:00:00\" uid=\"N-1\"><summary>Idea</summary></Note>\n"));
        m_controller->window()->makeKeyAndOrderFront();
        m_controller->window()->makeMainWindow();
        m_inspector = std::make_shared<InspectorController>();
        platform::NotificationCenter::defaultCenter().addObserver(
            m_inspector, QStringLiteral("EventChanged"), QVariant(), [this](const platform::Notification& n) {
                m_changes += n.objectDictionary().value(QStringLiteral("Key")).toString();
            });
    }
    void TearDown() override
    {
        if (m_inspector->isWindowLoaded())
            m_inspector->window()->close();
        m_inspector.reset();
        CalendarWindowFixture::TearDown();
    }

    std::shared_ptr<Event> item(const QString& uid) const
    {
        for (const auto& list : {m_document->events(), m_document->todos(), m_document->notes()})
            for (const DyXMLNodeRef& element : list.value_or(DyXMLNodeList())) {
                const auto record = std::dynamic_pointer_cast<DyXMLGenericRecord>(element);
                const auto event = record ? std::dynamic_pointer_cast<Event>(record->boundUserObject()) : nullptr;
                if (event && event->uid() == uid)
                    return event;
            }
        return nullptr;
    }
    // The panel on screen with the page of the tag, inspecting the item; nothing noted yet.
    void inspect(const char* uid, int tag = 0)
    {
        const auto event = item(QString::fromLatin1(uid));
        ASSERT_TRUE(event) << uid;
        m_controller->setSelectedEvent(event);
        m_inspector->showWindow(nullptr);
        // Choosing a page ends the editing in the panel: only another page is chosen.
        if (tag != m_inspector->selectedInspectorTag())
            m_inspector->showInspectorByTag(tag);
        ASSERT_TRUE(m_inspector->isVisible());
        ASSERT_EQ(m_inspector->event(), event);
        settle();
        m_changes.clear();
    }
    InspectorDetailController* details() const
    {
        return dynamic_cast<InspectorDetailController*>(m_inspector->currentInspector());
    }
    platform::Window& panel() const { return *m_inspector->window(); }
    platform::UndoManager& undo() const { return *m_document->undoManager(); }
    // Closes the automatic undo group, as the next pass of the event loop does.
    void settle() const { undo().endAutomaticGroup(); }
    static QString noteOf(const std::shared_ptr<Event>& event)
    {
        return event->note() ? event->note()->string() : QStringLiteral("(none)");
    }

    std::shared_ptr<InspectorController> m_inspector;
    QStringList m_changes;
};
