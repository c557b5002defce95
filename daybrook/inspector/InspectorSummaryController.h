#pragma once

#include "daybrook/inspector/InspectorTextViewController.h"

// The item's title. Its default string is the item's kind ("Appointment",
// "ToDo" …, localised), so that a new item's title is selected whole and
// typing replaces it.
class InspectorSummaryController : public InspectorTextViewController {
public:
    QString className() const override { return QStringLiteral("InspectorSummaryController"); }
    QString identifier() const override { return QStringLiteral("summary"); }
    QString defaultStringForEvent(const std::shared_ptr<Event>& event) const override;
    void setDefaultSelectionForEvent(const std::shared_ptr<Event>& event) override;
    // The kind of the inspected item, the key when there is none.
    std::optional<QString> defaultString() override;
};
