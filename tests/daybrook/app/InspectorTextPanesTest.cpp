/*
 * Drives the inspector's panes for summary, location and note through key presses and focus
 * changes, and checks what they show against what the item stores. An item has to be inspected
 * first, because the panes are reached through its details. A test then focuses a pane, sends keys
 * to the panel and reads the pane's text, the item, the announced changes and the undo count.
 * Typed text stays in the view until editing ends, so view and item are checked separately. Tests
 * that loop over cases use one document, and each pass leaves it fit for the next.
 */
#include "InspectorPanesFixture.h"

#include "DyXMLInterface/DyXMLUserDefaultAttributes.h"
#include "daybrook/inspector/InspectorTextViewController.h"
#include "daybrook/inspector/InspectorViewListController.h"
#include "daybrook/views/DyTextView.h"
#include "platform/core/StringsTable.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Event.h"

#include <functional>

using platform::TextRange;
using uitest::pressKey;
using uitest::typeText;

namespace {

// Looks the three panes up through the inspector's details on each call instead of keeping
// pointers, so a test that inspects another item gets the panes that are current then.
class InspectorTextPanesTest : public InspectorPanesFixture {
public:
    void TearDown() override
    {
        // The Enter key preference lives in the standard defaults, which outlast a single test.
        // Removing it here leaves it unset for whatever runs next, also when an assertion ended
        // the test early.
        platform::UserDefaults::standard().removeObjectForKey(InspectorTextViewController::kEnterKeyNewlineKey);
        InspectorPanesFixture::TearDown();
    }
    InspectorTextViewController* pane(InspectorViewController* controller) const
    {
        // Gives null for a null controller and for one of another class.
        return dynamic_cast<InspectorTextViewController*>(controller);
    }
    InspectorTextViewController* notes() const { return pane(details()->notesController()); }
    InspectorTextViewController* location() const { return pane(details()->locationController()); }
    InspectorTextViewController* summary() const { return pane(details()->summaryController()); }
    // The pane's view takes the focus with the insertion point at the end
    // (unless it selected its default string whole).
    void focus(InspectorTextViewController* text, bool toEnd = true)
    {
        // A fatal assertion leaves only this helper; the calling test runs on with whatever has
        // the focus.
        ASSERT_TRUE(panel().makeFirstResponder(text->textView()));
        // Placing the insertion point drops the selection, so a caller that wants the default
        // string to stay selected whole passes false.
        if (toEnd)
            text->textView()->setSelectedRange(TextRange{text->textView()->string().size(), 0});
    }
    bool editing(InspectorTextViewController* text) const { return panel().firstResponder() == text->textView(); }
    static platform::RGBColor colorAt(InspectorTextViewController* text, qsizetype index)
    {
        // Text without a foreground colour of its own counts as black, so kBlack matches an absent
        // colour as well as an explicit one.
        return text->textView()->attributedString().attributesAtIndex(index).foregroundColor.value_or(
            platform::Color::blackColor().toRGBColor());
    }
};

// Both constants are in the RGB form that colorAt returns, so the comparisons set like against
// like.
const platform::RGBColor kGray = platform::Color::grayColor().toRGBColor();
const platform::RGBColor kBlack = platform::Color::blackColor().toRGBColor();

TEST_F(InspectorTextPanesTest, DetailsStackTheTextPanesOverTheStoredTexts)
{
    inspect("A-1");
    ASSERT_TRUE(details());
    // The panes are dereferenced from here on, and the lookup gives null for a pane of another
    // class, so the test stops if one is not there.
    ASSERT_TRUE(summary() && location() && notes());
    EXPECT_EQ(summary()->textView()->string(), "Planning");
    EXPECT_EQ(location()->textView()->string(), "Hall");
    EXPECT_EQ(notes()->textView()->string(), "Agenda");
    EXPECT_EQ(colorAt(notes(), 0), kBlack);
    EXPECT_EQ(colorAt(location(), 0), kGray) << "the location is gray when shown";
}

TEST_F(InspectorTextPanesTest, ThePlaceholderIsGraySelectedWholeOnFocusAndReplacedInBlack)
{
    inspect("A-2");
    struct Case {
        const char* name;
        std::function<InspectorTextViewController*(const InspectorTextPanesTest&)> pane;
        const char* placeholder;
        platform::RGBColor typedColor;
    };
    const Case cases[] = {
        {"notes", [](const InspectorTextPanesTest& t) { return t.notes(); }, "note", kBlack},
        {"location gray throughout", [](const InspectorTextPanesTest& t) { return t.location(); }, "location", kGray},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InspectorTextViewController* text = c.pane(*this);
        EXPECT_TRUE(text->showsPlaceholder());
        const QString placeholder = platform::StringsTable::localizedString(QString::fromLatin1(c.placeholder));
        EXPECT_EQ(text->textView()->string(), placeholder);
        EXPECT_EQ(colorAt(text, 0), kGray);
        // The insertion point is not moved here: the selection made by taking the focus is under
        // test, and it is what lets the typed "Lab" replace the placeholder instead of following
        // it.
        focus(text, false);
        EXPECT_EQ(text->textView()->selectedRange(), (TextRange{0, placeholder.size()}));
        typeText(panel(), QStringLiteral("Lab"));
        EXPECT_EQ(text->textView()->string(), "Lab");
        // The notes turn from gray to black with the first typing, while the location keeps its
        // gray for a real text too.
        EXPECT_EQ(colorAt(text, 0), c.typedColor);
    }
}

// Keys as the user presses them in the notes pane of A-1 ("Agenda") or of
// A-2 (no note), then whether editing goes on, what is stored and which
// "EventChanged" went out.
TEST_F(InspectorTextPanesTest, KeysEndEditingAndStoreOnce)
{
    // The fields after keys are the state expected once the keys are handled. The length of
    // changes also gives the number of undo steps expected, one for each announcement.
    struct Case {
        const char* name;
        const char* uid;
        bool enterKeyNewline;
        std::function<void(InspectorTextPanesTest&)> keys;
        bool stillEditing;
        const char* shown;
        const char* stored;
        QStringList changes;
    };
    const auto tab = [](InspectorTextPanesTest& t) { pressKey(t.panel(), platform::TabCharacter); };
    // Three outcomes are told apart: ending with an untouched text stores nothing, ending with a
    // changed text stores it once, and breaking a line goes on editing while the item still holds
    // "Agenda".
    const Case cases[] = {
        {"the placeholder left in place stores nothing", "A-2", false,
         [&](InspectorTextPanesTest& t) { t.focus(t.notes(), false), tab(t); }, false, "note", "(none)", {}},
        {"a note that reads like the placeholder is a note", "A-2", false,
         [&](InspectorTextPanesTest& t) { t.focus(t.notes(), false), typeText(t.panel(), QStringLiteral("note")), tab(t); },
         false, "note", "note", {"note"}},
        {"deleting all of the note removes it", "A-1", false,
         [&](InspectorTextPanesTest& t) {
             t.focus(t.notes());
             // Six characters are the whole of "Agenda", so one Delete empties the pane. After Tab
             // the view shows the placeholder again, while the item has no note, which noteOf
             // reports as "(none)".
             t.notes()->textView()->setSelectedRange(TextRange{0, 6});
             pressKey(t.panel(), platform::DeleteCharacter);
             tab(t);
         },
         false, "note", "(none)", {"note"}},
        {"Tab never inserts a tab", "A-1", false,
         [&](InspectorTextPanesTest& t) { t.focus(t.notes()), typeText(t.panel(), QStringLiteral("!")), tab(t); }, false,
         "Agenda!", "Agenda!", {"note"}},
        {"Return ends editing", "A-1", false,
         [&](InspectorTextPanesTest& t) {
             t.focus(t.notes()), typeText(t.panel(), QStringLiteral("!")), pressKey(t.panel(), platform::CarriageReturnCharacter);
         },
         false, "Agenda!", "Agenda!", {"note"}},
        {"Shift-Return breaks the line", "A-1", false,
         [&](InspectorTextPanesTest& t) {
             t.focus(t.notes());
             pressKey(t.panel(), platform::CarriageReturnCharacter, platform::ShiftKeyMask);
             typeText(t.panel(), QStringLiteral("x"));
         },
         true, "Agenda\nx", "Agenda", {}},
        {"Return breaks the line with EnterKeyNewline", "A-1", true,
         [&](InspectorTextPanesTest& t) {
             t.focus(t.notes()), pressKey(t.panel(), platform::CarriageReturnCharacter), typeText(t.panel(), QStringLiteral("x"));
         },
         true, "Agenda\nx", "Agenda", {}},
        {"an unchanged note stores nothing", "A-1", false, [&](InspectorTextPanesTest& t) { t.focus(t.notes()), tab(t); },
         false, "Agenda", "Agenda", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set in each pass, also to false, so that the case with the preference on does not reach
        // into the one after it.
        platform::UserDefaults::standard().setObject(c.enterKeyNewline, InspectorTextViewController::kEnterKeyNewlineKey);
        inspect(c.uid);
        const auto event = m_inspector->event();
        // Counted after inspecting and before the keys, so that the difference is the work of the
        // keys alone.
        const std::size_t steps = undo().undoCount();
        c.keys(*this);
        settle();
        EXPECT_EQ(editing(notes()), c.stillEditing);
        EXPECT_EQ(panel().isDocumentEdited(), c.stillEditing) << "the panel's edited mark lasts as long as the typing";
        EXPECT_EQ(notes()->textView()->string(), QString::fromLatin1(c.shown));
        EXPECT_EQ(noteOf(event), QString::fromLatin1(c.stored));
        EXPECT_EQ(m_changes, c.changes);
        EXPECT_EQ(undo().undoCount(), steps + c.changes.size()) << "one undo step per stored change";
        // Two cases are still editing here, with "Agenda\nx" in the view only. Taking the focus
        // away ends that, and undoing down to the count from before the keys takes back whatever
        // was stored, so the next case finds its item as this one did.
        panel().makeFirstResponder(nullptr);
        settle();
        while (undo().undoCount() > steps)
            undo().undo();
    }
}

TEST_F(InspectorTextPanesTest, OnlyANormalisedDifferenceIsStored)
{
    inspect("A-1");
    const auto event = m_inspector->event();
    const platform::TextAttributes plain = DyXMLUserDefaultAttributes::defaultXMLUserAttributes();
    struct Case {
        const char* name;
        std::function<void(platform::TextAttributes&)> restyle;
        QStringList changes;
    };
    // The order matters, because nothing is undone between the cases: the colour is compared with
    // the plain "Agenda", while the size case leaves the stored note changed.
    const Case cases[] = {
        {"another colour", [](platform::TextAttributes& a) { a.foregroundColor = platform::Color::blueColor().toRGBColor(); }, {}},
        {"a bigger size",
         [](platform::TextAttributes& a) { a.font = a.font->withSize(DyXMLUserDefaultAttributes::bigFontSize()); },
         {"note"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_changes.clear();
        // The previous pass ended by giving up the focus, so the pane has to take it again before
        // its text is replaced and committed.
        focus(notes());
        platform::MutableAttributedString text(QStringLiteral("Agenda"), plain);
        platform::TextAttributes word = plain;
        c.restyle(word);
        // Restyles "Age" and leaves "nda" plain, so the words stay equal and only the attributes
        // of one run differ.
        text.setAttributes(word, TextRange{0, 3});
        notes()->textView()->setAttributedString(text);
        panel().makeFirstResponder(nullptr);
        EXPECT_EQ(m_changes, c.changes);
    }
    // Read from the item and not from the view, to show that the size was stored and not merely
    // displayed.
    EXPECT_EQ(event->note()->attributesAtIndex(0).font->pointSize(), DyXMLUserDefaultAttributes::bigFontSize());
}

TEST_F(InspectorTextPanesTest, ALockedItemIsReadOnlyAndRefusesACommit)
{
    inspect("A-1");
    m_inspector->setEventLocked(true);
    // Emptied after the locking, so that the list can hold only what the two commits below would
    // announce.
    m_changes.clear();
    for (InspectorTextViewController* text : {summary(), location(), notes()})
        EXPECT_FALSE(text->textView()->isEditable()) << text->className().toStdString();
    // The commit is called directly, since a view that is not editable gives no way to reach it by
    // typing. The refusal therefore has to come from the pane itself.
    notes()->setValueForEvent(platform::AttributedString(QStringLiteral("Changed")), m_inspector->event());
    summary()->setValueForEvent(platform::AttributedString(QStringLiteral("Changed")), m_inspector->event());
    EXPECT_TRUE(m_changes.isEmpty());
    EXPECT_EQ(noteOf(m_inspector->event()), "Agenda");
}

TEST_F(InspectorTextPanesTest, ANewAppointmentsSummaryIsSelectedWhole)
{
    inspect("A-2");
    EXPECT_EQ(panel().firstResponder(), summary()->textView()) << "the summary takes the focus when nothing has it";
    // Eleven characters are the whole default summary, so the first key typed replaces it.
    EXPECT_EQ(summary()->textView()->selectedRange(), (TextRange{0, 11}));
}

TEST_F(InspectorTextPanesTest, ASecondLineGrowsThePaneByTheLineHeight)
{
    inspect("A-2");
    InspectorTextViewController* text = notes();
    // The pane for the creation data lies below the notes and serves as the marker for the layout:
    // it has to move by as much as the notes pane grows.
    InspectorViewController* created = details()->createdController();
    ASSERT_TRUE(created);
    EXPECT_GE(text->textView()->frame().size.height, InspectorTextViewController::kMinTextHeight);
    EXPECT_GE(text->contentView()->frame().size.height, InspectorTextViewController::kMinPaneHeight);
    const double paneHeight = text->contentView()->frame().size.height;
    const double createdY = created->contentView()->frame().origin.y;
    int announced = 0;
    auto observer = std::make_shared<platform::Object>();
    platform::NotificationCenter::defaultCenter().addObserver(observer, InspectorViewListController::kTextViewSizeChanged,
                                                              QVariant(), [&](const platform::Notification&) { ++announced; });
    focus(text, false);
    typeText(panel(), QStringLiteral("a"));
    EXPECT_EQ(announced, 0) << "one line still fits";
    pressKey(panel(), platform::CarriageReturnCharacter, platform::ShiftKeyMask);
    typeText(panel(), QStringLiteral("b"));
    // At least one, not exactly one, since the line break and the letter after it may each
    // announce a size.
    EXPECT_GE(announced, 1);
    const double grown = text->contentView()->frame().size.height - paneHeight;
    EXPECT_GT(grown, 5.0) << "a line more";
    EXPECT_EQ(text->textView()->frame().size.height, text->desiredTextSize().height);
    // The pane is 4 points taller than its text view, so the growth of the text carries over to
    // the pane in full.
    EXPECT_EQ(text->contentView()->frame().size.height, text->textView()->frame().size.height + 4);
    EXPECT_NEAR(created->contentView()->frame().origin.y - createdY, grown, 0.01) << "the panes below move down";
}

TEST_F(InspectorTextPanesTest, UndoUndoesTypingUntilTheChangeIsOneDocumentStep)
{
    inspect("A-1");
    const std::size_t steps = undo().undoCount();
    focus(notes());
    for (const char* key : {"x", "y"}) {
        typeText(panel(), QString::fromLatin1(key));
        // Each key its own step, as the next pass of the event loop makes it.
        platform::UndoManager* typing = notes()->windowWillReturnUndoManager(&panel());
        // During editing the panel has to get an undo manager that belongs to the typing. Steps
        // recorded in the document's manager would show up in the count checked below.
        ASSERT_TRUE(typing && typing != &undo());
        typing->endAutomaticGroup();
    }
    // Sent as an action to the first responder, so it reaches the typing and not the document. It
    // takes back the "y" and leaves the "x".
    ASSERT_TRUE(panel().firstResponder()->tryToPerform(QStringLiteral("undo:"), nullptr));
    EXPECT_EQ(notes()->textView()->string(), "Agendax") << "the last typing undone";
    EXPECT_EQ(undo().undoCount(), steps) << "the document has no step of the typing";
    pressKey(panel(), platform::TabCharacter);
    settle();
    EXPECT_EQ(noteOf(m_inspector->event()), "Agendax");
    // Typing two letters and undoing one comes out as a single document step, from "Agenda" to
    // "Agendax".
    EXPECT_EQ(undo().undoCount(), steps + 1);
    EXPECT_FALSE(notes()->textView()->canUndo()) << "the typing is forgotten once stored";
    // With the typing forgotten, this undo belongs to the document, and it has to bring back the
    // view's text as well as the item's.
    undo().undo();
    EXPECT_EQ(noteOf(m_inspector->event()), "Agenda");
    EXPECT_EQ(notes()->textView()->string(), "Agenda");
}

} // namespace
