/*
 * Sends keys to the inspector's note page and checks when a note or a location reaches the
 * document. Keys go to the panel, which hands them to whatever has the focus, so a test focuses
 * the view or field first. settle() closes the open undo group before the steps are counted;
 * without it a change might not yet stand as a step of its own. The tables reuse A-1, so each
 * round undoes what it stored before the next one begins.
 */
#include "InspectorPanesFixture.h"

#include "daybrook/inspector/InspectorNoteController.h"
#include "daybrook/views/DyTextField.h"
#include "daybrook/views/DyTextView.h"
#include "platform/ui/Event.h"

#include <functional>

using platform::TextRange;
using uitest::pressKey;
using uitest::typeText;

namespace {

// The tag inspect() passes on to choose the note page; page() gives null while another kind of
// page is showing.
constexpr int kNotePage = 4;

class InspectorNotePageTest : public InspectorPanesFixture {
public:
    InspectorNoteController* page() const { return dynamic_cast<InspectorNoteController*>(m_inspector->currentInspector()); }
    DyTextView* view() const { return page()->noteField(); }
    // Puts the insertion point behind the last character, so typed text is appended: in "Agenda"
    // the range is {6, 0}, and "!" gives "Agenda!".
    void focusNote()
    {
        ASSERT_TRUE(panel().makeFirstResponder(view()));
        view()->setSelectedRange(TextRange{view()->string().size(), 0});
    }
};

// Keys in the note view of A-1 ("Agenda") or A-2 (no note): what the view
// shows, what is stored, the undo steps the document got, and where the
// focus is.
TEST_F(InspectorNotePageTest, KeysStoreTheNoteOnceOrNotAtAll)
{
    // InLocation also asks for an open editor in the location field; for OnPanel it is enough that
    // the note view has lost the focus.
    enum Focus { InNote, InLocation, OnPanel };
    // The keys run after focusNote(), and steps counts the undo steps added since the item was
    // shown, not the total.
    struct Case {
        const char* name;
        const char* uid;
        std::function<void(InspectorNotePageTest&)> keys;
        const char* shown;
        const char* stored;
        int steps;
        Focus focus;
    };
    // These helpers build actions that run later, inside the loop, so the character and flags are
    // captured by value.
    const auto key = [](char16_t character, quint32 flags = 0) {
        return [character, flags](InspectorNotePageTest& t) { pressKey(t.panel(), character, flags); };
    };
    const auto type = [](const char* text) {
        return [text](InspectorNotePageTest& t) { typeText(t.panel(), QString::fromUtf8(text)); };
    };
    const auto then = [](std::initializer_list<std::function<void(InspectorNotePageTest&)>> steps) {
        // Copied into a vector because the array behind an initializer_list is gone by the time
        // the returned action runs.
        std::vector<std::function<void(InspectorNotePageTest&)>> all(steps);
        return [all](InspectorNotePageTest& t) {
            for (const auto& step : all)
                step(t);
        };
    };
    // Shown and stored differ where the typing was not committed: Shift-Return and Escape leave
    // "Agenda" in the document while the view holds the new text. In the emptying case {0, 6}
    // selects all of "Agenda", and "(none)" is what noteOf() gives for an item without a note
    // object.
    const Case cases[] = {
        {"Return stores once", "A-2", then({type("Plan"), key(platform::CarriageReturnCharacter)}), "Plan", "Plan", 1, OnPanel},
        {"Tab stores and moves on", "A-1", then({type("!"), key(platform::TabCharacter)}), "Agenda!", "Agenda!", 1, InLocation},
        {"Shift-Return breaks the line", "A-1", then({key(platform::CarriageReturnCharacter, platform::ShiftKeyMask), type("x")}),
         "Agenda\nx", "Agenda", 0, InNote},
        {"Escape leaves without storing", "A-1", then({type("!"), key(platform::EscapeCharacter)}), "Agenda!", "Agenda", 0, OnPanel},
        {"the next key after Escape is taken", "A-1",
         then({key(platform::EscapeCharacter), [](InspectorNotePageTest& t) { t.focusNote(); }, type("?")}), "Agenda?", "Agenda",
         0, InNote},
        {"emptying the note removes it", "A-1",
         then({[](InspectorNotePageTest& t) { t.view()->setSelectedRange(TextRange{0, 6}); }, key(platform::DeleteCharacter),
               key(platform::CarriageReturnCharacter)}),
         "", "(none)", 1, OnPanel},
        {"an unchanged note registers nothing", "A-1", key(platform::TabCharacter), "Agenda", "Agenda", 0, InLocation},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        inspect(c.uid, kNotePage);
        ASSERT_TRUE(page());
        const auto event = m_inspector->event();
        // Taken after inspect() has settled, so the difference later on belongs to the keys alone.
        const std::size_t steps = undo().undoCount();
        focusNote();
        c.keys(*this);
        settle();
        EXPECT_EQ(view()->string(), QString::fromUtf8(c.shown));
        EXPECT_EQ(noteOf(event), QString::fromUtf8(c.stored));
        EXPECT_EQ(undo().undoCount(), steps + c.steps);
        // An edit counts as open while the focus is in the note, nothing was stored and the text
        // differs from the document: true for the Shift-Return case and the key after Escape,
        // false for the others.
        EXPECT_EQ(page()->isEditingNote(), c.focus == InNote && c.steps == 0 && QString::fromUtf8(c.shown) != noteOf(event));
        platform::Responder* focused = panel().firstResponder();
        EXPECT_EQ(focused == view(), c.focus == InNote);
        if (c.focus == InLocation) {
            EXPECT_TRUE(page()->locationField()->currentEditor()) << "the location field is being edited";
        }
        // Leaving the view may end an edit that is still open and store it, so the group is closed
        // again and the loop below undoes down to the starting count, whatever was added.
        panel().makeFirstResponder(nullptr);
        settle();
        while (undo().undoCount() > steps)
            undo().undo();
    }
}

TEST_F(InspectorNotePageTest, AStoredNoteIsOneUndoStepAndTypingIsUndoneApart)
{
    inspect("A-1", kNotePage);
    const std::size_t steps = undo().undoCount();
    focusNote();
    typeText(panel(), QStringLiteral("s"));
    // The inspector answers with its page's undo manager, so undo in the panel follows what the
    // page is doing.
    EXPECT_EQ(m_inspector->windowWillReturnUndoManager(&panel()), page()->windowWillReturnUndoManager(&panel()));
    EXPECT_NE(page()->windowWillReturnUndoManager(&panel()), &undo()) << "the typing has its own history";
    pressKey(panel(), platform::CarriageReturnCharacter);
    settle();
    EXPECT_EQ(page()->windowWillReturnUndoManager(&panel()), &undo()) << "once stored, the document's";
    // However many keys were typed, the document gets a single step, and undoing it also brings
    // the old text back into the view.
    EXPECT_EQ(undo().undoCount(), steps + 1);
    EXPECT_EQ(m_changes, QStringList{"note"});
    undo().undo();
    EXPECT_EQ(noteOf(m_inspector->event()), "Agenda");
    EXPECT_EQ(view()->string(), "Agenda");
}

TEST_F(InspectorNotePageTest, TheLocationFieldStoresOnlyANewText)
{
    struct Case {
        const char* name;
        const char* typed;
        const char* stored;
        QStringList changes;
    };
    // An empty field leaves "Hall" in place, unlike the note, where emptying the text removes it.
    const Case cases[] = {
        {"a new place", "Room 4", "Room 4", {"location"}},
        {"the same place", "Hall", "Hall", {}},
        {"an empty field", "", "Hall", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        inspect("A-1", kNotePage);
        // The text is put in before the field gets the focus, so Return has it to commit without
        // any typing.
        page()->locationField()->setStringValue(QString::fromUtf8(c.typed));
        ASSERT_TRUE(panel().makeFirstResponder(page()->locationField()));
        pressKey(panel(), platform::CarriageReturnCharacter);
        settle();
        EXPECT_EQ(m_inspector->event()->location(), QString::fromUtf8(c.stored));
        EXPECT_EQ(m_changes, c.changes);
        panel().makeFirstResponder(nullptr);
        // Undo is called just for the round that stored something; otherwise it would reach for a
        // step that this round did not make.
        if (!c.changes.isEmpty())
            undo().undo();
    }
}

} // namespace
