#pragma once

#include "platform/core/CalendarDate.h"
#include "platform/ui/WindowController.h"

#include <QVariantMap>
#include <memory>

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
// The item view hands over a change record (a dictionary): "event" (the
// series), "target" (the view: a DyEventChangeTarget), "action" (the view's
// operation that applies the change to the series), "document" (a
// DyEventEditingDocument and platform document), "key", "start", "end",
// "recurid" (the occurrence's start before the change), and "value",
// "color", "priority" or "status" for the new value. The dialog holds the
// view and the document weakly: when either has gone (its window closed),
// any choice closes the dialog with nothing changed. Main thread only.
class MoveRecurrenceWindowController : public platform::WindowController {
public:
    MoveRecurrenceWindowController();
    QString className() const override { return QStringLiteral("MoveRecurrenceWindowController"); }

    static const std::shared_ptr<MoveRecurrenceWindowController>& sharedController();

    // Keeps the record in place of an earlier one (whose view first lays its
    // items out again, as Cancel does) and shows the dialog, not modal.
    void updateEventWithDictionary(const QVariantMap& record);
    // Closes the window and drops the record.
    void close() override;

    // The four choices (the buttons' actions). Each of the first three asks
    // the view first; a refusal leaves the dialog open with its record.
    void changeAllEvents(platform::Object* sender);
    void changeThisEvent(platform::Object* sender);
    void insertNewSerie(platform::Object* sender);
    void cancel(platform::Object* sender);

    bool hasRecord() const { return !m_record.isEmpty(); }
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
    // The record as the view expects it, with its view and document again.
    QVariantMap fullRecord() const;
    // The change the record names, applied to a new item.
    void applyChange(Event& item) const;
    void dropRecord();

    QVariantMap m_record; // without "target" and "document"
    std::weak_ptr<platform::Object> m_target;
    std::weak_ptr<platform::Object> m_document;
    bool m_hadDocument = false;
    std::vector<std::pair<QString, std::shared_ptr<platform::Button>>> m_buttons;
};
