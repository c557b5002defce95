#pragma once

#include "platform/ui/ControlDelegate.h"
#include "platform/ui/Responder.h"

#include <QString>
#include <QVariantMap>
#include <memory>

namespace platform {
class PopUpButton;
class TextField;
class View;
} // namespace platform

// The page margins of the program's shared print settings, edited in
// centimetres in four text fields. What is typed is kept in the setting
// "PrintLayout" (points, under the print settings' margin keys) and in the
// shared print settings; margins those settings refuse (below 0, or no room
// left to print) are not kept, and the fields show the margins in use
// again. One instance, made on first use. Main thread.
class DyCalPrintLayoutController : public platform::Responder, public platform::ControlDelegate {
public:
    static inline const QString kNibName = QStringLiteral("CalendarPrintLayout");
    static inline const QString kPrintLayoutKey = QStringLiteral("PrintLayout");
    // 72 / 2.54 and 2.54 / 72, in single precision.
    static constexpr float kPointsPerCentimetre = 28.346456692913385f;
    static constexpr float kCentimetresPerPoint = 0.035277777777777776f;

    DyCalPrintLayoutController();
    QString className() const override { return QStringLiteral("DyCalPrintLayoutController"); }

    static std::shared_ptr<DyCalPrintLayoutController> sharedPrintLayoutController();

    platform::View* contentView() const { return m_contentView.get(); }
    platform::Object* delegate() const { return m_delegate; }
    // Keeps the delegate (not owned) and fills the fields from the shared print settings.
    void setDelegate(platform::Object* delegate);

    void showLayoutAction(platform::Object* sender) {}
    // Applies the four fields to "PrintLayout" and the shared print settings.
    void setMarginAction(platform::Object* sender);
    // The end of editing a margin field applies the margins; other fields change nothing.
    void controlTextDidEndEditing(platform::TextField* control) override;

    // ---- Outlets (the interface's builder sets them).
    struct Outlets {
        platform::PopUpButton* layoutButton = nullptr;
        platform::TextField* topMarginField = nullptr;
        platform::TextField* bottomMarginField = nullptr;
        platform::TextField* leftMarginField = nullptr;
        platform::TextField* rightMarginField = nullptr;
        platform::View* preview = nullptr;
    };
    const Outlets& outlets() const { return m_outlets; }
    void setOutlets(const Outlets& outlets, const std::shared_ptr<platform::View>& contentView);

private:
    void showMargins();

    Outlets m_outlets;
    std::shared_ptr<platform::View> m_contentView;
    platform::Object* m_delegate = nullptr;
};
