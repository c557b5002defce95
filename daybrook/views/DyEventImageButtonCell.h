#pragma once

#include "daybrook/views/DySelfHighlightingCell.h"
#include "platform/ui/ButtonCell.h"

// The button cell of the item tables that may leave their selection
// undrawn (the base of the roll-over buttons).
class DyEventImageButtonCell : public DySelfHighlightingCell<platform::ButtonCell> {
public:
    using DySelfHighlightingCell::DySelfHighlightingCell;

    QString className() const override { return QStringLiteral("DyEventImageButtonCell"); }
    std::shared_ptr<platform::Cell> copy() const override { return std::make_shared<DyEventImageButtonCell>(*this); }
};
