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


    QLineEdit* lineEdit() const;

};

} // namespace platform
