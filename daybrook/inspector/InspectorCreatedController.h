#pragma once

#include "daybrook/inspector/InspectorViewController.h"

namespace platform {
class TextField;
}

// The read-only line that tells when the item was created: "created on"
// and the date (today's word, a day of this month, or the short date) with
// the time in the user's time format, in the local zone whatever zone the
// date was stored in. Empty without item or creation date.
class InspectorCreatedController : public InspectorViewController {
public:
    QString className() const override { return QStringLiteral("InspectorCreatedController"); }

    platform::TextField* createdDateField() const { return m_createdDateField.get(); }
    platform::TextField* createdLabelField() const { return m_createdLabelField.get(); }
    void setFields(const std::shared_ptr<platform::TextField>& date, const std::shared_ptr<platform::TextField>& label);

    void updateEvent(const std::shared_ptr<Event>& event) override;

    static bool buildInterface(platform::Object& owner);

private:
    std::shared_ptr<platform::TextField> m_createdDateField;
    std::shared_ptr<platform::TextField> m_createdLabelField;
};
