#pragma once

#include "platform/core/AttributedString.h"
#include "platform/core/Object.h"

#include <QString>
#include <QVariant>

namespace platform {

// Turns the values of a text field into text and back, and judges every
// edit of the text while the user types.
class Formatter : public Object {
public:
    QString className() const override { return QStringLiteral("NSFormatter"); }

    // The text for a value; null when the value is not one this formatter shows.
    virtual QString stringForObjectValue(const QVariant& value) const = 0;
    // Reads text into a value; false, with the reason in *error, when it does not read.
    virtual bool getObjectValue(QVariant* value, const QString& text, QString* error) const = 0;

    // Judges an edit: *partial and *proposedSelection are the text and the
    // selection after it, original and originalSelection before. True
    // accepts the edit (with the selection left in *proposedSelection). False refuses it: the field then shows what the
    // formatter leaves in *partial and *proposedSelection, or the original
    // text and selection when it left them as proposed. The default accepts
    // every edit.
    virtual bool isPartialStringValid(QString* partial, TextRange* proposedSelection, const QString& original,
                                      const TextRange& originalSelection, QString* error) const;
};

} // namespace platform
