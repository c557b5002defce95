/*
 * Ties a column count, a row count and a collapse switch to the layout of the printed page. A
 * change in a field or stepper runs through keepEqual to updateLayout, and willDisplayPreview
 * writes the layout's counts back into the controls.
 */
#pragma once

#include "daybrook/printing/DyPrintCalContainerController.h"

namespace platform {
class Button;
class Stepper;
class TextField;
class View;
} // namespace platform

// The pane of the day and week styles: the calendar pane with, in the
// accessory area, the page's columns and rows and a check box that
// collapses empty days. Its second interface is "PrintWeekController".
class DyPrintCalWeekController : public DyPrintCalContainerController {
public:
    static inline const QString kNibName = QStringLiteral("PrintWeekController");

    DyPrintCalWeekController();
    QString className() const override { return QStringLiteral("DyPrintCalWeekController"); }

    platform::Button* collapseEmptyButton() const { return m_collapseEmptyButton.get(); }
    platform::View* layoutBox() const { return m_layoutBox.get(); }
    platform::TextField* colField() const { return m_colField; }
    platform::Stepper* colStepper() const { return m_colStepper; }
    platform::TextField* rowField() const { return m_rowField; }
    platform::Stepper* rowStepper() const { return m_rowStepper; }
    void setOutlets(const std::shared_ptr<platform::Button>& collapse, const std::shared_ptr<platform::View>& layoutBox,
                    platform::TextField* colField, platform::Stepper* colStepper, platform::TextField* rowField,
                    platform::Stepper* rowStepper);

    void colsChangeAction(platform::Object* sender);
    void rowsChangeAction(platform::Object* sender);
    void collapseEmptyViews(platform::Object* sender);
    // Takes the counts from the steppers, at least 1 each, and does nothing when the layout is
    // fixed or already has them.
    void updateLayout();

    void updateAndReload(bool reload, bool relayout) override;
    void willDisplayPreview() override;

private:
    // Matches field and stepper first, then applies the counts; a null control stops both steps.
    void keepEqual(platform::Object* sender, platform::TextField* field, platform::Stepper* stepper);

    // Shared ownership keeps these two alive while they are outside the accessory, between the
    // constructor and updateAndReload.
    std::shared_ptr<platform::Button> m_collapseEmptyButton;
    std::shared_ptr<platform::View> m_layoutBox;
    // Not owned, and null until the interface's builder calls setOutlets.
    platform::TextField* m_colField = nullptr;
    platform::Stepper* m_colStepper = nullptr;
    platform::TextField* m_rowField = nullptr;
    platform::Stepper* m_rowStepper = nullptr;
};
