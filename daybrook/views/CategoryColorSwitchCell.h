#pragma once

#include "platform/ui/ButtonCell.h"

// The check box before a calendar's name in the source list: whether the
// calendar's items are shown (state 1), not shown (0), or no check box at
// all (−1); with the partly-shown look that the source list decides. It
// draws the application's own six check-box images.
class CategoryColorSwitchCell : public platform::ButtonCell {
public:
    CategoryColorSwitchCell();

    QString className() const override { return QStringLiteral("CategoryColorSwitchCell"); }
    std::shared_ptr<platform::Cell> copy() const override;

    bool categoryMixedState() const { return m_categoryMixedState; }
    void setCategoryMixedState(bool flag) { m_categoryMixedState = flag; }
    // The calendar's colour, kept for the owner; the check box does not show it.
    const std::optional<platform::Color>& color() const { return m_color; }
    void setColor(const std::optional<platform::Color>& color) { m_color = color; }

    // The name of the image for the state, the partial flag and whether the cell
    // is enabled and editable; null for state −1.
    QString imageName() const;
    void drawWithFrame(const platform::Rect& frame, platform::View* controlView) override;

private:
    std::optional<platform::Color> m_color;
    bool m_categoryMixedState = false;
};
