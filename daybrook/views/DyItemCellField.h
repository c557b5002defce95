#pragma once

#include "platform/core/Object.h"

// A text field that shows an item cell in place of its text (the item cell
// and the field that hosts it come with the item lists).
class DyItemCellField {
public:
    virtual ~DyItemCellField() = default;
    virtual void setCell(const platform::ObjectRef& cell) = 0;
};
