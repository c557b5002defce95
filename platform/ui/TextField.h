#pragma once

#include "platform/core/Font.h"
#include "platform/ui/HostedView.h"

class QLineEdit;

namespace platform {

// A one-line text field (a QLineEdit). Return sends the action by name to
// the target, or along the responder chains when the target is nullptr.
class TextField : public HostedView {
public:
    explicit TextField(const Rect& frame = Rect());

    QString className() const override { return QStringLiteral("NSTextField"); }

    QString stringValue() const;
    void setStringValue(const QString& text);
    bool isEditable() const;
    void setEditable(bool editable);
    void setPlaceholderString(const QString& text);
    void setFont(const Font& font);

    const QString& action() const { return m_action; }
    // target is not owned.
    void setAction(const QString& action, Responder* target = nullptr);
    // Sends the action now (as Return does).
    void sendAction();

    QLineEdit* lineEdit() const;

private:
    QString m_action;
    Responder* m_target = nullptr;
};

} // namespace platform
