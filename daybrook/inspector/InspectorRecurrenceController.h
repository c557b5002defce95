#pragma once

#include "Datefold/DyFieldDelegate.h"
#include "daybrook/inspector/InspectorSubviewController.h"
#include "daybrook/inspector/InspectorViewController.h"

class DyDateField;
class InspectorNoSubviewController;
class InspectorRecurrenceProtocol;
class InspectorRRuleController;
class Recurrence;
namespace platform {
class Button;
class Matrix;
class PopUpButton;
class TextField;
} // namespace platform

// The repetition page of the inspector: a frequency pop-up (no repetition,
// daily, weekly, monthly, yearly: tags 0 to 4, the rule's frequency plus
// one), under it the rule sub-pane of that frequency or a placeholder that
// says why there is nothing to set, and the end of the repetition (never,
// after a number of times, on a day). Every control builds a changed copy
// of the item's rule and hands it to the inspected document, one undo step
// each; a copy equal to the stored rule is not stored. The inspector then
// shows the item again and the controls follow the stored rule.
//
// The chosen end day belongs to the series: it is stored as the last second
// of that day in the item's zone. Main thread.
class InspectorRecurrenceController : public InspectorViewController, public DyFieldDelegate {
public:
    static inline const QString kNibName = QStringLiteral("InspectorRecurrence");

    InspectorRecurrenceController();
    ~InspectorRecurrenceController() override;
    QString className() const override { return QStringLiteral("InspectorRecurrenceController"); }

    // ---- Outlets, set by the interface.
    struct Outlets {
        std::shared_ptr<platform::PopUpButton> repeatByButton;
        std::shared_ptr<platform::View> currentSubview;
        std::shared_ptr<InspectorNoSubviewController> noSubviewController;
        std::shared_ptr<InspectorRRuleController> dayController, weekController, monthController, yearController;
        std::shared_ptr<platform::Matrix> repeatEndMatrix;
        std::shared_ptr<platform::TextField> repeatCountField;
        std::shared_ptr<DyDateField> repeatUntilField;
        std::shared_ptr<platform::Button> repeatUntilButton;
    };
    void setOutlets(const Outlets& outlets);
    platform::PopUpButton* repeatByButton() const { return m_outlets.repeatByButton.get(); }
    platform::View* currentSubview() const { return m_outlets.currentSubview.get(); }
    InspectorNoSubviewController* noSubviewController() const { return m_outlets.noSubviewController.get(); }
    InspectorRRuleController* dayController() const { return m_outlets.dayController.get(); }
    InspectorRRuleController* weekController() const { return m_outlets.weekController.get(); }
    InspectorRRuleController* monthController() const { return m_outlets.monthController.get(); }
    InspectorRRuleController* yearController() const { return m_outlets.yearController.get(); }
    platform::Matrix* repeatEndMatrix() const { return m_outlets.repeatEndMatrix.get(); }
    platform::TextField* repeatCountField() const { return m_outlets.repeatCountField.get(); }
    DyDateField* repeatUntilField() const { return m_outlets.repeatUntilField.get(); }
    platform::Button* repeatUntilButton() const { return m_outlets.repeatUntilButton.get(); }

    // ---- The pane protocol.
    // An item that can repeat.
    bool canInspectEvent(const std::shared_ptr<Event>& event) const override;
    // Why an item cannot repeat; nothing for one that can.
    QString messageToInspectEvent(const std::shared_ptr<Event>& event) const override;
    void didSetEvent(const std::shared_ptr<Event>& event) override;
    void willDisplayEvent(const std::shared_ptr<Event>& event) override;
    void updateEvent(const std::shared_ptr<Event>& event) override;
    // The date fields' editor for the end day's field.
    platform::FieldEditor* windowWillReturnFieldEditor(platform::Window* window, platform::Object* client) override;

    // ---- The pane's own operations.
    // The item has a start and is no changed occurrence of a series.
    bool isRepeatable() const;
    static bool isRepeatableEvent(const std::shared_ptr<Event>& event);
    // The sub-pane of the pop-up's choice; the placeholder for an item that cannot repeat.
    InspectorRecurrenceProtocol* currentRRuleController() const;
    void updateRecurrence(const std::shared_ptr<Recurrence>& recurrence);
    // Puts the sub-pane of the tag (1 to 4; the placeholder for any other) in place.
    void setSubviewWithTag(int tag);

    // ---- Actions.
    void repeatByAction(platform::Object* sender);
    void repeatEndAction(platform::Object* sender);
    void repeatCountAction(platform::Object* sender);
    void repeatUntilAction(platform::Object* sender);
    // A day picked in the month picker for the end day's field.
    void didSetObjectValue(const platform::CalendarDate& date, platform::TextField* field) override;
    // The end day's field takes or gives up the focus: the focus card follows.
    void controlDidBecomeFirstResponder(platform::TextField* field) override;
    void controlDidResignFirstResponder(platform::TextField* field) override;
    using InspectorViewController::controlDidBecomeFirstResponder;
    using InspectorViewController::controlDidResignFirstResponder;

    // The day the end field proposes for an item without end day: the start
    // of the later of now and the item's own time (due, end or start time).
    static platform::CalendarDate proposedUntil(const Event* event);
    // The stored end of a series that ends on the date's day: the last
    // second of that day in the item's zone.
    static platform::CalendarDate untilForDay(const platform::CalendarDate& day, const Event& event);

private:
    // The item after the inspector's permission; nothing when refused.
    std::shared_ptr<Event> permittedEvent() const;
    // Hands the rule to the document unless it equals the item's own.
    void storeRecurrence(const std::shared_ptr<Recurrence>& recurrence, const std::shared_ptr<Event>& event) const;
    InspectorSubviewController* subviewControllerForTag(int tag) const;
    void setUntilControlsEnabled(bool enabled);
    void makeFirstResponder(platform::Responder* responder) const;

    Outlets m_outlets;
};
