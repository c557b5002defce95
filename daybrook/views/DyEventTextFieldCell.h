#pragma once

#include "daybrook/views/DySelfHighlightingCell.h"
#include "platform/ui/TextFieldCell.h"

// The text cell of the item tables that may leave their selection undrawn.
class DyEventTextFieldCell : public DySelfHighlightingCell<platform::TextFieldCell> {
public:
    using DySelfHighlightingCell::DySelfHighlightingCell;

    QString className() const override { return QStringLiteral("DyEventTextFieldCell"); }
    std::shared_ptr<platform::Cell> copy() const override { return std::make_shared<DyEventTextFieldCell>(*this); }
};
