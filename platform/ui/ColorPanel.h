#pragma once

#include "platform/core/Object.h"
#include "platform/ui/Color.h"
#include "platform/ui/ColorList.h"

#include <QPointer>
#include <memory>
#include <vector>

class QColorDialog;
class QComboBox;
class QListWidget;
class QPushButton;
class QWidget;

namespace platform {

class Responder;

// The shared colour panel: a panel of its own (never modal) holding Qt's
// colour chooser, and in colour-list mode the colour lists beside it. A
// colour the user chooses posts kColorDidChangeNotification with the panel
// as object: at once while continuous (the default), else once when the
// loop has finished the pass in which the colour changed. Setting the colour
// in code posts nothing.
//
// In colour-list mode the panel lists the attached lists and the saved ones:
// a click on an entry chooses its colour; the user may add the current
// colour under a new key, give the selected key the current colour, rename
// a key by editing it, and remove it. Each edit changes the list, which
// announces itself (ColorList::kDidChangeNotification). Main thread.
class ColorPanel : public Object {
public:
    static inline const QString kColorDidChangeNotification = QStringLiteral("NSColorPanelColorDidChangeNotification");
    // The panel's modes, numbered as stored settings know them; all but the colour-list
    // mode show the colour chooser alone.
    enum Mode { GrayMode = 0, RGBMode = 1, CMYKMode = 2, HSBMode = 3, CustomPaletteMode = 4, ColorListMode = 5,
                WheelMode = 6, CrayonMode = 7 };

    static std::shared_ptr<ColorPanel> sharedColorPanel();
    static bool sharedColorPanelExists();

    ColorPanel();
    ~ColorPanel() override;
    QString className() const override { return QStringLiteral("NSColorPanel"); }

    Color color() const { return m_color; }
    void setColor(const Color& color);
    // As the user chooses it: sets the colour and announces it.
    void chooseColor(const Color& color);

    // Not owned; nullptr: the responder chains.
    Responder* target() const { return m_target; }
    void setTarget(Responder* target) { m_target = target; }
    // Empty: none is sent.
    const QString& action() const { return m_action; }
    void setAction(const QString& action) { m_action = action; }

    bool isContinuous() const { return m_continuous; }
    void setContinuous(bool flag) { m_continuous = flag; }
    int mode() const { return m_mode; }
    void setMode(int mode);

    // Lists shown in colour-list mode besides the saved ones; the last
    // attached is the one shown.
    void attachColorList(const ColorListRef& list);
    void detachColorList(const ColorListRef& list);
    const std::vector<ColorListRef>& attachedColorLists() const { return m_attached; }
    // The list shown in colour-list mode (none before one is attached or chosen).
    ColorListRef shownColorList() const { return m_shown; }
    void showColorList(const ColorListRef& list);

    // The panel's window.
    void orderFront();
    void close();
    bool isVisible() const;

    // ---- The user's edits of the shown list (the list pane's buttons).
    // Adds the current colour under a new key ("Color", "Color 2" ...), or
    // the key given; answers the key.
    QString addColorToShownList(const QString& key = QString());
    // The selected key takes the current colour.
    void setColorOfSelectedKey();
    void removeSelectedKey();
    void renameSelectedKey(const QString& key);
    // The selected key of the shown list (null when none).
    QString selectedKey() const;
    // Selects a key of the shown list as the user clicks it: its colour is chosen.
    void selectKey(const QString& key);

    QWidget* window() const;
    QColorDialog* colorDialog() const;
    QListWidget* listWidget() const;
    QComboBox* listPopUp() const;

private:
    void makeWindow();
    void colorChangedByUser();
    void postChange();
    void reloadListPane();
    void listChanged(const ColorList* list);

    Color m_color = Color::whiteColor();
    Responder* m_target = nullptr;
    QString m_action = QStringLiteral("changeColor:");
    bool m_continuous = true;
    bool m_postPending = false;
    int m_mode = WheelMode;
    std::vector<ColorListRef> m_attached;
    ColorListRef m_shown;
    QPointer<QWidget> m_window;
    QColorDialog* m_dialog = nullptr;
    QWidget* m_listPane = nullptr;
    QComboBox* m_listPopUp = nullptr;
    QListWidget* m_list = nullptr;
    QPushButton* m_addButton = nullptr;
    QPushButton* m_setButton = nullptr;
    QPushButton* m_removeButton = nullptr;
    bool m_loading = false;
    bool m_observing = false;
};

} // namespace platform
