/*
 * Drives a TextView inside a Window through typed keys, clicks, drags and direct calls, then
 * compares its text, selection, size, focus and undo state with exact values. A shared fixture
 * holds the window, the view under test, a text field to take the focus away, and a delegate that
 * logs its calls as strings. A test sets the delegate's switches, sends input through the window
 * and reads both the view and the log, so the order of the calls is checked along with their
 * content. Keys go to the first responder, so the tests that type focus the view first.
 */
#include "platform/core/UndoManager.h"
#include "platform/ui/TextView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

#include "UITestSupport.h"

#include <QScrollBar>
#include <QTextCursor>
#include <QTextEdit>
#include <gtest/gtest.h>

using namespace platform;
using uitest::click;
using uitest::drag;
using uitest::pressKey;
using uitest::typeText;

namespace {

// A delegate that keeps what it was told and answers as it is set.
struct Delegate : Object, TextViewDelegate {
    // One log for commands, changes and endings, in order of arrival. Tests compare it whole, so
    // one extra or missing call fails them; they clear it when earlier calls don't matter.
    std::vector<QString> told;
    QStringList takenActions;  // actions the delegate performs itself
    bool allowChanges = true;
    bool mayEnd = true;

    // Logs the action before answering. True means the delegate has dealt with the key and the
    // view leaves its text alone; false lets the view carry the action out.
    bool textViewDoCommandBySelector(TextView*, const QString& action) override
    {
        told.push_back(QStringLiteral("command ") + action);
        return takenActions.contains(action);
    }
    // Logs location, length and replacement, so deleting the third character of "abc" reads
    // "change 2+1 ''". The question is logged even when the answer is no.
    bool textViewShouldChangeTextInRange(TextView*, TextRange range, const QString& text) override
    {
        told.push_back(QStringLiteral("change %1+%2 '%3'").arg(range.location).arg(range.length).arg(text));
        return allowChanges;
    }
    // Takes the text from the view at the time of the call, so the entry shows whether the edit
    // was already in place when the delegate heard of it.
    void textDidChange(TextView* view) override { told.push_back(QStringLiteral("changed ") + view->string()); }
    // Not logged, unlike the other calls: a refused ending therefore leaves the log empty, which
    // the focus test relies on.
    bool textShouldEndEditing(TextView*) override { return mayEnd; }
    void textDidEndEditing(TextView*) override { told.push_back(QStringLiteral("ended")); }
};

class TextViewTest : public ::testing::Test {
protected:
    TextViewTest()
    {
        window->contentView()->addSubview(view);
        window->contentView()->addSubview(field);
        view->setDelegate(&delegate);
        window->orderFront();
        // Run once the subviews are in place and before any test sends events or measures
        // characters; a test that adds another view calls it again.
        window->updateHostedViews();
    }

    // The window point of a character in the view, in the form that click and drag take.
    Point pointAt(qsizetype index) const { return uitest::pointAtCharacter(*view, index); }

    std::shared_ptr<Window> window = std::make_shared<Window>(Rect(100, 100, 300, 200));
    std::shared_ptr<TextView> view = std::make_shared<TextView>(Rect(10, 60, 200, 100));
    std::shared_ptr<TextField> field = std::make_shared<TextField>(Rect(10, 20, 200, 24));
    Delegate delegate;
};

TEST_F(TextViewTest, StyledTextReadsBackAsItWasSet)
{
    TextAttributes bold;
    bold.font = Font(QStringLiteral("DejaVu Sans"), 14, BoldFontMask);
    bold.foregroundColor = RGBColor{200, 10, 10, 255};
    TextAttributes underlined;
    underlined.font = Font(QStringLiteral("DejaVu Sans"), 11);
    underlined.underlineStyle = UnderlineStyleSingle;
    underlined.strikethroughStyle = UnderlineStyleSingle;
    // Half-transparent on purpose: the alpha has to survive the round trip along with the colour.
    underlined.backgroundColor = RGBColor{0, 0, 255, 128};

    MutableAttributedString styled;
    styled.append(QStringLiteral("Lunch "), bold);
    styled.append(QStringLiteral("with\nAnna"), underlined);
    // Starting with the break leaves the first line empty, so the attributes of the break have no
    // other character on that line to be read back from.
    MutableAttributedString lineBreakFirst;
    lineBreakFirst.append(QStringLiteral("\nx"), bold);
    const std::vector<AttributedString> cases = {AttributedString(), AttributedString(QStringLiteral("plain")), styled,
                                                 lineBreakFirst};
    for (const auto& text : cases) {
        view->setAttributedString(text);
        EXPECT_EQ(view->attributedString(), text) << text.description().toStdString() << " read back as " << view->attributedString().description().toStdString();
        EXPECT_EQ(view->string(), text.string());
        EXPECT_EQ(view->selectedRange(), (TextRange{text.length(), 0})) << "the caret goes to the end";
    }
}

TEST_F(TextViewTest, TypedKeysAreJudgedByTheDelegateAndTakeTheTypingAttributes)
{
    TextAttributes red;
    red.font = Font(QStringLiteral("DejaVu Sans"), 12);
    red.foregroundColor = RGBColor{255, 0, 0, 255};
    // Set before the text, because the comparison below wants all of "abc" in red: the plain "ab"
    // must take these attributes as well as the typed "c".
    view->setTypingAttributes(red);
    view->setString(QStringLiteral("ab"));
    ASSERT_TRUE(window->makeFirstResponder(view.get()));

    typeText(*window, QStringLiteral("c"));
    EXPECT_EQ(view->attributedString(), AttributedString(QStringLiteral("abc"), red));
    // "2+0" is an insertion after two characters that replaces none. The log was not cleared after
    // setString, so this also shows that setting the text from code asks and tells the delegate
    // nothing.
    EXPECT_EQ(delegate.told, (std::vector<QString>{QStringLiteral("change 2+0 'c'"), QStringLiteral("changed abc")}));

    // The menus' Undo and Redo reach the focused view along the chain.
    ASSERT_TRUE(window->firstResponder()->tryToPerform(QStringLiteral("undo:"), nullptr));
    EXPECT_EQ(view->string(), QStringLiteral("ab"));
    ASSERT_TRUE(window->firstResponder()->tryToPerform(QStringLiteral("redo:"), nullptr));
    EXPECT_EQ(view->string(), QStringLiteral("abc"));

    // A refused change leaves the text alone and tells nothing more.
    delegate.told.clear();
    delegate.allowChanges = false;
    typeText(*window, QStringLiteral("d"));
    pressKey(*window, DeleteCharacter);
    EXPECT_EQ(view->string(), QStringLiteral("abc"));
    // Delete is a key action, so it is offered as a command first; as the delegate doesn't take
    // it, the view goes on to ask about removing one character at 2. The typed "d" brings no
    // command. Neither refusal is followed by a "changed" entry.
    EXPECT_EQ(delegate.told, (std::vector<QString>{QStringLiteral("change 3+0 'd'"), QStringLiteral("command deleteBackward:"),
                                                   QStringLiteral("change 2+1 ''")}));
}

TEST_F(TextViewTest, KeyActionsGoToTheDelegateFirst)
{
    struct Case {
        const char* name;
        QString keys;
        quint32 modifiers;
        QStringList taken;
        bool fieldEditor;
        QString text;  // after the key, from "ab"
    };
    const std::vector<Case> cases = {
        {"Return breaks the line", QStringLiteral("\r"), 0, {}, false, QStringLiteral("ab\n")},
        {"Return taken by the delegate", QStringLiteral("\r"), 0, {QStringLiteral("insertNewline:")}, false, QStringLiteral("ab")},
        {"Tab inserts a tab", QString(QChar(TabCharacter)), 0, {}, false, QStringLiteral("ab\t")},
        {"a field editor's Return ends editing", QStringLiteral("\r"), 0, {}, true, QStringLiteral("ab")},
        {"Option-Return breaks a field editor's line", QStringLiteral("\r"), AlternateKeyMask, {}, true, QStringLiteral("ab\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One view serves all the cases, so the mode, the text, the focus and the taken actions
        // are set anew each time; the field editor's Return has moved the focus away before the
        // last case.
        view->setFieldEditor(c.fieldEditor);
        view->setString(QStringLiteral("ab"));
        ASSERT_TRUE(window->makeFirstResponder(view.get()));
        delegate.takenActions = c.taken;
        pressKey(*window, c.keys, c.modifiers);
        EXPECT_EQ(view->string(), c.text);
        // Focus is lost just where a field editor's text stayed "ab", that is when Return ended
        // the editing. Option-Return gives "ab\n" in a field editor and keeps the focus, as do the
        // cases with an ordinary view.
        EXPECT_EQ(window->firstResponder() == view.get(), !(c.fieldEditor && c.text == QStringLiteral("ab")));
    }
}

TEST_F(TextViewTest, EveryLossOfFocusEndsTheEditingUnlessTheDelegateKeepsIt)
{
    // Nothing is typed, yet each loss of focus must report an end. The second round shows that the
    // view is ready to report again after it regains the focus.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(window->makeFirstResponder(view.get()));
        ASSERT_TRUE(window->makeFirstResponder(field.get()));
    }
    EXPECT_EQ(delegate.told, (std::vector<QString>{QStringLiteral("ended"), QStringLiteral("ended")}));

    delegate.told.clear();
    ASSERT_TRUE(window->makeFirstResponder(view.get()));
    delegate.mayEnd = false;
    EXPECT_FALSE(window->makeFirstResponder(field.get()));
    EXPECT_EQ(window->firstResponder(), view.get());
    EXPECT_TRUE(delegate.told.empty());

    // A view that cannot be selected refuses focus.
    delegate.mayEnd = true;
    // The focus has to leave the view before its refusal can be seen, and that needs mayEnd back
    // at true.
    ASSERT_TRUE(window->makeFirstResponder(field.get()));
    view->setSelectable(false);
    EXPECT_FALSE(window->makeFirstResponder(view.get()));
}

TEST_F(TextViewTest, GrowsInHeightWithItsTextBetweenMinimumAndMaximum)
{
    view->setMinSize(Size(200, 30));
    view->setMaxSize(Size(200, 80));
    view->setVerticallyResizable(true);
    view->setString(QStringLiteral("short"));
    // The view starts 100 high, so one short line makes it shrink to the minimum of 30.
    EXPECT_EQ(view->frame().size, Size(200, 30));

    ASSERT_TRUE(window->makeFirstResponder(view.get()));
    for (int line = 0; line < 10; ++line)
        pressKey(*window, QStringLiteral("\r"));
    EXPECT_EQ(view->frame().size, Size(200, 80)) << "held at the maximum";
    // isVisibleTo tells whether the bar would show if the text edit did, so the answer doesn't
    // depend on the window being on screen.
    EXPECT_TRUE(view->textEdit()->verticalScrollBar()->isVisibleTo(view->textEdit())) << "the scroller shows";

    view->setString(QString());
    EXPECT_EQ(view->frame().size, Size(200, 30)) << "shrinks back";
}

TEST_F(TextViewTest, TheContainerInsetMovesTheText)
{
    view->setString(QStringLiteral("x"));
    const Point plain = pointAt(0);
    view->setTextContainerInset(Size(10, 6));
    const Point inset = pointAt(0);
    EXPECT_NEAR(inset.x - plain.x, 10, 0.5);
    EXPECT_NEAR(plain.y - inset.y, 6, 0.5) << "the window's y grows upwards";
}

TEST_F(TextViewTest, ClicksPlaceTheCaretAndDoubleClicksSelectAWord)
{
    view->setString(QStringLiteral("one two three"));
    click(*window, pointAt(5));
    EXPECT_EQ(window->firstResponder(), view.get());
    EXPECT_EQ(view->selectedRange(), (TextRange{5, 0}));
    // Character 5 is the "w" of "two", which covers 4 to 6: the single click gave an empty range
    // at 5, the double click gives {4, 3}.
    click(*window, pointAt(5), 2);
    EXPECT_EQ(view->selectedRange(), (TextRange{4, 3}));

    // A view that widens every proposal gets its way.
    struct WholeText : TextView {
        using TextView::TextView;
        // Ignores the proposal and its granularity, so even a single click selects all three
        // characters.
        TextRange selectionRangeForProposedRange(const TextRange&, SelectionGranularity) override
        {
            return TextRange{0, string().size()};
        }
    };
    auto whole = std::make_shared<WholeText>(Rect(220, 60, 70, 100));
    window->contentView()->addSubview(whole);
    window->updateHostedViews();
    whole->setString(QStringLiteral("abc"));
    // The point is in the view's own coordinates and is converted to the window's. This view spans
    // x from 220 to 290, clear of the fixture's view, which ends at 210.
    click(*window, whole->convertPointToView(Point(20, 10), nullptr));
    EXPECT_EQ(whole->selectedRange(), (TextRange{0, 3}));
}

TEST_F(TextViewTest, AGivenUndoManagerRecordsEachEditAndRestoresTheStyledText)
{
    TextAttributes bold;
    bold.font = Font(QStringLiteral("DejaVu Sans"), 14, BoldFontMask);
    const AttributedString styled(QStringLiteral("ab"), bold);
    view->setAttributedString(styled);
    auto undo = std::make_shared<UndoManager>();
    view->setUndoManager(undo);
    ASSERT_TRUE(window->makeFirstResponder(view.get()));

    view->selectAll(nullptr);
    typeText(*window, QStringLiteral("x"));
    // Closes the undo step. Without it "x" and "yz" could fall into one group, and the first undo
    // would not stop at "x"; the two keys of "yz" do share a step.
    undo->endAutomaticGroup();
    typeText(*window, QStringLiteral("yz"));
    undo->endAutomaticGroup();
    EXPECT_EQ(view->string(), QStringLiteral("xyz"));

    // The menus' Undo and Redo reach the manager through the focused view.
    ASSERT_TRUE(window->firstResponder()->tryToPerform(QStringLiteral("undo:"), nullptr));
    EXPECT_EQ(view->string(), QStringLiteral("x"));
    ASSERT_TRUE(window->firstResponder()->tryToPerform(QStringLiteral("undo:"), nullptr));
    EXPECT_EQ(view->attributedString(), styled) << "the replaced text comes back in its own style";
    ASSERT_TRUE(window->firstResponder()->tryToPerform(QStringLiteral("redo:"), nullptr));
    EXPECT_EQ(view->string(), QStringLiteral("x"));
    EXPECT_EQ(delegate.told.back(), QStringLiteral("changed x")) << "the delegate hears of undone edits too";

    // A view that goes takes its steps along.
    window->makeFirstResponder(nullptr);
    // At this point "x" can be undone and "yz" redone, so both checks below have a step to lose.
    // The fixture's reference is released last, while the manager lives on in this test.
    view->removeFromSuperview();
    view.reset();
    EXPECT_FALSE(undo->canUndo());
    EXPECT_FALSE(undo->canRedo());
}

// Whichever history records the edits, forgetting them leaves nothing of
// the view's to undo or redo and the text as it stands; a shared manager
// keeps the steps of other views. Later edits are recorded again.
TEST_F(TextViewTest, ForgottenEditsCannotBeUndoneAnyMore)
{
    for (const bool withManager : {false, true}) {
        SCOPED_TRACE(withManager ? "an undo manager" : "the text edit's own history");
        auto undo = std::make_shared<UndoManager>();
        // Never put in the window; it merely owns a step in the manager.
        const auto other = std::make_shared<TextView>(Rect(10, 10, 100, 40));
        view->setUndoManager(withManager ? undo : nullptr);
        view->setString(QStringLiteral("ab"));
        view->removeAllUndoActions();
        EXPECT_FALSE(view->canUndo()) << "nothing typed yet";
        ASSERT_TRUE(window->makeFirstResponder(view.get()));
        typeText(*window, QStringLiteral("cd"));
        pressKey(*window, DeleteCharacter);
        undo->endAutomaticGroup();
        ASSERT_TRUE(view->canUndo());
        view->undo(nullptr);
        ASSERT_TRUE(view->canRedo());
        // Read back rather than written out, since the two histories may divide the typing and the
        // deletion into steps differently.
        const QString typed = view->string();
        undo->registerUndo(other.get(), [] {});
        undo->endAutomaticGroup();

        view->removeAllUndoActions();
        EXPECT_EQ(view->string(), typed);
        EXPECT_FALSE(view->canRedo());
        // With a shared manager canUndo also counts the other view's step, so it stays true; the
        // text edit's own history has nothing left.
        EXPECT_EQ(view->canUndo(), withManager) << "only the other view's step is left";
        EXPECT_TRUE(undo->canUndo());
        // Skipped with the manager, where undo would use up the other view's step.
        if (!withManager) {
            view->undo(nullptr);
            view->redo(nullptr);
            EXPECT_EQ(view->string(), typed) << "nothing to undo or redo";
        }

        typeText(*window, QStringLiteral("e"));
        undo->endAutomaticGroup();
        ASSERT_TRUE(view->canUndo());
        view->undo(nullptr);
        EXPECT_EQ(view->string(), typed);
        window->makeFirstResponder(nullptr);
    }
    view->setUndoManager(nullptr);
}

TEST_F(TextViewTest, DraggingExtendsTheSelectionFromThePress)
{
    view->setString(QStringLiteral("one two three"));
    drag(*window, pointAt(2), {pointAt(4), pointAt(9)});
    EXPECT_EQ(view->selectedRange(), (TextRange{2, 7}));
    // The press falls at the end of the last selection and must start a new one. The range runs
    // from the lower end whichever way the drag went: 9 back to 1 gives {1, 8}.
    drag(*window, pointAt(9), {pointAt(1)});
    EXPECT_EQ(view->selectedRange(), (TextRange{1, 8})) << "backwards from the press";
}

TEST_F(TextViewTest, TheVerticalScrollerShowsAsAsked)
{
    using Visibility = TextView::ScrollerVisibility;
    // Twenty lines are more than the view's height of 100 can show.
    const QString longText = QString(QStringLiteral("line\n")).repeated(20);
    struct Case {
        const char* name;
        Visibility visibility;
        QString text;
        bool shown;
    };
    const Case cases[] = {
        {"automatic, short", Visibility::Automatic, QStringLiteral("x"), false},
        {"automatic, long", Visibility::Automatic, longText, true},
        {"always, short", Visibility::Always, QStringLiteral("x"), true},
        {"never, long", Visibility::Never, longText, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->setVerticalScrollerVisibility(c.visibility);
        view->setString(c.text);
        EXPECT_EQ(view->textEdit()->verticalScrollBar()->isVisibleTo(view->textEdit()), c.shown);
    }
}

} // namespace
