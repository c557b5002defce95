/*
 * Runs a date entry field whose month picker is opened and closed by a button. awakeFromNib()
 * installs a numeric formatter, and toggleHelpWindow() reads the button's state, gets the field
 * into editing and drives the shared month window controller. News of the picker and of new dates
 * goes to the field's DyFieldDelegate, if it has one.
 */
#include "Datefold/DyDateField.h"

#include "Datefold/DyDateFormatter.h"
#include "Datefold/DyDateTextView.h"
#include "Datefold/DyFieldDelegate.h"
#include "Datefold/DyMonthWindowController.h"
#include "Datefold/FadeOutWindow.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/Window.h"

// Callers share one editor, so its text and selection belong to whichever field is being edited.
// The pointer stays owned here; do not delete it.
DyDateTextView* DyDateField::fieldEditor()
{
    // Kept for the life of the process, never destroyed.
    static const auto* editor = [] {
        auto made = std::make_shared<DyDateTextView>();
        made->setFieldEditor(true);
        made->setSelectionGranularity(platform::FieldEditor::SelectionGranularity::Word);
        return new std::shared_ptr<DyDateTextView>(made);
    }();
    return editor->get();
}

DyDateField::DyDateField(const platform::Rect& frame) : DyTextField(frame)
{
    // The action captures this as a raw pointer, so it must not be run after the field is gone.
    registerAction(QStringLiteral("toggleHelpWindow:"), [this](platform::Object* sender) { toggleHelpWindow(sender); });
}

void DyDateField::awakeFromNib()
{
    const QString format = platform::UserDefaults::standard().stringForKey(QStringLiteral("NSShortDateFormatString"));
    // Month names (as in "14 Dec 2027") would leave the parts at no fixed place.
    setFormatter(std::make_shared<DyDateFormatter>(DyDateFormatter::numericFormat(format), false));
}

bool DyDateField::controlTextShouldEndEditing(platform::TextField* control, platform::FieldEditor* editor)
{
    platform::log(QStringLiteral("control:%1 textShouldEndEditing:%2")
                      .arg(control ? control->description() : QStringLiteral("(null)"),
                           editor ? editor->description() : QStringLiteral("(null)")));
    return true;
}

bool DyDateField::controlDidFailToFormatString(platform::TextField* control, const QString& string, const QString& error)
{
    platform::log(QStringLiteral("control:%1 didFailToFormatString:%2 errorDescription:%3")
                      .arg(control ? control->description() : QStringLiteral("(null)"), string, error));
    return true;
}

void DyDateField::controlDidFailToValidatePartialString(platform::TextField* control, const QString& string, const QString& error)
{
    platform::log(QStringLiteral("control:%1 didFailToValidatePartialString:%2 errorDescription:%3")
                      .arg(control ? control->description() : QStringLiteral("(null)"), string, error));
}

// ---- The month picker.

void DyDateField::toggleHelpWindow(platform::Object* sender)
{
    // A sender that is not a button is ignored, because its state decides between showing and
    // hiding.
    auto* button = dynamic_cast<platform::Button*>(sender);
    DyMonthWindowController* controller = DyMonthWindowController::sharedMonthWindowController();
    if (!button || !controller)
        return;
    // Holds the field through the delegate and controller calls below, which might drop the last
    // other reference to it.
    const auto keep = weak_from_this().lock();
    // State 0 means the button was switched off. The delegate hears of hiding only if the picker
    // was visible.
    if (button->state() == 0) {
        if (controller->helpWindow()->isVisible()) {
            controller->hideWindowForControl(this);
            didHideHelpWindowForObject(this);
        }
        return;
    }
    platform::Window* w = window();
    // The field must accept focus before the picker opens. If it cannot, editing in the window is
    // ended and the button goes back to off, so it does not claim an open picker.
    if (!w || !w->makeFirstResponder(this)) {
        if (w)
            w->endEditingFor(nullptr);
        button->setState(0);
        return;
    }
    // Selects from 0 to the full length, so that typing replaces the whole date.
    if (platform::FieldEditor* editor = startEditing())
        editor->setSelectedRange(platform::TextRange{0, stringValue().size()});
    // The delegate is told before the controller acts, so it can prepare while the picker has not
    // yet been toggled.
    if (DyFieldDelegate* delegate = DyFieldDelegate::of(this))
        delegate->willShowHelpWindowForObject(this);
    controller->toggleHelpWindowForControl(this);
    const QVariantMap info{{QStringLiteral("Sender"), platform::toVariant(button->weak_from_this().lock())},
                           {QStringLiteral("Window"), platform::toVariant(w->weak_from_this().lock())}};
    platform::NotificationCenter::defaultCenter().postNotificationName(DyDateHelpButton::ActionNotification, info);
}

// Stores the date first and then tells the delegate, which therefore finds the new value if it
// reads the field.
void DyDateField::willSetObjectValue(const platform::CalendarDate& date)
{
    DyFieldDelegate* delegate = DyFieldDelegate::of(this);
    setObjectValue(QVariant::fromValue(date));
    if (delegate)
        delegate->didSetObjectValue(date, this);
}

void DyDateField::didHideHelpWindowForObject(platform::TextField* field)
{
    // The delegate is looked up from the field passed in, which need not be this one.
    if (DyFieldDelegate* delegate = DyFieldDelegate::of(field))
        delegate->didHideHelpWindowForObject(field);
}
