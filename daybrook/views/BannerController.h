#pragma once

#include "daybrook/views/EventWindowController.h"
#include "platform/core/Timer.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/TextViewDelegate.h"

#include <QString>
#include <memory>

class DyEventEditingDocument;

namespace platform {
class Panel;
class TextView;
class View;
} // namespace platform

// The banner: a small see-through floating panel beside an item of a
// calendar view that shows one text of the item, its summary or its note,
// in an editable styled-text view. The panel shows the item's long time
// description as its title, opens at alpha 0.95, goes below the item (or to
// the right of a tall narrow one), glides to a new item, fades out in steps
// of 0.24 of alpha, and writes a changed text back through the main
// window's document, as one undo step of the document. Tab and Return
// commit (Shift-Return, or Return with "EnterKeyNewline", breaks the line);
// leaving the panel commits too. One shared controller; main thread only.
class BannerController : public EventWindowController, public platform::TextViewDelegate {
public:
    static inline const QString kSummaryKey = QStringLiteral("summary");
    static inline const QString kNoteKey = QStringLiteral("note");
    // The panel's smallest size; a narrower item gets the banner to its right.
    static constexpr platform::Size MinimumSize{160, 44};
    static constexpr float FullAlpha = 0.95f;

    BannerController() = default;
    ~BannerController() override;
    QString className() const override { return QStringLiteral("BannerController"); }

    // The one controller, made on first use and kept for the process.
    static const std::shared_ptr<BannerController>& sharedBannerController();

    platform::Panel* panel();
    platform::TextView* textView() const { return m_textView.get(); }

    void setEditSummary(platform::Object* sender) { setUseValueKey(kSummaryKey); }
    void setEditNote(platform::Object* sender) { setUseValueKey(kNoteKey); }
    const QString& useValueKey() const { return m_useValueKey; }
    void setUseValueKey(const QString& key) { m_useValueKey = key; }

    // Follows any event selected in the main window.
    bool acceptsEvent(const std::shared_ptr<Event>& event) const override { return true; }
    // The editing document of the main window's calendar window, or none.
    DyEventEditingDocument* inspectedDocument() const;

    // Shows the panel beside rect (in view's coordinates), or moves it there
    // on the next pass of the loop when it shows already. Below the rect
    // when it is at most 36 points high or wider than the panel's minimum
    // width (then as wide as the rect), else to its right; 1 point apart.
    // A maximum size with both sides above 0 becomes the panel's.
    void toggleWindowWithFrame(const platform::Rect& rect, const platform::Size& maxSize, platform::View* view);
    // The panel's frame (screen coordinates) for a rect given in screen
    // coordinates, at the panel's present size.
    platform::Rect frameForScreenRect(const platform::Rect& rect);
    // Fades a shown panel out on the next pass of the loop (nothing while a
    // fade or its start is pending).
    void fadeOutWindow() override;
    void startFadeOut(platform::Timer& timer);
    void fadeOut(platform::Timer& timer);
    void startLateAnimation(platform::Timer& timer);
    void releaseTimer();
    void releaseAnimationTimer();
    // The alpha of the panel while it fades.
    static float fadeOutAlpha();
    // A fade or the start of one is pending; a move is pending.
    static bool isFading();
    static bool isMovePending();

    // The panel's title and text from the event: the text of the edit key,
    // all selected while it is the default text of the item's kind, read-only
    // for a locked item; without event "Daily Events" and no text.
    void updateUI() override;
    // TextViewDelegate
    bool textViewDoCommandBySelector(platform::TextView* view, const QString& action) override;
    bool textViewShouldChangeTextInRange(platform::TextView* view, platform::TextRange range, const QString& text) override;
    // The commit of a changed, non-empty text through the document.
    void textDidEndEditing(platform::TextView* view) override;

    // WindowDelegate: leaving the panel ends its editing (and commits).
    void windowDidResignKey(platform::Window* window) override;
    void windowWillClose(platform::Window* window) override;

protected:
    std::shared_ptr<platform::Window> makeWindow() override;
    void windowDidLoad() override;

private:
    // Ends the editing of the panel's text view.
    void endEditingOfPanel();
    // The panel at frame, shown and key, with the text view first responder.
    void bringUp();
    // The value under the edit key, empty when there is none.
    platform::AttributedString valueOfEvent(const Event& event) const;

    std::shared_ptr<platform::TextView> m_textView;
    QString m_useValueKey = kSummaryKey;
    // The item's text as the view showed it when it was loaded.
    platform::AttributedString m_shownText;
};
