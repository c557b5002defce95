#pragma once

#include "platform/core/AttributedString.h"

#include <QImage>
#include <QString>
#include <memory>

class DyXMLNode;

// The description of a form control shown in styled text: what kind of
// control it is and how it looks. The user-interface layer makes the real
// control from it at the first drawing.
class DyXMLControlCell : public platform::Object {
public:
    enum class Kind {
        TextField,    // editable text field
        PushButton,   // button with a title
        PopUpButton,  // pop-up menu
        ImageButton,  // button showing an image (or a text when it has none)
    };

    // Where a button shows its image (the value of "above the title").
    static constexpr int ImageAbove = 5;
    // The rounded bezel of push buttons.
    static constexpr int RoundedBezelStyle = 1;

    explicit DyXMLControlCell(Kind kind, const QString& title = QString());

    QString className() const override { return QStringLiteral("DyXMLControlCell"); }
    QString description() const override;

    Kind kind() const { return m_kind; }
    // The text field's text or the button's title.
    const QString& title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }

    bool isBezeled = false;
    bool isBordered = true;
    bool isEditable = false;
    bool isEnabled = false;
    bool pullsDown = false;
    bool showsBorderOnlyWhileMouseInside = false;
    int bezelStyle = 0;
    int imagePosition = 0;
    QImage image;  // null when the button shows none
    std::optional<platform::Font> font;
    std::optional<platform::RGBColor> backgroundColor;

    // The element the control acts on; activating the control sends it
    // elementAction with this cell as sender.
    std::shared_ptr<DyXMLNode> target() const { return m_target.lock(); }
    void setTarget(const std::shared_ptr<DyXMLNode>& target) { m_target = target; }
    void performAction();

private:
    Kind m_kind;
    QString m_title;
    std::weak_ptr<DyXMLNode> m_target;
};
