/*
 * Supplies the editor shared by the time fields and gives a field its formatter when it wakes.
 */
#include "Datefold/DyTimeField.h"

#include "Datefold/DyTimeFormatter.h"
#include "Datefold/DyTimeTextView.h"
#include "platform/core/UserDefaults.h"

DyTimeTextView* DyTimeField::fieldEditor()
{
    // Kept for the life of the process, never destroyed.
    static const auto* editor = [] {
        auto made = std::make_shared<DyTimeTextView>();
        made->setFieldEditor(true);
        return new std::shared_ptr<DyTimeTextView>(made);
    }();
    return editor->get();
}

void DyTimeField::awakeFromNib()
{
    // Read once, on waking: the formatter is built from this string, so a later change of the
    // setting needs a new formatter.
    const QString format = platform::UserDefaults::standard().stringForKey(QStringLiteral("NSTimeFormatString"));
    setFormatter(std::make_shared<DyTimeFormatter>(format, false));
}

