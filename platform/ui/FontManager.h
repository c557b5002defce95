#pragma once

#include "platform/core/Font.h"
#include "platform/core/Object.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class QFontDialog;

namespace platform {

// The shared font manager and its font panel: a panel of its own (never
// modal) holding Qt's font chooser. The selected font is what the panel
// shows; a font the user chooses there becomes the selected font and sends
// "changeFont:" with the manager as sender along the responder chains of
// the key window (its first responder first), where the receiver converts
// its own font with the manager (convertFont): the receiver's font takes
// what the choice changed of the font the panel showed before (its family,
// size or traits), and keeps the rest. Main thread.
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
    // Sets the selected font in code (the panel shows it; nothing is sent,
    // and there is nothing to convert until the user chooses).
    void setSelectedFont(const Font& font, bool multiple);
    // As the user chooses a font in the panel: notes what changed against
    // the selected font (everything when none was selected), selects it and
    // sends "changeFont:".
    void chooseFont(const Font& font);
    // The font a receiver of "changeFont:" takes for its font: the font with
    // the family, size and traits the last choice changed (the selected font
    // for a null font; the font itself before any choice).
    Font convertFont(const Font& font) const;

    void orderFrontFontPanel();
    void closeFontPanel();
    bool isFontPanelVisible() const;

    QWidget* fontPanel() const { return m_panel; }
    QFontDialog* fontDialog() const { return m_dialog; }

private:
    void makePanel();

    // What the last choice changed.
    enum Change : unsigned { NoChange = 0, FamilyChange = 1, SizeChange = 2, TraitsChange = 4, AllChanges = 7 };

    Font m_selected;
    unsigned m_changes = NoChange;
    bool m_multiple = false;
    bool m_loading = false;
    QPointer<QWidget> m_panel;
    QFontDialog* m_dialog = nullptr;
};

} // namespace platform
