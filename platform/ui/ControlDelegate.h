#pragma once

#include <QString>
#include <QVariant>

namespace platform {

class FieldEditor;
class TextField;

// What a text field asks and tells its delegate while it is edited; every
// hook is optional. A field finds these on its delegate with dynamic_cast.
class ControlDelegate {
public:
    virtual ~ControlDelegate() = default;
    // Editing is about to end; false keeps it going.
    virtual bool controlTextShouldEndEditing(TextField* control, FieldEditor* editor) { return true; }
    // When editing ends the text does not read as a value: true accepts it
    // (the field then has no value), false keeps the editing going.
    virtual bool controlDidFailToFormatString(TextField* control, const QString& string, const QString& error) { return true; }
    // The formatter refused an edit of the text (string: the text it refused).
    virtual void controlDidFailToValidatePartialString(TextField* control, const QString& string, const QString& error) {}
    // The value the formatter read from the text as editing ends; false
    // refuses it: the editing goes on with the text left for correction.
    virtual bool controlIsValidObject(TextField* control, const QVariant& value) { return true; }
    // The editing ended and the field holds its new value.
    virtual void controlTextDidEndEditing(TextField* control) {}
};

} // namespace platform
