#pragma once

#include "daybrook/views/ItemChange.h"
#include "platform/core/CalendarDate.h"
#include "platform/ui/WindowController.h"

#include <memory>
#include <optional>

class Event;
class DyEventChangeTarget;
class DyEventEditingDocument;

namespace platform {
class Button;
}

// The one dialog, shared by all windows, that asks how far a change to one
// occurrence of a repeated event reaches: to every occurrence, to this one
// only (a replacement item), or to a new series from this occurrence on.
//
// The item view hands over the change of the occurrence: its series, the
// new value, the occurrence's times and its recurid (its start before the
// change), the view that applies it to the series (a DyEventChangeTarget)
// and the document (a DyEventEditingDocument and platform document). The
// change holds the view and the document weakly: when either has gone (its
// window closed), any choice closes the dialog with nothing changed. Main
// thread only.
class MoveRecurrenceWindowController : public platform::WindowController {
public:
    MoveRecurrenceWindowController();
    QString className() const override { return QStringLiteral("MoveRecurrenceWindowController"); }

    static const std::shared_ptr<MoveRecurrenceWindowController>& sharedController();

    // Keeps the change in place of an earlier one (whose view first lays its
    // items out again, as Cancel does) and shows the dialog, not modal.
    void updateEventWithChange(const ItemChange& change);
    // Closes the window and drops the change.
    void close() override;

    // The four choices (the buttons' actions). Each of the first three asks
    // the view first; a refusal leaves the dialog open with its change.
    void changeAllEvents(platform::Object* sender);
    void changeThisEvent(platform::Object* sender);
    void insertNewSerie(platform::Object* sender);
    void cancel(platform::Object* sender);

    bool hasRecord() const { return m_change.has_value(); }
    // The dialog's buttons by action name ("changeAllEvents:" …), for the
    // window and for tests that click them.
    platform::Button* buttonForAction(const QString& action) const;

    void windowWillClose(platform::Window* window) override;

protected:
    std::shared_ptr<platform::Window> makeWindow() override;

private:
    enum class Guard { Passed, Refused, Gone };
    // Asks the view for the event; Gone when the view or document has gone.
    Guard permission();
    void dropRecord();

    std::optional<ItemChange> m_change;
    std::vector<std::pair<QString, std::shared_ptr<platform::Button>>> m_buttons;
};
