#pragma once

#include "platform/core/Font.h"
#include "platform/core/Object.h"

#include <QPointer>
#include <memory>

class QFontDialog;
class QWidget;

namespace platform {

// The shared font manager and its font panel: a panel of its own (never
// modal) holding Qt's font chooser. The selected font is what the panel
// shows; a font the user chooses there becomes the selected font and sends
// "changeFont:" with the manager as sender along the responder chains of
// the key window (its first responder first), where the receiver asks the
// manager for the selected font (convertFont). Main thread.
class FontManager : public Object {
public:
    static inline const QString kChangeFontAction = QStringLiteral("changeFont:");

    static std::shared_ptr<FontManager> sharedFontManager();

    FontManager();
    ~FontManager() override;
    QString className() const override { return QStringLiteral("NSFontManager"); }

    const Font& selectedFont() const { return m_selected; }
    // Whether the selection holds more than one font.
    bool isMultiple() const { return m_multiple; }
    // Sets the selected font in code (the panel shows it; nothing is sent).
    void setSelectedFont(const Font& font, bool multiple);
    // As the user chooses a font in the panel: selects it and sends "changeFont:".
    void chooseFont(const Font& font);
    // The font a receiver of "changeFont:" takes for its font: the selected
    // font (the font itself when none is selected).
    Font convertFont(const Font& font) const;

    void orderFrontFontPanel();
    void closeFontPanel();
    bool isFontPanelVisible() const;

    QWidget* fontPanel() const { return m_panel; }
    QFontDialog* fontDialog() const { return m_dialog; }

private:
    void makePanel();

    Font m_selected;
    bool m_multiple = false;
    bool m_loading = false;
    QPointer<QWidget> m_panel;
    QFontDialog* m_dialog = nullptr;
};

} // namespace platform
