#pragma once

#include "daybrook/inspector/InspectorTextViewController.h"

// The item's location: a plain text, gray whether shown or typed.
class InspectorLocationController : public InspectorTextViewController {
public:
    QString className() const override { return QStringLiteral("InspectorLocationController"); }
    QString identifier() const override { return QStringLiteral("location"); }
    platform::Color editingColor() const override { return platform::Color::grayColor(); }
    void updateEvent(const std::shared_ptr<Event>& event) override;
    // Stores the plain text (an emptied one removes the location).
    void setValueForEvent(const platform::AttributedString& text, const std::shared_ptr<Event>& event) override;
};
