#pragma once

#include "daybrook/app/DyColorPane.h"

namespace platform {
class Button;
}

// The preferences pane of the day colours ("DayColors": today, the Sunday
// background, the Sunday labels and the time bar) and of the switch that
// draws items' time bars in their own colour ("DrawItemColorBar"). Unlike
// every other change, its default button stores the built-in day colours at
// once.
class DyColorController : public DyColorPane {
public:
    DyColorController();
    QString className() const override { return QStringLiteral("DyColorController"); }

    platform::ColorWell& currentDayColorWell();
    platform::ColorWell& sundayBackgroundColorWell();
    platform::ColorWell& sundayLabelColorWell();
    platform::ColorWell& timebarColorWell();
    platform::Button& useItemColorButton() { return *m_useItemColorButton; }
    platform::Button* defaultButton() const { return m_defaultButton.get(); }

    // The wells show the copy; the switch shows "DrawItemColorBar".
    void updateColors() override;
    // The built-in day colours into the copy, and stored at once.
    void useDefaultDayColors();
    // "DrawItemColorBar" := the switch is on (off and mixed store NO); "DayColors" := the copy.
    void apply(platform::Object* sender) override;

protected:
    QVariantMap storedDictionary() const override;
    void addControls(platform::View& view, double y) override;

private:
    std::shared_ptr<platform::Button> m_useItemColorButton;
    std::shared_ptr<platform::Button> m_defaultButton;
};
