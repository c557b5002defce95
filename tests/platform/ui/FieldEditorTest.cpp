/*
 * Exercises text editing in a window whose fields share one editor that moves along with the
 * focus. Input arrives as keys and clicks given to the window, or as Qt events sent to a field's
 * QLineEdit, and results are read back from the field's text, its object value and the editor's
 * selection. A formatter can refuse or replace each edit, and a delegate hears of refusals and can
 * keep editing from ending. Selections are written as start and length, so {4, 3} covers
 * characters 4 to 6 and a length of 0 is a caret.
 */
#include "platform/core/CalendarDate.h"
#include "platform/core/DateFormatter.h"
#include "platform/ui/ControlDelegate.h"
#include "platform/ui/FieldEditor.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowDelegate.h"

#include "UITestSupport.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <gtest/gtest.h>

using namespace platform;
using uitest::click;
using uitest::drag;
using uitest::pressKey;
using uitest::typeText;

namespace {


// A delegate that keeps what it was told and answers as it is set.
struct Delegate : Object, ControlDelegate {
    // The answer when finished text cannot be turned into a value: true lets editing end without a
    // value, false keeps the focus in the field.
    bool acceptFailure = true;
    // Can hold the focus in the field even when its text reads well.
    bool mayEnd = true;
    // Failed formats and refused edits share this list in order of arrival; the prefix tells them
    // apart.
    std::vector<QString> told;
    bool controlTextShouldEndEditing(TextField*, FieldEditor*) override { return mayEnd; }
    bool controlDidFailToFormatString(TextField*, const QString& string, const QString&) override
    {
        told.push_back(QStringLiteral("failed to format ") + string);
        return acceptFailure;
    }
    // Receives the text as the edit would have left it, such as "12a" or "1234", not what the
    // formatter put in its place.
    void controlDidFailToValidatePartialString(TextField*, const QString& string, const QString&) override
    {
        told.push_back(QStringLiteral("refused ") + string);
    }
};

// Digits only, three at most: a fourth digit pushes the first out.
struct DigitsFormatter : Formatter {
    QString stringForObjectValue(const QVariant& value) const override { return value.toString(); }
    // Accepts any text as a value, so in these tests refusals come from the partial check alone.
    bool getObjectValue(QVariant* value, const QString& text, QString*) const override
    {
        *value = text;
        return true;
    }
    // False has two meanings. With *partial untouched the edit is undone: "12a" goes back to "12".
    // With *partial rewritten the new text and selection are used: "1234" becomes "234" with the
    // caret at 3. Empty text passes, as it has no character to reject.
    bool isPartialStringValid(QString* partial, TextRange* selection, const QString&, const TextRange&, QString*) const override
    {
        for (QChar c : *partial)
            if (!c.isDigit())
                return false;
        if (partial->size() <= 3)
            return true;
        *partial = partial->right(3);
        *selection = TextRange{3, 0};
        return false;
    }
};

// Two fields in one shown window, linked to each other as next key views so that Tab goes from
// either to the other. They have the same x and size and differ in height within the window, which
// the click test relies on.
class FieldEditorTest : public ::testing::Test {
protected:
    FieldEditorTest()
    {
        window->contentView()->addSubview(first);
        window->contentView()->addSubview(second);
        first->setNextKeyView(second.get());
        second->setNextKeyView(first.get());
        window->orderFront();
        window->updateHostedViews();
    }

    // {-1, -1} stands for a field that has no editor at the moment; no test expects that range, so
    // a missing editor shows up as a failed comparison.
    static TextRange selection(TextField& field) { return field.currentEditor() ? field.currentEditor()->selectedRange() : TextRange{-1, -1}; }

    static Point pointAt(TextField& field, qsizetype index) { return uitest::pointAtCharacter(field, index); }

    std::shared_ptr<Window> window = std::make_shared<Window>(Rect(100, 100, 300, 120));
    std::shared_ptr<TextField> first = std::make_shared<TextField>(Rect(10, 70, 200, 24));
    std::shared_ptr<TextField> second = std::make_shared<TextField>(Rect(10, 20, 200, 24));
};

// A secure field takes typing like any other but shows marks, and its text
// never reaches the clipboard.
TEST_F(FieldEditorTest, ASecureFieldHidesItsTextAndKeepsItFromTheClipboard)
{
    first->setSecure(true);
    EXPECT_TRUE(first->isSecure());
    EXPECT_FALSE(second->isSecure());
    // A known text on the clipboard shows whether copy or cut wrote to it.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    ASSERT_TRUE(window->makeFirstResponder(first.get()));
    typeText(*window, QStringLiteral("pässwörd"));
    EXPECT_EQ(first->stringValue(), QStringLiteral("pässwörd"));
    EXPECT_NE(first->lineEdit()->displayText(), first->stringValue());
    // Catches a display that masks some characters but lets a piece of the typed text through.
    EXPECT_FALSE(first->lineEdit()->displayText().contains(QStringLiteral("ss")));
    for (const char* key : {"c", "x"}) {
        // Selects everything before each command, so that copy and cut would have something to
        // take.
        pressKey(*window, QStringLiteral("a"), CommandKeyMask);
        pressKey(*window, QString::fromLatin1(key), CommandKeyMask);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before")) << key;
    }
    EXPECT_EQ(first->stringValue(), QStringLiteral("pässwörd")) << "cut takes nothing away";
    // Switching the mode off in the middle of editing must bring the text back into view at once.
    first->setSecure(false);
    EXPECT_EQ(first->lineEdit()->displayText(), QStringLiteral("pässwörd"));
}

// One long editing session in which each step starts from the text and selection left by the one
// before, so inserting or reordering steps changes the later expectations.
TEST_F(FieldEditorTest, KeysFromTheWindowsQueueEditTheField)
{
    first->setStringValue(QStringLiteral("old"));
    ASSERT_TRUE(window->makeFirstResponder(first.get()));
    // Kept to check further down that the second field is served by this same object.
    FieldEditor* editor = first->currentEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isFieldEditor());
    EXPECT_EQ(editor->delegate(), first.get());
    EXPECT_EQ(selection(*first), (TextRange{0, 3})) << "editing starts with the whole text selected";

    // Replaces "old", since starting to edit selected all of it.
    typeText(*window, QStringLiteral("hello"));
    EXPECT_EQ(first->stringValue(), QStringLiteral("hello"));
    // The caret goes from 5 to 3, so "X" lands between "hel" and "lo".
    pressKey(*window, LeftArrowFunctionKey);
    pressKey(*window, LeftArrowFunctionKey);
    typeText(*window, QStringLiteral("X"));
    EXPECT_EQ(first->stringValue(), QStringLiteral("helXlo"));
    // Backspace takes the "X" before the caret and the forward delete takes the "l" after it:
    // "helXlo", "hello", "helo", with the caret left at 3.
    pressKey(*window, DeleteCharacter);  // Backspace
    pressKey(*window, DeleteFunctionKey); // Delete forward
    EXPECT_EQ(first->stringValue(), QStringLiteral("helo"));
    EXPECT_EQ(selection(*first), (TextRange{3, 0}));

    pressKey(*window, HomeFunctionKey);
    EXPECT_EQ(selection(*first), (TextRange{0, 0}));
    pressKey(*window, EndFunctionKey);
    // The anchor is at 4, the end of "helo". Two steps left move the free end to 2, giving {2, 2};
    // the step right below moves it to 3, giving {3, 1}.
    pressKey(*window, LeftArrowFunctionKey, ShiftKeyMask);
    pressKey(*window, LeftArrowFunctionKey, ShiftKeyMask);
    EXPECT_EQ(selection(*first), (TextRange{2, 2}));
    pressKey(*window, RightArrowFunctionKey, ShiftKeyMask);
    EXPECT_EQ(selection(*first), (TextRange{3, 1})) << "the selection's anchor stays";
    // Takes the place of the selected "o".
    typeText(*window, QStringLiteral("y"));
    EXPECT_EQ(first->stringValue(), QStringLiteral("hely"));

    // The editing commands of the menus' keys.
    pressKey(*window, QStringLiteral("a"), CommandKeyMask);
    EXPECT_EQ(selection(*first), (TextRange{0, 4}));
    pressKey(*window, QStringLiteral("c"), CommandKeyMask);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("hely"));
    // Drops the selection left by select-all, so the paste is added at the end and does not
    // replace the text.
    pressKey(*window, EndFunctionKey);
    pressKey(*window, QStringLiteral("v"), CommandKeyMask);
    EXPECT_EQ(first->stringValue(), QStringLiteral("helyhely"));

    // Tab and Shift-Tab walk the key-view loop; each field starts with its text selected.
    second->setStringValue(QStringLiteral("two"));
    pressKey(*window, TabCharacter);
    EXPECT_EQ(window->firstResponder(), second.get());
    // A field gives up its editor when it loses the focus.
    EXPECT_EQ(first->currentEditor(), nullptr);
    EXPECT_EQ(second->currentEditor(), editor) << "the window's one editor";
    EXPECT_EQ(selection(*second), (TextRange{0, 3}));
    pressKey(*window, BackTabCharacter, ShiftKeyMask);
    EXPECT_EQ(window->firstResponder(), first.get());

    // Return sends the action and keeps the field, its text selected again.
    struct Target : Responder {
        int got = 0;
        // The name must match the one given to setAction(), colon included, for the action to be
        // found.
        Target() { registerAction(QStringLiteral("entered:"), [this](Object*) { ++got; }); }
    };
    auto target = std::make_shared<Target>();
    first->setAction(QStringLiteral("entered:"), target.get());
    // Clears the selection first, so the {0, 8} expected below can come only from Return selecting
    // the eight characters again.
    pressKey(*window, EndFunctionKey);
    pressKey(*window, CarriageReturnCharacter);
    EXPECT_EQ(target->got, 1);
    EXPECT_EQ(window->firstResponder(), first.get());
    EXPECT_EQ(selection(*first), (TextRange{0, 8}));
}

// Edits are checked one character at a time: "a" makes "12a", which is undone and leaves the caret
// at 2; "3" makes "123", which passes; "4" makes "1234", which is cut to "234". The delegate hears
// of the cut as well, because the formatter returned false there too.
TEST_F(FieldEditorTest, TheFormatterJudgesEveryEdit)
{
    auto delegate = std::make_shared<Delegate>();
    first->setFormatter(std::make_shared<DigitsFormatter>());
    first->setDelegate(delegate.get());
    window->makeFirstResponder(first.get());
    typeText(*window, QStringLiteral("12"));
    typeText(*window, QStringLiteral("a"));
    EXPECT_EQ(first->stringValue(), QStringLiteral("12")) << "refused: undone";
    EXPECT_EQ(selection(*first), (TextRange{2, 0}));
    EXPECT_EQ(delegate->told, std::vector<QString>{QStringLiteral("refused 12a")});
    typeText(*window, QStringLiteral("34"));
    EXPECT_EQ(first->stringValue(), QStringLiteral("234")) << "replaced as the formatter says";
    EXPECT_EQ(delegate->told.back(), QStringLiteral("refused 1234"));

    // Edits the line edit makes by itself (a paste from its menu) are judged too.
    first->lineEdit()->insert(QStringLiteral("x"));
    EXPECT_EQ(first->stringValue(), QStringLiteral("234"));
}

// Follows one date field through text that reads, text that does not and no text at all. The
// delegate's two switches are flipped between attempts to leave, and each attempt depends on the
// text typed before it.
TEST_F(FieldEditorTest, ADateFieldReadsItsTextWhenEditingEnds)
{
    // Fixes the time zone for the test, so the dates compared do not depend on the machine's
    // setting.
    DefaultTimeZoneScope zone("Europe/Berlin");
    auto delegate = std::make_shared<Delegate>();
    first->setFormatter(std::make_shared<DateFormatter>(QStringLiteral("%d.%m.%Y"), false));
    first->setDelegate(delegate.get());
    const CalendarDate march10 = CalendarDate::dateWithYear(2005, 3, 10, 0, 0, 0);
    first->setObjectValue(QVariant::fromValue(march10));
    EXPECT_EQ(first->stringValue(), QStringLiteral("10.03.2005"));
    EXPECT_EQ(first->objectValue().value<CalendarDate>(), march10);

    // While editing, the value is the text as it reads so far.
    window->makeFirstResponder(first.get());
    typeText(*window, QStringLiteral("1.3.2005"));
    // The day and month read without leading zeros, though the formatter writes them with two
    // digits.
    EXPECT_EQ(first->objectValue().value<CalendarDate>(), CalendarDate::dateWithYear(2005, 3, 1, 0, 0, 0));
    // One trailing character is enough to leave the field without a valid value.
    typeText(*window, QStringLiteral("x"));
    EXPECT_FALSE(first->objectValue().isValid());

    // Text that does not read: the delegate keeps the editing going, or accepts it without a date.
    delegate->acceptFailure = false;
    // A refused end shows in two ways: the call returns false and the first responder stays as it
    // was.
    EXPECT_FALSE(window->makeFirstResponder(second.get()));
    EXPECT_EQ(window->firstResponder(), first.get());
    EXPECT_EQ(delegate->told.back(), QStringLiteral("failed to format 1.3.2005x"));
    delegate->acceptFailure = true;
    EXPECT_TRUE(window->makeFirstResponder(second.get()));
    EXPECT_FALSE(first->objectValue().isValid()) << "no date, never the text";
    EXPECT_EQ(first->stringValue(), QStringLiteral("1.3.2005x")) << "what was typed stays to be mended";

    // Text that reads is shown as the formatter writes it.
    window->makeFirstResponder(first.get());
    // Coming back selects the whole text, so this replaces the unreadable "1.3.2005x".
    typeText(*window, QStringLiteral("1.3.2005"));
    delegate->mayEnd = false;
    EXPECT_FALSE(window->makeFirstResponder(second.get())) << "the delegate keeps the editing going";
    delegate->mayEnd = true;
    EXPECT_TRUE(window->makeFirstResponder(second.get()));
    // Ending the editing rewrites the text from its value, so "1.3.2005" turns into "01.03.2005".
    EXPECT_EQ(first->stringValue(), QStringLiteral("01.03.2005"));
    EXPECT_EQ(first->objectValue().value<CalendarDate>(), CalendarDate::dateWithYear(2005, 3, 1, 0, 0, 0));

    // Empty text is no date and no failure.
    const size_t toldBefore = delegate->told.size();
    window->makeFirstResponder(first.get());
    // The whole text is selected on entry, so one Backspace empties the field.
    pressKey(*window, DeleteCharacter);
    EXPECT_TRUE(window->makeFirstResponder(second.get()));
    EXPECT_FALSE(first->objectValue().isValid());
    // Compared with the count taken before, so earlier messages do not matter.
    EXPECT_EQ(delegate->told.size(), toldBefore);
}

// In "one two three" the words start at 0, 4 and 8 and the length is 13. Index 5 is inside "two"
// and index 9 inside "three", which gives the ranges below.
TEST_F(FieldEditorTest, ClicksAndDragsSelect)
{
    first->setStringValue(QStringLiteral("one two three"));
    window->makeFirstResponder(first.get());
    const Point at5 = pointAt(*first, 5);
    const Point at9 = pointAt(*first, 9);

    click(*window, at5);
    EXPECT_EQ(selection(*first), (TextRange{5, 0}));
    // The last argument is the click count: two selects the word at 4, three the whole text.
    click(*window, at5, 2);
    EXPECT_EQ(selection(*first), (TextRange{4, 3})) << "a double click takes the word";
    click(*window, at5, 3);
    EXPECT_EQ(selection(*first), (TextRange{0, 13}));
    // Pressed at 9 and released at 5, going backwards; the range still starts at the lower index
    // and covers 5 to 8.
    drag(*window, at9, {pointAt(*first, 7), at5});
    EXPECT_EQ(selection(*first), (TextRange{5, 4})) << "from the press to the release, either way";

    // With word granularity a single click is enough to select "three", which is {8, 5}.
    first->currentEditor()->setSelectionGranularity(FieldEditor::SelectionGranularity::Word);
    click(*window, at9);
    EXPECT_EQ(selection(*first), (TextRange{8, 5}));
    // Has to be put back, because the second field is edited with the window's same editor and its
    // click below expects a caret, not a word.
    first->currentEditor()->setSelectionGranularity(FieldEditor::SelectionGranularity::Character);

    // A click on a field that is not being edited starts its editing there.
    second->setStringValue(QStringLiteral("abc"));
    // The point is worked out for the first field and moved down to the second: their middles are
    // at 82 and 32, so the shift is -50.
    click(*window, pointAt(*first, 0) + Point(0, second->frame().midY() - first->frame().midY()));
    EXPECT_EQ(window->firstResponder(), second.get());
    EXPECT_EQ(selection(*second), (TextRange{0, 0}));
}

// Events sent to the QLineEdit itself must have the same effect as those from the window's queue.
// Typing "a", stepping left and typing "b" gives "ba", so the arrow key moved the caret too.
TEST_F(FieldEditorTest, TheLineEditsOwnInputGoesThroughTheWindow)
{
    window->makeFirstResponder(first.get());
    QLineEdit* edit = first->lineEdit();
    QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(edit, &a);
    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    QCoreApplication::sendEvent(edit, &left);
    QKeyEvent b(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, QStringLiteral("b"));
    QCoreApplication::sendEvent(edit, &b);
    EXPECT_EQ(first->stringValue(), QStringLiteral("ba"));

    // Tab is the window's key, not Qt's focus chain.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    QCoreApplication::sendEvent(edit, &tab);
    EXPECT_EQ(window->firstResponder(), second.get());

    // A press on the line edit: the release follows through the event loop.
    const QPointF inEdit(2, edit->height() / 2.0);
    // Posted before the press is sent, so it is already waiting in Qt's queue if handling the
    // press needs it; sendEvent() does not return until the press has been handled.
    QCoreApplication::postEvent(edit, new QMouseEvent(QEvent::MouseButtonRelease, inEdit, edit->mapToGlobal(inEdit),
                                                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    QMouseEvent press(QEvent::MouseButtonPress, inEdit, edit->mapToGlobal(inEdit), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(edit, &press);
    // The Tab above moved the focus to the second field, so this shows that the press brought it
    // back.
    EXPECT_EQ(window->firstResponder(), first.get());
    EXPECT_EQ(selection(*first), (TextRange{0, 0}));
}

// The window asks its delegate for an editor when a field starts editing. The first field gets the
// special one and the second the window's own; then a second window's field competes for the
// special one.
TEST_F(FieldEditorTest, AWindowsDelegateGivesItsOwnEditorForAField)
{
    struct SegmentEditor : FieldEditor {
        int lefts = 0;
        // Sets a range that an ordinary step left would not give, so both the counter and the
        // selection show which editor handled the key.
        void moveLeft(Object* sender) override
        {
            ++lefts;
            setSelectedRange(TextRange{0, 1});
        }
    };
    struct Provider : WindowDelegate {
        SegmentEditor* editor = nullptr;
        TextField* field = nullptr;
        // A null answer makes the window use its own editor.
        FieldEditor* windowWillReturnFieldEditor(Window*, Object* client) override { return client == field ? editor : nullptr; }
    };
    auto shared = std::make_shared<SegmentEditor>();
    Provider provider;
    provider.editor = shared.get();
    provider.field = first.get();
    window->setDelegate(&provider);

    first->setStringValue(QStringLiteral("abc"));
    second->setStringValue(QStringLiteral("abc"));
    window->makeFirstResponder(first.get());
    EXPECT_EQ(first->currentEditor(), shared.get());
    pressKey(*window, LeftArrowFunctionKey);
    EXPECT_EQ(shared->lefts, 1);
    EXPECT_EQ(selection(*first), (TextRange{0, 1}));

    window->makeFirstResponder(second.get());
    EXPECT_NE(second->currentEditor(), shared.get());
    pressKey(*window, LeftArrowFunctionKey);
    EXPECT_EQ(shared->lefts, 1) << "the other field edits with the window's own";
    // An ordinary step left with the whole text selected puts the caret at its start.
    EXPECT_EQ(selection(*second), (TextRange{0, 0}));

    // One shared editor serves one field at a time: taken by a field of
    // another window, the first field gets it back with its next key.
    auto other = std::make_shared<Window>(Rect(500, 100, 300, 60));
    auto elsewhere = std::make_shared<TextField>(Rect(10, 10, 200, 24));
    other->contentView()->addSubview(elsewhere);
    Provider otherProvider;
    otherProvider.editor = shared.get();
    otherProvider.field = elsewhere.get();
    other->setDelegate(&otherProvider);
    window->makeFirstResponder(first.get());
    // Takes the shared editor away while the first window still has its own field as first
    // responder, so that field is left without an editor.
    other->makeFirstResponder(elsewhere.get());
    EXPECT_EQ(elsewhere->currentEditor(), shared.get());
    EXPECT_EQ(first->currentEditor(), nullptr);
    // The key makes the first field take the editor back and start afresh, and "z" replaces the
    // whole of "abc".
    typeText(*window, QStringLiteral("z"));
    EXPECT_EQ(first->currentEditor(), shared.get());
    EXPECT_EQ(first->stringValue(), QStringLiteral("z"));
    // Both delegates are local objects, so the windows must let go of them before the test
    // returns.
    window->setDelegate(nullptr);
    other->setDelegate(nullptr);
}

// The chain runs from first to hidden to third to second. The hidden field and the one that cannot
// be edited are passed over, so one Tab from the first field ends at the second.
TEST_F(FieldEditorTest, TheKeyViewLoopSkipsWhatCannotTakeTheFocus)
{
    auto third = std::make_shared<TextField>(Rect(220, 20, 60, 24));
    auto hidden = std::make_shared<TextField>(Rect(220, 70, 60, 24));
    window->contentView()->addSubview(third);
    window->contentView()->addSubview(hidden);
    hidden->setHidden(true);
    third->setEditable(false);
    first->setNextKeyView(hidden.get());
    hidden->setNextKeyView(third.get());
    third->setNextKeyView(second.get());
    window->makeFirstResponder(first.get());
    pressKey(*window, TabCharacter);
    EXPECT_EQ(window->firstResponder(), second.get());
    // The backward link follows the latest setNextKeyView(): the constructor had linked first to
    // second, and third has now taken that place.
    EXPECT_EQ(second->previousKeyView(), third.get());

    // A loop where nothing else can take the focus leaves it, the text selected.
    second->setNextKeyView(hidden.get());
    // Closes a loop of two in which the other view is hidden; the search must come to an end and
    // leave the focus where it is.
    hidden->setNextKeyView(second.get());
    pressKey(*window, TabCharacter);
    EXPECT_EQ(window->firstResponder(), second.get());

    // A key view that goes is forgotten.
    hidden->removeFromSuperview();
    hidden.reset();
    // The link must be cleared to null by then, or a later Tab would follow a pointer to a
    // destroyed view.
    EXPECT_EQ(second->nextKeyView(), nullptr);
}

} // namespace
