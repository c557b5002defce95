#pragma once

#include "Datefold/DyFieldDelegate.h"
#include "daybrook/inspector/InspectorViewController.h"
#include "platform/core/CalendarDate.h"

#include <QHash>
#include <memory>
#include <vector>

class DyDateField;
class DyTimeField;
class Reminder;
namespace platform {
class Button;
class Menu;
class PopUpButton;
class TextField;
} // namespace platform

// A pane of the reminders page that shows and edits the inspected item's
// first reminder of one kind (its identifier: "display", "sound", "email",
// "url"): the check box switches it on and off; a unit pop-up (tags 1 to 6)
// with either a count and a direction (before or after the start, tags 1
// and -1) or, for the unit "time", a date and a time; and its status text.
// Every change goes through the item's document as one undoable step, and
// the document's "EventChanged" brings the pane back here to refill. The
// pane also stores its values as the user's default reminder of its kind
// ("Alarm<Kind>", "Alarm<Kind>Type", "...Value", "...Action") and applies it.
// Subclasses add the argument's controls. Main thread.
class InspectorAlarmInstanceController : public InspectorViewController, public DyFieldDelegate {
public:
    // How the value of an absolute reminder is written.
    static inline const QString kAbsoluteFormat = QStringLiteral("%Y-%m-%d %H:%M:%S %Z");

    struct Outlets {
        std::shared_ptr<platform::Button> alarmUseButton;
        std::shared_ptr<platform::PopUpButton> alarmTypeButton;
        std::shared_ptr<platform::PopUpButton> alarmOffsetButton;
        std::shared_ptr<platform::TextField> alarmValueField;
        std::shared_ptr<platform::TextField> alarmTimeTextField;
        std::shared_ptr<DyDateField> alarmDateField;
        std::shared_ptr<platform::TextField> alarmAtField;
        std::shared_ptr<DyTimeField> alarmTimeField;
    };

    InspectorAlarmInstanceController();
    ~InspectorAlarmInstanceController() override;
    QString className() const override { return QStringLiteral("InspectorAlarmInstanceController"); }

    void setOutlets(const Outlets& outlets) { m_o = outlets; }
    platform::Button* alarmUseButton() const { return m_o.alarmUseButton.get(); }
    platform::PopUpButton* alarmTypeButton() const { return m_o.alarmTypeButton.get(); }
    platform::PopUpButton* alarmOffsetButton() const { return m_o.alarmOffsetButton.get(); }
    platform::TextField* alarmValueField() const { return m_o.alarmValueField.get(); }
    platform::TextField* alarmTimeTextField() const { return m_o.alarmTimeTextField.get(); }
    DyDateField* alarmDateField() const { return m_o.alarmDateField.get(); }
    platform::TextField* alarmAtField() const { return m_o.alarmAtField.get(); }
    DyTimeField* alarmTimeField() const { return m_o.alarmTimeField.get(); }

    // ---- Remembered frames: where a control goes back to when it returns.
    void storeFrame(const platform::Rect& frame, platform::View* control);
    // The control's current frame when none is remembered.
    platform::Rect storedFrameForControl(platform::View* control) const;
    void storeControllers();
    // The pane's controls; subclasses append theirs.
    virtual std::vector<std::shared_ptr<platform::View>> controllers() const;

    // The size limits, the date and time fields' formatters, and the
    // controls' frames as remembered frames.
    void awakeFromNib() override;

    // ---- The reminder and the defaults of the kind.
    std::shared_ptr<Reminder> reminder() const;
    // The identifier with a capital: "Display", "Sound", "Email", "Url".
    std::optional<QString> defaultString() override;
    // "Alarm" + defaultString + key.
    QString defaultKey(const QString& key) const;
    virtual QString defaultActionString() const;
    // The stored unit when it is 1 to 6, else 1.
    int defaultUnitType() const;
    // Null when none is stored.
    QString defaultValueString() const;

    // ---- What the controls show.
    bool isAlarmSelected() const;
    // The reminder's argument the controls show; none here.
    virtual QString actionString() const { return QString(); }
    int displayedUnitType() const;
    // The shown day at the shown wall-clock hour and minute, second 0, local.
    platform::CalendarDate displayedDateAndTime() const;
    // The signed count, or the absolute date written with kAbsoluteFormat.
    QString displayedValueString() const;

    // ---- Changes of the item, through its document.
    void updateReminderAction(const QString& kind, const QString& argument, int unit, const QString& value);
    void addReminderAction(const QString& kind, const QString& argument, int unit, const QString& value);
    void deleteReminderAction(const QString& kind);

    // ---- Showing.
    void removeUnusedControllsForEvent(const std::shared_ptr<Event>& event);
    virtual void configControllsForEvent(const std::shared_ptr<Event>& event);
    virtual void updateReminder(const std::shared_ptr<Reminder>& reminder);
    void updateEvent(const std::shared_ptr<Event>& event) override;
    void sizeToFit() override;
    // Narrows the date and time fields to their text, once in the pane's life.
    void sizeTextFieldsToFit();
    void willChangeContentSize(const platform::Size& size);

    // Commits what the controls show; nothing when it equals the reminder.
    void updateReminderAction(platform::Object* sender);

    // ---- The date and time fields.
    platform::FieldEditor* windowWillReturnFieldEditor(platform::Window* window, platform::Object* client) override;
    // An arrow key in the time field: the minute, the hour or the half of
    // the day by one step; the date field follows over midnight.
    void skipTime(int step, platform::TextField* field);
    bool moveUp(platform::TextField* field) override;
    bool moveDown(platform::TextField* field) override;
    // The focus card follows the date and time fields too.
    void controlDidBecomeFirstResponder(platform::TextField* field) override;
    void controlDidResignFirstResponder(platform::TextField* field) override;
    using InspectorViewController::controlDidBecomeFirstResponder;
    using InspectorViewController::controlDidResignFirstResponder;

    // ---- Defaults.
    virtual void setDefaultValues(platform::Object* sender);
    virtual void useDefaultValues(platform::Object* sender);

    // ---- InspectorAlarmUIActions: the controls' actions.
    void alarmUseButtonAction(platform::Object* sender);
    void alarmTypeButtonAction(platform::Object* sender);
    void alarmValueFieldAction(platform::Object* sender) { updateReminderAction(sender); }
    void alarmDateFieldAction(platform::Object* sender) { updateReminderAction(sender); }
    void alarmTimeFieldAction(platform::Object* sender) { updateReminderAction(sender); }

    // Builds the controls of the base into a flipped view of the width and
    // height and makes it the pane's view; the subclasses' interfaces call it
    // and add theirs under the second row (from kArgumentRow down).
    static std::shared_ptr<platform::View> buildBaseInterface(InspectorAlarmInstanceController& pane, double height);
    static constexpr double kPaneWidth = 388;
    static constexpr double kArgumentRow = 56;

protected:
    // The controls of a form are enabled when there is a reminder and the
    // item is not locked.
    bool controlsEnabled(const std::shared_ptr<Reminder>& reminder) const;
    // A control out of the view comes back at its remembered frame.
    void putBack(const std::shared_ptr<platform::View>& control);
    void takeOut(const std::shared_ptr<platform::View>& control);
    // The unit of the form shown: the reminder's, else the default.
    int shownUnitType(const std::shared_ptr<Event>& event) const;
    void makeFirstResponder(platform::View* view);

    // ---- The argument's two forms (the e-mail and URL panes): a text field
    // with a choose button beside it, or a pop-up of the known addresses
    // followed by commands. The represented objects of the commands:
    static inline const QString kTextInputCommand = QStringLiteral("Text Input");
    // The pop-up in the text field's place, the field and the button out.
    void usePopUpForm(const std::shared_ptr<platform::TextField>& field, const std::shared_ptr<platform::Button>& choose,
                      const std::shared_ptr<platform::PopUpButton>& popUp);
    // The field at its remembered frame, the button at its own; the pop-up out.
    void useTextForm(const std::shared_ptr<platform::TextField>& field, const std::shared_ptr<platform::Button>& choose,
                     const std::shared_ptr<platform::PopUpButton>& popUp);
    // "Text Input": the field shows the text, focused, where the pop-up
    // was, the button beside it; false when the field was shown already.
    bool switchToTyping(const std::shared_ptr<platform::TextField>& field, const std::shared_ptr<platform::Button>& choose,
                        const std::shared_ptr<platform::PopUpButton>& popUp, const QString& text);
    // The pop-up's items become the menu's: titles, represented objects,
    // images and separators.
    static void fillPopUp(platform::PopUpButton& popUp, const platform::Menu& menu);
    // The command item: its title localized, the text its represented object.
    static void addCommand(platform::PopUpButton& popUp, const QString& command);

private:
    void setDateAndTime(const platform::CalendarDate& date);
    void change(int what, const QString& kind, const QString& argument, int unit, const QString& value);

    Outlets m_o;
    bool m_needResize = true;
    QHash<const platform::View*, platform::Rect> m_controllers;
};
