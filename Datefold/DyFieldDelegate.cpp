/*
 * Looks up the optional interface; null without a field or matching delegate.
 */
#include "Datefold/DyFieldDelegate.h"

#include "platform/ui/TextField.h"

DyFieldDelegate* DyFieldDelegate::of(const platform::TextField* field)
{
    return field ? dynamic_cast<DyFieldDelegate*>(field->delegate()) : nullptr;
}
