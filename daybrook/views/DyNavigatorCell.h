/*
 * Gives the navigator's button cells their own class name and a copy() that makes another
 * DyNavigatorCell.
 */
#pragma once

#include "platform/ui/ButtonCell.h"

// A button of the navigator matrix.
class DyNavigatorCell : public platform::ButtonCell {
public:
    using ButtonCell::ButtonCell;

    QString className() const override { return QStringLiteral("DyNavigatorCell"); }
    std::shared_ptr<platform::Cell> copy() const override { return std::make_shared<DyNavigatorCell>(*this); }
};
